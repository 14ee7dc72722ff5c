/*
 * Turns stored polygons into host objects on demand: a facet array holds one new facet per
 * polygon, and a facet makes one new vertex per position when its vertices are asked for. Objects
 * are not cached, so two calls answer different ones.
 */
#include "platform/host/geometry/bodies/cgraphicsbody.h"

#include "platform/host/core/variantarrays.h"

HRESULT cGraphicsVertex::GetPosition(VARIANT* position)
{
    if (!position)
        return E_POINTER;
    *position = MakeDoubleArray(m_Position.data(), m_Position.size());
    return S_OK;
}

HRESULT cGraphicsFacet::GetVertices(VARIANT* vertices)
{
    if (!vertices)
        return E_POINTER;
    // kept owns the new objects while pointers lists bare addresses, so it must outlive the
    // MakeDispatchArray call.
    std::vector<CComPtr<cGraphicsVertex>> kept;
    std::vector<IDispatch*> pointers;
    kept.reserve(m_Polygon.size());
    for (const std::array<double, 3>& position : m_Polygon)
    {
        kept.push_back(MakeHostObject<cGraphicsVertex>(position));
        pointers.push_back(kept.back());
    }
    *vertices = MakeDispatchArray(pointers);
    return S_OK;
}

VARIANT MakeFacetArray(const std::vector<tGraphicsPolygon>& polygons)
{
    std::vector<CComPtr<cGraphicsFacet>> kept;
    std::vector<IDispatch*> pointers;
    kept.reserve(polygons.size());
    for (const tGraphicsPolygon& polygon : polygons)
    {
        kept.push_back(MakeHostObject<cGraphicsFacet>(polygon));
        pointers.push_back(kept.back());
    }
    return MakeDispatchArray(pointers);
}
