#pragma once
// One edge of a host body.
#include "platform/host/geometry/bodies/cbody.h"

class cEdge final : public tHostObject<IEdge>
{
public:
    cEdge(cBody* body, int index);

    const TopoDS_Edge& Edge() const { return m_Edge; }

    // Null for a degenerate edge (a sphere's pole), which has no curve.
    HRESULT GetCurve(IDispatch** curve) override;
    HRESULT GetEndPoints(VARIANT* points) override;

private:
    CComPtr<cBody> m_Body;
    TopoDS_Edge m_Edge;
};
