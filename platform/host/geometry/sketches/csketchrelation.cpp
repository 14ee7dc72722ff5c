/*
 * Answers a relation's code and entities, and walks a list of points with a cursor in the manner
 * of a COM enumerator. Next and Skip move the cursor and stop it at the end of the list; Clone
 * starts a copy at the same place.
 */
#include "platform/host/geometry/sketches/csketchrelation.h"

#include "platform/host/core/variantarrays.h"

#include <algorithm>

HRESULT cSketchRelation::GetRelationType(long* type)
{
    if (!type)
        return E_POINTER;
    *type = m_Type;
    return S_OK;
}

HRESULT cSketchRelation::GetEntities(VARIANT* entities)
{
    if (!entities)
        return E_POINTER;
    *entities = MakeDispatchArray(std::vector<IDispatch*>(m_Entities.begin(), m_Entities.end()));
    return S_OK;
}

HRESULT cEnumSketchPoints::Next(ULONG count, ISketchPoint** points, ULONG* fetched)
{
    if (!points && count > 0)
        return E_POINTER;
    ULONG given = 0;
    // With five points and the cursor at 3, Next(4) gives two and answers S_FALSE; the caller gets
    // a reference to each.
    for (; given < count && m_Next < m_Points.size(); ++given, ++m_Next)
    {
        points[given] = m_Points[m_Next];
        points[given]->AddRef();
    }
    if (fetched)
        *fetched = given;
    return given == count ? S_OK : S_FALSE;
}

HRESULT cEnumSketchPoints::Skip(ULONG count)
{
    const std::size_t left = m_Points.size() - m_Next;
    m_Next += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
}

HRESULT cEnumSketchPoints::Reset()
{
    m_Next = 0;
    return S_OK;
}

HRESULT cEnumSketchPoints::Clone(IEnumSketchPoints** copy)
{
    return HandOut(MakeHostObject<cEnumSketchPoints>(m_Points, m_Next), copy);
}
