#pragma once
// A point of a sketch, in the sketch's coordinates. Its sketch numbers it and keeps which points
// have been made one by relations or snapping; moving a point is the sketch's business.
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/isketch.h"

#include <gp_Pnt.hxx>

class cSketchPoint final : public tHostObject<ISketchPoint>
{
public:
    cSketchPoint(int index, const gp_Pnt& position) : m_Index(index), m_Position(position) {}

    static cSketchPoint* FromInterface(IUnknown* object);

    int Index() const { return m_Index; }
    const gp_Pnt& Position() const { return m_Position; }
    void MoveTo(const gp_Pnt& position) { m_Position = position; }
    bool IsFixed() const { return m_Fixed; }
    void SetFixed() { m_Fixed = true; }

    HRESULT get_X(double* x) override;
    HRESULT get_Y(double* y) override;
    HRESULT get_Z(double* z) override;
    HRESULT GetSketch(IDispatch** sketch) override;

    // Set by the sketch that owns the point, cleared when it goes (the point may be held longer).
    void SetSketch(ISketch* sketch) { m_Sketch = sketch; }

private:
    int m_Index;
    gp_Pnt m_Position;
    bool m_Fixed = false;
    ISketch* m_Sketch = nullptr;
};
