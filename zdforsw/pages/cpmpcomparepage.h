#pragma once
// The Compare page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPComparePage : public tZDComClass<CPMPComparePage, IPMPComparePage, &CLSID_PMPComparePage, 140>, public IZDPage
{
public:
    // The scans compared with the part's bodies, each with its placement.
    std::vector<stSceneObjectLocation>& GetCompareList() { return m_CompareList; }

private:
    std::vector<stSceneObjectLocation> m_CompareList;
};
