#pragma once
// Mesh bodies shown in the feature tree and their displayed facets. A mesh body feature's specific
// feature answers IMeshBodyFeature; it hands out its facets either as one graphics body or as a
// set of graphics components, both of which list facets (polygons of three or more vertices) whose
// vertices give their positions in metres.
#include "platform/com/dispatch.h"

struct IMeshBodyFeature : IDispatch
{
    // The displayed facets as one graphics body (IGraphicsBody); null when the feature has none.
    virtual HRESULT GetGraphicsBody(IDispatch** body) = 0;
    // The displayed facets as graphics components (IGraphicsComponents); null when it has none.
    virtual HRESULT GetGraphicsComponents(IDispatch** components) = 0;
    // The cheap tests of the same two sources, as the host answers them for its menus: the object
    // that would be handed out, or null.
    virtual HRESULT PeekGraphicsBody(IDispatch** body) = 0;
    virtual HRESULT PeekGraphicsComponents(IDispatch** components) = 0;
};
ZYLDOR_DECLARE_IID(IMeshBodyFeature, "3A075BFD-9962-4431-8321-7AF4903C55AD");

struct IGraphicsBody : IDispatch
{
    virtual HRESULT GetFacetCount(long* count) = 0;
    // VT_ARRAY | VT_DISPATCH of facets (IGraphicsFacet); VT_EMPTY when there are none.
    virtual HRESULT GetFacets(VARIANT* facets) = 0;
};
ZYLDOR_DECLARE_IID(IGraphicsBody, "7DB2C437-6534-4DB6-BA09-C728CC24E821");

struct IGraphicsComponents : IDispatch
{
    virtual HRESULT GetFacetCount(long* count) = 0;
    // VT_ARRAY | VT_DISPATCH of facets (IGraphicsFacet); VT_EMPTY when there are none.
    virtual HRESULT GetFacets(VARIANT* facets) = 0;
};
ZYLDOR_DECLARE_IID(IGraphicsComponents, "85636B78-9F94-49A3-8A40-14D04721D287");

struct IGraphicsFacet : IDispatch
{
    // VT_ARRAY | VT_DISPATCH of the polygon's vertices (IGraphicsVertex) in order; VT_EMPTY for none.
    virtual HRESULT GetVertices(VARIANT* vertices) = 0;
};
ZYLDOR_DECLARE_IID(IGraphicsFacet, "5CB5604F-6D12-406D-A289-E91B2E797683");

struct IGraphicsVertex : IDispatch
{
    // The position in metres: VT_ARRAY | VT_R8 of x, y, z.
    virtual HRESULT GetPosition(VARIANT* position) = 0;
};
ZYLDOR_DECLARE_IID(IGraphicsVertex, "7F3AD0B6-5721-4FAC-BA09-9B785CE8E21E");
