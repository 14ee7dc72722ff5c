#pragma once
// Enabling and showing any PropertyManager control through its general control interface; a
// control the host did not make (null) is left alone.

#include "platform/atl/atlbase.h"
#include "platform/host/pages/ipagecontrols.h"

inline void SetControlEnabled(IUnknown* control, bool enabled)
{
    if (CComQIPtr<IPropertyManagerPageControl> general{control})
        general->put_Enabled(enabled ? VARIANT_TRUE : VARIANT_FALSE);
}

inline void SetControlVisible(IUnknown* control, bool visible)
{
    if (CComQIPtr<IPropertyManagerPageControl> general{control})
        general->put_Visible(visible ? VARIANT_TRUE : VARIANT_FALSE);
}
