#pragma once
// The Cross Section page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

#include <cstdint>

class CPMPCreate2DSketchPage
    : public tZDComClass<CPMPCreate2DSketchPage, IPMPCreate2DSketchPage, &CLSID_PMPCreate2DSketchPage, 150>,
      public IZDPage
{
public:
    // The plane the sections are cut in: a point on it, its normal and an in-plane direction (x
    // FLT_MAX when undefined); isLine is 1 when a sketch line gave it.
    void SetSectionReference(const double origin[3], const double normal[3], const double direction[3],
                             std::uint8_t isLine)
    {
        for (int i = 0; i < 3; ++i)
        {
            m_SectionOrigin[i] = origin[i];
            m_SectionNormal[i] = normal[i];
            m_SectionDirection[i] = direction[i];
        }
        m_bLine = isLine;
    }
    const double* GetSectionOrigin() const { return m_SectionOrigin; }
    const double* GetSectionNormal() const { return m_SectionNormal; }
    const double* GetSectionDirection() const { return m_SectionDirection; }
    std::uint8_t IsLineReference() const { return m_bLine; }

private:
    std::uint8_t m_bLine = 0;
    double m_SectionOrigin[3] = {0, 0, 0};
    double m_SectionNormal[3] = {0, 0, 1};
    double m_SectionDirection[3] = {1, 0, 0};
};
