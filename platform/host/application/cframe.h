/*
 * Declares the frame object, which keeps no icons itself but hands them to the menus it was given.
 */
#pragma once
// The application's main frame: the owner of context-menu icons.
#include "platform/host/application/isldworks.h"
#include "platform/host/core/thostobject.h"

class cHostMenus;

class cFrame final : public tHostObject<IFrame>
{
public:
    explicit cFrame(cHostMenus& menus) : m_Menus(menus) {}

    HRESULT AddMenuPopupIcon3(long documentType, long selectType, BSTR hint, long cookie, BSTR callback, BSTR enable,
                              BSTR customNames, VARIANT imageList, VARIANT_BOOL* retval) override;
    HRESULT GetHWnd(long long* retval) override;

private:
    // Held by reference, so the menus must outlive the frame.
    cHostMenus& m_Menus;
};
