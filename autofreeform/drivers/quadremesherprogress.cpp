/*
 * Turns each reading of the remesher's fraction and the elapsed time into a bar position and at
 * most one lasting note. m_Stage only grows, which is what keeps the notes from repeating or going
 * back.
 */
#include "autofreeform/drivers/quadremesherprogress.h"

#include <string_view>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/fileformatslib/3d/textwords.h"
#include "appservices/localise.h"

void cQuadRemesherProgress::Show(double fraction, std::uint32_t elapsed, IProcProgress& progress)
{
    if (fraction > 0.0 && fraction < 1.0)
        progress.SetPosition(fraction * 100.0);
    // The tests run in sequence on one reading: a first fraction of 0.8 sets this note and then
    // the last one at once, leaving stage 3, so the 21 s note never appears.
    if ((fraction > 0.4 || elapsed > 7000) && m_Stage < 1)
    {
        progress.SetMessage(0, L"%ls", Localise(L"Still extracting and there is more to do ..."));
        m_Stage = 1;
    }
    if (elapsed > 21000 && m_Stage < 2)
    {
        progress.SetMessage(0, L"%ls", Localise(L"Looks like a complex data. Will take a bit longer ..."));
        m_Stage = 2;
    }
    if (fraction > 0.7 && m_Stage < 3)
    {
        progress.SetMessage(0, L"%ls", Localise(L"Nearly made your incredible surfaces ..."));
        m_Stage = 3;
    }
}

bool ReadProgressFraction(const std::string& text, double& fraction)
{
    std::string_view rest = text;
    while (!rest.empty() && (IsTextBlank(rest.front()) || rest.front() == '\n'))
        rest.remove_prefix(1);
    return ScanTextNumber(rest, fraction);
}
