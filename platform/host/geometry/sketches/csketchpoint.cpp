#include "platform/host/geometry/sketches/csketchpoint.h"

namespace
{
HRESULT Answer(double* out, double value)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}
} // namespace

cSketchPoint* cSketchPoint::FromInterface(IUnknown* object)
{
    CComPtr<ISketchPoint> point;
    if (!object || FAILED(object->QueryInterface(&point)))
        return nullptr;
    return dynamic_cast<cSketchPoint*>(point.p);
}

HRESULT cSketchPoint::get_X(double* x) { return Answer(x, m_Position.X()); }
HRESULT cSketchPoint::get_Y(double* y) { return Answer(y, m_Position.Y()); }
HRESULT cSketchPoint::get_Z(double* z) { return Answer(z, m_Position.Z()); }
HRESULT cSketchPoint::GetSketch(IDispatch** sketch) { return HandOut(m_Sketch, sketch); }
