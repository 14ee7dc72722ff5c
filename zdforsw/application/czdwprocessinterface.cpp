/*
 * Feeds job progress to the host's user progress bar through the display hooks of the base class.
 * The bar fetched in OnShow is the shared state: while it is null, the title and percentage hooks
 * only store their values and the cancel poll answers "continue". The stored title lets a
 * percentage change rebuild the whole text.
 */
#include "zdforsw/application/czdwprocessinterface.h"

#include <cwchar>

#include "appservices/localisedformat.h"

std::wstring StatusBarProgressTitle(std::int32_t percent, const std::wstring& title)
{
    // The 64 units hold only the percentage part; the title is appended afterwards, so its length
    // does not matter.
    wchar_t text[64] = {};
    std::swprintf(text, sizeof text / sizeof text[0], LocaliseFormat(L"%d %% completed. "), static_cast<int>(percent));
    return text + title;
}

cZDWProcessInterface::cZDWProcessInterface(ISldWorks* application) : m_iSldWorks(application) {}

cZDWProcessInterface::~cZDWProcessInterface() { OnHide(); }

void cZDWProcessInterface::OnShow()
{
    if (m_iBar || !m_iSldWorks)
        return;
    m_iSldWorks->GetUserProgressBar(&m_iBar);
    if (!m_iBar)
        return;
    VARIANT_BOOL started = VARIANT_FALSE;
    m_iBar->Start(0, 100, CComBSTR(L""), &started);
    m_bStarted = true;
}

void cZDWProcessInterface::OnHide()
{
    if (m_iBar)
    {
        m_iBar->End();
        m_iBar.Release();
    }
    m_bStarted = false;
}

void cZDWProcessInterface::OnShowTitle(const wchar_t* text)
{
    m_Title = text ? text : L"";
    if (!m_iBar)
        return;
    VARIANT_BOOL done = VARIANT_FALSE;
    m_iBar->UpdateTitle(CComBSTR(m_Title.c_str()), &done);
}

void cZDWProcessInterface::OnSetPercent(float percent)
{
    // Truncated to whole percents: 45.2 followed by 45.9 gives 45 twice, so the second call never
    // reaches the host.
    const std::int32_t value = static_cast<std::int32_t>(percent);
    if (value == m_LastPercent)
        return;
    m_LastPercent = value;
    if (!m_iBar)
        return;
    VARIANT_BOOL done = VARIANT_FALSE;
    m_iBar->UpdateTitle(CComBSTR(StatusBarProgressTitle(value, m_Title).c_str()), &done);
}

int cZDWProcessInterface::OnPollCancel()
{
    if (!m_bCancellable || !m_iBar)
        return PollContinue;
    long status = 0;
    // The cancel answer comes back as the status of an update, so the last percentage is sent
    // again.
    m_iBar->UpdateProgress(m_LastPercent, &status);
    return status == swUpdateProgressCancel ? PollCancelled : PollContinue;
}
