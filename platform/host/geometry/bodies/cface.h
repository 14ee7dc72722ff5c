#pragma once
// One face of a host body, as the add-in reaches it (first face, next face, a body's face list).
#include "platform/host/geometry/bodies/cbody.h"

class cFace final : public tHostObject<IFace2>
{
public:
    cFace(cBody* body, int index);

    const TopoDS_Face& Face() const { return m_Face; }
    const cBody* Body() const { return m_Body; }
    // The face's place in its body's face numbering.
    int Index() const { return m_Index; }

    HRESULT GetSurface(IDispatch** surface) override;
    HRESULT GetNextFace(IFace2** next) override;
    HRESULT GetBody(IBody2** body) override;
    HRESULT GetEdges(VARIANT* edges) override;
    HRESULT GetArea(double* area) override;
    HRESULT GetBox(VARIANT* box) override;
    HRESULT GetTessTriangles(VARIANT_BOOL noConversion, VARIANT* triangles) override;
    HRESULT GetTessNorms(VARIANT* normals) override;
    HRESULT GetTessTriangleCount(long* count) override;
    HRESULT GetClosestPointOn(double x, double y, double z, VARIANT* out) override;

private:
    CComPtr<cBody> m_Body;
    int m_Index;
    TopoDS_Face m_Face;
};
