#pragma once
// The Mesh Tools (Decimate, Reduce Noise, Unroll, Scale) page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

#include <cstdint>
#include <string>

class CPMPDecimatePage : public tZDComClass<CPMPDecimatePage, IPMPDecimatePage, &CLSID_PMPDecimatePage, 138>,
                         public IZDPage
{
public:
    // The tool the page runs: 0 Decimate, 1 Reduce Noise, 2 Unroll, 3 Scale.
    void SetMode(std::int32_t mode) { m_Mode = mode; }
    std::int32_t GetMode() const { return m_Mode; }
    // The (translated) title the page's host page shows for the tool.
    void ShowInMode(const std::wstring& title) { m_Title = title; }
    const std::wstring& GetTitle() const { return m_Title; }

private:
    std::int32_t m_Mode = 0;
    std::wstring m_Title;
};
