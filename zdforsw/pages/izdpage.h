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

    // Whether the page is open (from its activation until it closes); only active pages take part
    // in the add-in's fan-outs of mouse events, drawing and host commands.
    virtual bool IsActive() { return false; }
    // Asks the host to close the page without OK.
    virtual void ClosePage() {}
    // The host's undo (586), redo (587) and delete (16) commands while the page is active: true
    // when the page has done it, so that the host must not.
    virtual bool Undo() { return true; }
    virtual bool Redo() { return true; }
    virtual bool DeleteSelected() { return true; }
    // Any host command about to run while the page is active: true takes it over.
    virtual bool OnHostCommand(long) { return false; }
    // The document the page worked on was cleared: the page forgets it.
    virtual void ResetDocument() {}

    CZDForSW* GetAddin() const { return m_pAddin; }
    ISldWorks* GetSldWorks() const { return m_iSldWorks; }

protected:
    CZDForSW* m_pAddin = nullptr;
    CComPtr<ISldWorks> m_iSldWorks;
};
