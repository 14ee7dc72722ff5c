#include "zdforsw/application/czdwprocessinterface.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cwchar>

cZDWProcessInterface::cZDWProcessInterface(ISldWorks* application)
{
    if (application)
        application->GetUserProgressBar(&m_Bar);
}

cZDWProcessInterface::~cZDWProcessInterface() { End(); }

void cZDWProcessInterface::Begin(bool reset)
{
    if (reset)
    {
        m_Minimum = 0.0;
        m_Maximum = 100.0;
    }
    if (m_Running || !m_Bar)
        return;
    VARIANT_BOOL started = VARIANT_FALSE;
    m_Bar->Start(0, 100, CComBSTR(L""), &started);
    m_Running = started != VARIANT_FALSE;
}

void cZDWProcessInterface::End()
{
    if (!m_Running)
        return;
    m_Bar->End();
    m_Running = false;
}

void cZDWProcessInterface::SetTitle(const wchar_t* format, ...)
{
    if (!m_Running || !format)
        return;
    wchar_t title[kTitleLength] = {};
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vswprintf(title, kTitleLength, format, arguments);
    va_end(arguments);
    if (written < 0)
        title[kTitleLength - 1] = L'\0';
    VARIANT_BOOL done = VARIANT_FALSE;
    m_Bar->UpdateTitle(CComBSTR(title), &done);
}

void cZDWProcessInterface::SetRange(double minimum, double maximum)
{
    m_Minimum = minimum;
    m_Maximum = maximum;
}

void cZDWProcessInterface::SetPosition(double position)
{
    if (!m_Running)
        return;
    const double span = m_Maximum - m_Minimum;
    const double share = span > 0.0 ? std::clamp((position - m_Minimum) / span, 0.0, 1.0) : 1.0;
    long status = 0;
    m_Bar->UpdateProgress(static_cast<long>(std::lround(100.0 * share)), &status);
}
