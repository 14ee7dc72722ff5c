#pragma once
// The toolbar-bitmap handler: the host takes command, flyout, context-menu and page-button images
// as paths of bitmap files, so this writes the module's bitmap resources (and the colour-bar image
// made at run time) as 24-bit BMP files "img_<id>.bmp" in the per-user folder
// <local application data>/ZDforSW/RuntimeData, remembers every file it wrote and deletes them all
// on Dispose. The file name depends on the id only: writing an id again overwrites its file.
//
// One handler lives for one connection of the add-in; it is used on the host's UI thread only.

#include "zdforsw/common/tzdcomclass.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class cGDIPImage;

class CBitmapHandler : public tZDComClass<CBitmapHandler, IBitmapHandler, &CLSID_BitmapHandler, 111>
{
public:
    static constexpr std::uint32_t kImageFileId = 99999;

    // Writes resource resID at its own size; Scale has no effect. E_FAIL (path left null) when the
    // resource is unknown, no path can be formed or the file cannot be written.
    HRESULT CreateBitmapFileFromResource(unsigned long resID, double Scale, BSTR* retval) override;
    // Deletes every file written, oldest first, ignoring failures; the button cache stays.
    HRESULT Dispose() override;

    // Writes the image over opaque black as img_99999.bmp; E_FAIL as above or for an empty image.
    virtual HRESULT CreateBitmapFileFromImage(cGDIPImage* image, BSTR* path);
    // The path of a size x size rendering of resource resID (size 0: the resource's own width),
    // written once per id (a later call answers the cached path whatever its size); empty on failure.
    std::wstring ComposeButtonBitmap(std::uint32_t resID, std::uint32_t size);

    // The path for an id, its folders made; empty when they cannot be made or the path is too long.
    static std::wstring GetBitmapFilePath(std::int32_t id);
    const std::vector<std::wstring>& GetCreatedFiles() const { return m_CreatedFiles; }

private:
    // Writes the image to the file named after id and lists it; the path, or empty on failure.
    std::wstring SaveImage(std::int32_t id, cGDIPImage& image);

    std::vector<std::wstring> m_CreatedFiles;
    std::map<std::uint32_t, std::wstring> m_ButtonImages;
};
