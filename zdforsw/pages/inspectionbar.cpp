#include "zdforsw/pages/inspectionbar.h"

#include "platform/atl/atlbase.h"
#include "platform/mfc/modulestate.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/dialogs/ccomparecolorsdialog.h"
#include "zdforsw/shell/cbitmaphandler.h"
#include "zdforsw/shell/czdforsw.h"

namespace
{
constexpr std::uint32_t kInspectionBarFallback = 210;
constexpr std::uint32_t kInspectionBarMask = 211;
} // namespace

std::wstring WriteInspectionBarMask(CZDForSW* addin)
{
    CBitmapHandler* handler = addin ? addin->GetBitmapHandler() : nullptr;
    CComBSTR mask;
    if (handler)
        handler->CreateBitmapFileFromResource(kInspectionBarMask, 1.0, &mask);
    return mask ? std::wstring(mask) : std::wstring();
}

void ShowInspectionBar(CZDForSW* addin, IPropertyManagerPageBitmap* bar, const std::wstring& mask)
{
    CBitmapHandler* handler = addin ? addin->GetBitmapHandler() : nullptr;
    if (!handler || !bar)
        return;
    CComBSTR image;
    if (FAILED(handler->CreateBitmapFileFromImage(addin->GetColourBar(), &image)) || !image)
    {
        image.Empty();
        handler->CreateBitmapFileFromResource(kInspectionBarFallback, 1.0, &image);
    }
    VARIANT_BOOL ignored = VARIANT_FALSE;
    bar->SetBitmapByName(image, CComBSTR(mask.c_str()), &ignored);
}

bool EditDeviationColourScale(CZDForSW* addin)
{
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CCompareColorsDialog dialog(nullptr);
        if (dialog.DoModal() != IDOK)
            return false;
        for (int row = 0; row < CCompareColorsDialog::kRows; ++row)
        {
            const COLORREF colour = dialog.m_Swatches[row].GetColor();
            theApp.m_ColourScheme.SetColour(row + 1, ColorRGBA(GetRValue(colour) / 255.0f, GetGValue(colour) / 255.0f,
                                                               GetBValue(colour) / 255.0f, 1.0f));
        }
    }
    if (addin)
        addin->FillDeviationColourBar();
    theApp.m_ColourScheme.SaveToSettings(*theApp.GetSettings());
    return true;
}
