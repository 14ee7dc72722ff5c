#pragma once
// The Compare page object and the handler object on which the host calls its page's
// notifications.

#include "zdforsw/pages/cpagehandlernotifications.h"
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

class CPMPCompareHandler : public tZDComClass<CPMPCompareHandler, IPMPCompareHandler, &CLSID_PMPCompareHandler, 141,
                                              cPageHandlerNotifications>
{
};
