/*
 * Turns bitmap resources and run-time images into files whose paths can be handed to the host. The
 * public writers differ only in how they prepare the image; they all end in SaveImage, which asks
 * GetBitmapFilePath for the name, writes the file and lists it for Dispose. Failures travel inside
 * the class as empty paths and become E_FAIL in ReturnPath where a COM-style result is needed.
 */
#include "zdforsw/common/cbitmaphandler.h"

#include "platform/win32/shell.h"
#include "zdforsw/common/toolbarartwork.h"
#include "zdforsw/image/cgdipimage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{

// Makes the folder unless it is there already; false when it cannot be made or a file holds its name.
bool EnsureFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    return std::filesystem::is_directory(folder, error);
}

// Expects a non-null retval, which both callers check first. The string is newly allocated, and
// the receiver has to free it with SysFreeString.
HRESULT ReturnPath(const std::wstring& path, BSTR* retval)
{
    if (path.empty())
        return E_FAIL;
    *retval = SysAllocString(path.c_str());
    return S_OK;
}

} // namespace

std::wstring CBitmapHandler::GetBitmapFilePath(std::int32_t id)
{
    wchar_t base[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, base)))
        return {};
    const std::filesystem::path product = std::filesystem::path(base) / L"ZDforSW";
    const std::filesystem::path folder = product / L"RuntimeData";
    const std::wstring path = (folder / (L"img_" + std::to_wstring(id) + L".bmp")).wstring();
    // MAX_PATH counts the terminating null, so 259 characters is the longest path accepted. The
    // product folder comes first because create_directory makes a single level only.
    if (path.size() >= MAX_PATH || !EnsureFolder(product) || !EnsureFolder(folder))
        return {};
    return path;
}

std::wstring CBitmapHandler::SaveImage(std::int32_t id, cGDIPImage& image)
{
    const std::wstring path = GetBitmapFilePath(id);
    if (path.empty() || !image.SaveToFile(path.c_str()))
        return {};
    // An id written twice is listed twice; Dispose then finds no file at its second removal and
    // ignores that.
    m_CreatedFiles.push_back(path);
    return path;
}

HRESULT CBitmapHandler::CreateBitmapFileFromResource(unsigned long resID, double, BSTR* retval)
{
    // The output is cleared before anything else can fail, so a caller never reads a stale pointer
    // after an error.
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    cGDIPImage image;
    if (!LoadBitmapResource(static_cast<std::uint32_t>(resID), image))
        return E_FAIL;
    return ReturnPath(SaveImage(static_cast<std::int32_t>(resID), image), retval);
}

HRESULT CBitmapHandler::Dispose()
{
    while (!m_CreatedFiles.empty())
    {
        std::error_code ignored;
        std::filesystem::remove(m_CreatedFiles.front(), ignored);
        m_CreatedFiles.erase(m_CreatedFiles.begin());
    }
    return S_OK;
}

HRESULT CBitmapHandler::CreateBitmapFileFromImage(cGDIPImage* image, BSTR* path)
{
    if (!path)
        return E_POINTER;
    *path = nullptr;
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return E_FAIL;
    cGDIPImage opaque;
    // Drawing the image 1:1 onto a fresh bitmap of the same size flattens transparency and leaves
    // the caller's image unchanged.
    if (!opaque.Create(static_cast<std::uint32_t>(image->GetWidth()), static_cast<std::uint32_t>(image->GetHeight()), 1,
                       0x00000000, false) ||
        !image->Draw(opaque.GetGraphics(), 0, 0, image->GetWidth(), image->GetHeight(), 0, 0, image->GetWidth(),
                     image->GetHeight()))
        return E_FAIL;
    return ReturnPath(SaveImage(static_cast<std::int32_t>(kImageFileId), opaque), path);
}

std::wstring CBitmapHandler::ComposeButtonBitmap(std::uint32_t resID, std::uint32_t size)
{
    if (const auto cached = m_ButtonImages.find(resID); cached != m_ButtonImages.end())
        return cached->second;
    cGDIPImage source, button;
    if (!LoadBitmapResource(resID, source))
        return {};
    // Size 0 keeps the resource's own size.
    if (size == 0)
        size = static_cast<std::uint32_t>(std::max(source.GetWidth(), 0));
    // The button is always square: a 48 x 24 resource with size 0 gives 48 x 48, its height
    // stretched to fit.
    if (!button.Create(size, size, 1, 0x00FFFFFF, false))
        return {};
    Gdiplus::Graphics* graphics = button.GetGraphics();
    graphics->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    const int side = static_cast<int>(size);
    if (!source.Draw(graphics, 0, 0, side, side, 0, 0, source.GetWidth(), source.GetHeight()))
        return {};
    // Only a successful save enters the cache, so a failed id is tried afresh at the next call.
    const std::wstring path = SaveImage(static_cast<std::int32_t>(resID), button);
    if (!path.empty())
        m_ButtonImages[resID] = path;
    return path;
}
