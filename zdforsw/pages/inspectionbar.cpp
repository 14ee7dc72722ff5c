/*
 * Puts the colour-bar picture and its mask into a bitmap control by file name; the mask is written
 * by a separate call and its name handed in.
 */
#include "zdforsw/pages/inspectionbar.h"

#include "platform/atl/atlbase.h"
#include "zdforsw/pages/colourbarfile.h"

namespace
{
constexpr std::uint32_t kInspectionBarFallback = 210;
constexpr std::uint32_t kInspectionBarMask = 211;
} // namespace

std::wstring WriteInspectionBarMask(IZDAddinServices* addin) { return BitmapResourceFile(addin, kInspectionBarMask); }

void ShowInspectionBar(IZDAddinServices* addin, IPropertyManagerPageBitmap* bar, const std::wstring& mask)
{
    if (!addin || !bar)
        return;
    const std::wstring image = ColourBarFile(addin, kInspectionBarFallback);
    // Without a picture the control stays as it was.
    if (image.empty())
        return;
    VARIANT_BOOL ignored = VARIANT_FALSE;
    bar->SetBitmapByName(CComBSTR(image.c_str()), CComBSTR(mask.c_str()), &ignored);
}
