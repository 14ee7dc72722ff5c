#pragma once
// The page base every PropertyManager page object derives from (not a COM interface): the add-in
// object creates one object per page at connection, initialises it with Show (it keeps the add-in
// object and a reference to the host application) and lets it go with ReleasePage at
// disconnection. The add-in's fan-outs reach the pages through this base.

#include "platform/atl/atlbase.h"
#include "platform/host/application/isldworks.h"

class CZDForSW;

class IZDPage
{
public:
    virtual ~IZDPage() = default;

    // Initialisation: keeps the add-in object and a new reference to the host application.
    virtual void Show(CZDForSW* addin);
    // Release: the page's hold on the host goes.
    virtual void ReleasePage();

    CZDForSW* GetAddin() const { return m_pAddin; }
    ISldWorks* GetSldWorks() const { return m_iSldWorks; }

protected:
    CZDForSW* m_pAddin = nullptr;
    CComPtr<ISldWorks> m_iSldWorks;
};
