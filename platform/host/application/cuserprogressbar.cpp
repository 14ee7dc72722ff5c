/*
 * Runs one progress display at a time and passes its changes to the progress watch. Start resets
 * the state of the run and fixes the time of a scripted cancel, UpdateProgress moves the position
 * and tells the caller whether to go on, and End closes the display. A cancel answer does not end
 * the run: the caller still has to call End before another Start can succeed.
 */
#include "platform/host/application/cuserprogressbar.h"

#include "platform/host/core/variantarrays.h"

#include "platform/mfc/answerscript.h"
#include "platform/mfc/progresswatch.h"

#include <algorithm>

namespace
{
// When the script's user presses the bar's Cancel, if the next answer is meant for it.
std::optional<std::chrono::steady_clock::time_point> ScriptedCancel(const std::wstring& title)
{
    stPrompt prompt;
    prompt.kind = ePromptKind::Modeless;
    prompt.title = title;
    const std::optional<stAnswer> press = OfferModelessPrompt(prompt);
    if (!press)
        return std::nullopt;
    // The delay counts from this call, so a pressAfterMs of 500 gives a time half a second after
    // the start of the run.
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(press->pressAfterMs);
}
} // namespace

void cUserProgressBar::Report() const
{
    stProgressView view{m_Title, {}};
    if (m_Positioned)
    {
        // Widened before the arithmetic so that a large range cannot overflow a long. Range 10 to
        // 60 at position 35 gives 25 * 100 / 50 = 50%; an empty range shows 100% instead of
        // dividing by zero.
        const long long span = static_cast<long long>(m_Upper) - m_Lower;
        const long long percent = span > 0 ? (static_cast<long long>(m_Position) - m_Lower) * 100 / span : 100;
        view.texts.push_back(std::to_wstring(percent) + L"%");
    }
    ReportProgressShown(this, view);
}

HRESULT cUserProgressBar::Start(long lower, long upper, BSTR title, VARIANT_BOOL* retval)
{
    // A Start during a run is refused and leaves that run untouched.
    const bool ok = lower <= upper && !m_Running;
    if (ok)
    {
        m_Running = true;
        m_Lower = lower;
        m_Upper = upper;
        m_Position = lower;
        m_Updates = 0;
        m_Title = TextOf(title);
        m_Positioned = false;
        m_CancelAt = ScriptedCancel(m_Title);
        Report();
    }
    if (retval)
        *retval = ok ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT cUserProgressBar::UpdateProgress(long position, long* status)
{
    if (!status)
        return E_POINTER;
    if (!m_Running)
    {
        *status = swUpdateProgressError;
        return S_OK;
    }
    // The clamp needs lower <= upper, which Start has checked.
    m_Position = std::clamp(position, m_Lower, m_Upper);
    m_Positioned = true;
    ++m_Updates;
    Report();
    const bool cancelled = (m_CancelFrom != 0 && m_Updates >= m_CancelFrom) ||
                           (m_CancelAt && std::chrono::steady_clock::now() >= *m_CancelAt);
    *status = cancelled ? swUpdateProgressCancel : swUpdateProgressContinue;
    return S_OK;
}

HRESULT cUserProgressBar::UpdateTitle(BSTR title, VARIANT_BOOL* retval)
{
    m_Title = TextOf(title);
    if (m_Running)
        Report();
    if (retval)
        *retval = m_Running ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT cUserProgressBar::End()
{
    if (m_Running)
        ReportProgressClosed(this);
    m_Running = false;
    m_CancelAt.reset();
    return S_OK;
}
