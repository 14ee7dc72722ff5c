#pragma once
// The selection of one document: objects with their type, mark and the component they were picked
// in, in the order they were selected. The document changes it and fires the selection events.
#include "platform/host/core/thostobject.h"
#include "platform/host/selection/iselectionmgr.h"

#include <vector>

struct stSelectedItem
{
    CComPtr<IDispatch> object;
    long type = 0;
    long mark = 0;
    CComPtr<IDispatch> component;
};

class cSelectionMgr final : public tHostObject<ISelectionMgr>
{
public:
    // False when the object is selected already (its mark is updated).
    bool Add(IDispatch* object, long type, long mark, IDispatch* component);
    // False when the object was not selected.
    bool Remove(IDispatch* object);
    void Clear() { m_Items.clear(); }
    const std::vector<stSelectedItem>& Items() const { return m_Items; }

    HRESULT GetSelectedObjectCount2(long mark, long* retval) override;
    HRESULT GetSelectedObject6(long index, long mark, IDispatch** retval) override;
    HRESULT GetSelectedObjectType3(long index, long mark, long* retval) override;
    HRESULT GetSelectedObjectMark(long index, long* retval) override;
    HRESULT GetSelectedObjectsComponent4(long index, long mark, IDispatch** retval) override;

private:
    // The item at a 1-based index (or -1, the last) among the items of that mark (-1: any).
    const stSelectedItem* Item(long index, long mark) const;

    std::vector<stSelectedItem> m_Items;
};
