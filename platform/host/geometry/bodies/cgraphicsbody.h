#pragma once
// The displayed facets of a mesh body feature: polygons of positions in metres, handed out as
// facet objects with vertex objects, either as one graphics body or as graphics components, and
// the mesh body feature's specific feature that holds either or both.
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/imeshbodygraphics.h"

#include <array>
#include <vector>

using tGraphicsPolygon = std::vector<std::array<double, 3>>;

class cGraphicsVertex final : public tHostObject<IGraphicsVertex>
{
public:
    explicit cGraphicsVertex(const std::array<double, 3>& position) : m_Position(position) {}
    HRESULT GetPosition(VARIANT* position) override;

private:
    std::array<double, 3> m_Position;
};

class cGraphicsFacet final : public tHostObject<IGraphicsFacet>
{
public:
    explicit cGraphicsFacet(tGraphicsPolygon polygon) : m_Polygon(std::move(polygon)) {}
    HRESULT GetVertices(VARIANT* vertices) override;

private:
    tGraphicsPolygon m_Polygon;
};

// New facet objects for each call of GetFacets, as the host makes them.
VARIANT MakeFacetArray(const std::vector<tGraphicsPolygon>& polygons);

template <typename Interface>
class tGraphicsFacets final : public tHostObject<Interface>
{
public:
    explicit tGraphicsFacets(std::vector<tGraphicsPolygon> polygons) : m_Polygons(std::move(polygons)) {}

    HRESULT GetFacetCount(long* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<long>(m_Polygons.size());
        return S_OK;
    }
    HRESULT GetFacets(VARIANT* facets) override
    {
        if (!facets)
            return E_POINTER;
        *facets = MakeFacetArray(m_Polygons);
        return S_OK;
    }

private:
    std::vector<tGraphicsPolygon> m_Polygons;
};

using cGraphicsBody = tGraphicsFacets<IGraphicsBody>;
using cGraphicsComponents = tGraphicsFacets<IGraphicsComponents>;

// Either source may be null; the peek answers are the same objects.
class cMeshBodyFeature final : public tHostObject<IMeshBodyFeature>
{
public:
    cMeshBodyFeature(IDispatch* body, IDispatch* components) : m_Body(body), m_Components(components) {}

    HRESULT GetGraphicsBody(IDispatch** body) override { return HandOut(m_Body, body); }
    HRESULT GetGraphicsComponents(IDispatch** components) override { return HandOut(m_Components, components); }
    HRESULT PeekGraphicsBody(IDispatch** body) override { return HandOut(m_Body, body); }
    HRESULT PeekGraphicsComponents(IDispatch** components) override { return HandOut(m_Components, components); }

private:
    CComPtr<IDispatch> m_Body;
    CComPtr<IDispatch> m_Components;
};
