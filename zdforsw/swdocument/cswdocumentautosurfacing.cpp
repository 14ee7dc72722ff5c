// The Automatic Surfacing page's run, with the support message when it fails.
#include <memory>

#include "appservices/localise.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/modulestate.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "zdforsw/common/getmoduledirectory.h"
#include "zdforsw/common/supportaddress.h"
#include "zdforsw/swdocument/autosurfacingrun.h"
#include "zdforsw/swdocument/cswdocument.h"

// Has RunAutoFreeform fill the surface of a new object from the scan and gives the caller that
// object, and its ownership, on success. On failure the unique_ptr destroys the half-made object
// and the result is null. A null scan, or a failed run that leaves the reason empty, returns null
// without a message; a reason brings up a box with the support address.
ZD_SubDSurfaceObject* CSwDocument::RunAutoSurfacing(cMeshObject* scan, std::int32_t targetQuadCount,
                                                    std::int32_t quality, std::int32_t symmetry,
                                                    std::uint8_t optionFlag, IProcProgress* progress)
{
    auto object = std::make_unique<ZD_SubDSurfaceObject>();
    object->GetSurface()->Reset();
    if (!scan)
        return nullptr;
    std::wstring errorText, reason;
    if (RunAutoFreeform(scan, targetQuadCount, quality, symmetry, optionFlag, object->GetSurface(), progress,
                        &errorText, GetModuleDirectory(), &reason))
        return object.release();
    // The user's own Cancel needs no word.
    if (reason.empty())
        return nullptr;
    // The reason only decides whether the box appears; the text shown ends with errorText.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const std::wstring text = std::wstring(Localise(L"Something went wrong. Please provide this information to")) +
                              L" " + kSupportAddress + errorText;
    CWnd* main = AfxGetMainWnd();
    MessageBoxW(main != nullptr ? main->GetSafeHwnd() : nullptr, text.c_str(), nullptr, MB_OK);
    return nullptr;
}
