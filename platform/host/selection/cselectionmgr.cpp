/*
 * Keeps selected objects in order and answers queries by index and mark. Add and Remove compare
 * objects by COM identity, so an object is listed once whichever of its interfaces is passed. The
 * getters for a single object find it through Item, while the count applies the same mark test
 * itself.
 */
#include "platform/host/selection/cselectionmgr.h"

#include <algorithm>

bool cSelectionMgr::Add(IDispatch* object, long type, long mark, IDispatch* component)
{
    // COM promises one fixed pointer per object only for IUnknown, so that interface serves as the
    // identity to compare.
    CComPtr<IUnknown> identity;
    if (object)
        object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    for (stSelectedItem& item : m_Items)
        if (item.object.IsEqualObject(identity))
        {
            // Selecting again changes the mark alone; type, component and place in the order stay.
            item.mark = mark;
            return false;
        }
    m_Items.push_back({object, type, mark, component});
    return true;
}

bool cSelectionMgr::Remove(IDispatch* object)
{
    const auto at = std::find_if(m_Items.begin(), m_Items.end(),
                                 [&](const stSelectedItem& item) { return item.object.IsEqualObject(object); });
    if (at == m_Items.end())
        return false;
    m_Items.erase(at);
    return true;
}

// The result points into m_Items, so it holds only until the selection next changes.
const stSelectedItem* cSelectionMgr::Item(long index, long mark) const
{
    std::vector<const stSelectedItem*> marked;
    for (const stSelectedItem& item : m_Items)
        if (mark == -1 || item.mark == mark)
            marked.push_back(&item);
    if (index == -1)
        return marked.empty() ? nullptr : marked.back();
    // Positions count within the filtered list: with marks 1, 2, 1, index 2 of mark 1 is the third
    // item. Zero and negatives other than -1 give null.
    if (index < 1 || static_cast<std::size_t>(index) > marked.size())
        return nullptr;
    return marked[static_cast<std::size_t>(index - 1)];
}

HRESULT cSelectionMgr::GetSelectedObjectCount2(long mark, long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = static_cast<long>(std::count_if(
        m_Items.begin(), m_Items.end(), [&](const stSelectedItem& item) { return mark == -1 || item.mark == mark; }));
    return S_OK;
}

HRESULT cSelectionMgr::GetSelectedObject6(long index, long mark, IDispatch** retval)
{
    const stSelectedItem* item = Item(index, mark);
    return HandOut(item ? item->object.p : nullptr, retval);
}

HRESULT cSelectionMgr::GetSelectedObjectType3(long index, long mark, long* retval)
{
    if (!retval)
        return E_POINTER;
    // An index outside the selection is not an error: the type is 0 and the call succeeds.
    const stSelectedItem* item = Item(index, mark);
    *retval = item ? item->type : 0;
    return S_OK;
}

HRESULT cSelectionMgr::GetSelectedObjectMark(long index, long* retval)
{
    if (!retval)
        return E_POINTER;
    const stSelectedItem* item = Item(index, -1);
    *retval = item ? item->mark : 0;
    return S_OK;
}

HRESULT cSelectionMgr::GetSelectedObjectsComponent4(long index, long mark, IDispatch** retval)
{
    const stSelectedItem* item = Item(index, mark);
    return HandOut(item ? item->component.p : nullptr, retval);
}
