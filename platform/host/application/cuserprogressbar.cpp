#include "platform/host/application/cuserprogressbar.h"

#include "platform/host/core/variantarrays.h"

#include <algorithm>

HRESULT cUserProgressBar::Start(long lower, long upper, BSTR title, VARIANT_BOOL* retval)
{
    const bool ok = lower <= upper && !m_Running;
    if (ok)
    {
        m_Running = true;
        m_Lower = lower;
        m_Upper = upper;
        m_Position = lower;
        m_Updates = 0;
        m_Title = TextOf(title);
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
    m_Position = std::clamp(position, m_Lower, m_Upper);
    ++m_Updates;
    *status = m_CancelFrom != 0 && m_Updates >= m_CancelFrom ? swUpdateProgressCancel : swUpdateProgressContinue;
    return S_OK;
}

HRESULT cUserProgressBar::UpdateTitle(BSTR title, VARIANT_BOOL* retval)
{
    m_Title = TextOf(title);
    if (retval)
        *retval = m_Running ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT cUserProgressBar::End()
{
    m_Running = false;
    return S_OK;
}
