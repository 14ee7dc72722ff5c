// A refit of the cage that stopped short of its targets, told to the user: the align tool, Split
// with "Don't move neighbours" and "Snap To Mesh" leave the cage where the refit ended, so the
// user learns how far it is off.
#include <algorithm>

#include "appservices/localise.h"
#include "appservices/localisedformat.h"
#include "platform/mfc/afxstr.h"
#include "platform/mfc/messagebox.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

void CPMPEditModelPage::TellIfRefitStoppedShort(double farthest)
{
    // A gap within the page's tolerance is not one the user can see (the deviation shows it as on
    // the scan): an exact fit's last bounce of a micrometre, or a snap's averaged noise.
    if (!(farthest > std::max(kRefitTolerance, m_compareTolerance)))
        return;
    IZDDocument* document = FindActiveDocument();
    const double distance = document ? document->GetLengthUnitConversionFactor(farthest) : farthest;
    const std::wstring unit = document ? document->GetLengthUnitString() : std::wstring(L"m");
    // CString's formatting reads "%s" as wide text, as on Windows.
    CString text;
    text.Format(LocaliseFormat(L"The surface could not be brought onto all its target points: the farthest is still "
                               L"%.4g %s away."),
                distance, unit.c_str());
    MessageBoxW(nullptr, text.GetString(), Localise(L"Edit Model"), MB_OK | MB_ICONWARNING);
}
