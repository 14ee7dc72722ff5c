/*
 * Has the add-in's bitmap handler write an image to a file and returns its path, with
 * ColourBarFile falling back on BitmapResourceFile.
 */
#include "zdforsw/pages/colourbarfile.h"

#include "platform/atl/atlbase.h"
#include "zdforsw/common/cbitmaphandler.h"
#include "zdforsw/common/izdaddinservices.h"

std::wstring BitmapResourceFile(IZDAddinServices* addin, unsigned long resource)
{
    CBitmapHandler* handler = addin ? addin->GetBitmapHandler() : nullptr;
    CComBSTR path;
    // Success with a null path counts as failure too, since a wstring can't be built from a null
    // pointer.
    if (!handler || FAILED(handler->CreateBitmapFileFromResource(resource, 1.0, &path)) || !path)
        return {};
    return std::wstring(path);
}

std::wstring ColourBarFile(IZDAddinServices* addin, unsigned long fallbackResource)
{
    CBitmapHandler* handler = addin ? addin->GetBitmapHandler() : nullptr;
    CComBSTR written;
    if (handler && addin->GetColourBar() &&
        SUCCEEDED(handler->CreateBitmapFileFromImage(addin->GetColourBar(), &written)) && written)
        return std::wstring(written);
    return BitmapResourceFile(addin, fallbackResource);
}
