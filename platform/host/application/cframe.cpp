/*
 * Passes context-menu icons on to the shared host menus and answers requests for the frame's
 * window handle.
 */
#include "platform/host/application/cframe.h"

#include "platform/host/commands/chostmenus.h"
#include "platform/host/core/variantarrays.h"

HRESULT cFrame::AddMenuPopupIcon3(long documentType, long selectType, BSTR hint, long cookie, BSTR callback,
                                  BSTR enable, BSTR, VARIANT imageList, VARIANT_BOOL* retval)
{
    stPopupItem icon;
    icon.cookie = cookie;
    icon.documentType = documentType;
    icon.selectType = selectType;
    // The hint serves as both name and hint; the unnamed BSTR parameter is ignored.
    icon.item.name = TextOf(hint);
    icon.item.hint = TextOf(hint);
    icon.item.callback = TextOf(callback);
    icon.item.enable = TextOf(enable);
    icon.icon = true;
    // An icon without at least one image is not added. The caller learns this from retval alone,
    // as the HRESULT is S_OK either way.
    const bool ok = ReadTextArray(imageList, icon.images) && !icon.images.empty();
    if (ok)
        m_Menus.AddPopupItem(std::move(icon));
    if (retval)
        *retval = ok ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT cFrame::GetHWnd(long long* retval)
{
    if (!retval)
        return E_POINTER;
    // The frame has no window of its own here; a fixed non-zero handle stands for it.
    *retval = 0x10;
    return S_OK;
}
