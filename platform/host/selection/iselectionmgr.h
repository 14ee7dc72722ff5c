#pragma once
// The document's selection: objects picked by the user (or a script) with a mark each.
// Indices count from 1; index -1 is the last selected. Mark -1 counts every mark.
#include "platform/com/dispatch.h"

struct ISelectionMgr : IDispatch
{
    virtual HRESULT GetSelectedObjectCount2(long mark, long* retval) = 0;
    virtual HRESULT GetSelectedObject6(long index, long mark, IDispatch** retval) = 0;
    // A swSelectType_e value (swSelNOTHING outside the selection).
    virtual HRESULT GetSelectedObjectType3(long index, long mark, long* retval) = 0;
    virtual HRESULT GetSelectedObjectMark(long index, long* retval) = 0;
    // The assembly component the selection was made in (null in a part).
    virtual HRESULT GetSelectedObjectsComponent4(long index, long mark, IDispatch** retval) = 0;
};
ZYLDOR_DECLARE_IID(ISelectionMgr, "83A33D59-27C5-11CE-BFD4-00400513BB57");
