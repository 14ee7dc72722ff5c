/*
 * Presents a composite sketch's child curves as sub-edges, asking the sketch anew on each call so
 * that added or removed children show at once; the sketch must outlive the wire.
 */
#include "sketch/kernel/st_sketchwire.h"

#include "sketch/curves/st_icurve.h"

ST_SketchWire::ST_SketchWire(ST_ICurve* curve) : m_pSketch(curve && curve->AsSketch() ? curve : nullptr) {}

int ST_SketchWire::GetSubEdgeCount() const { return m_pSketch ? static_cast<int>(m_pSketch->GetCurveCount()) : 0; }

ST_IEdge* ST_SketchWire::GetSubEdge(int i) const
{
    if (!m_pSketch || i < 0 || static_cast<std::uint32_t>(i) >= m_pSketch->GetCurveCount())
        return nullptr;
    const ST_ICurve* child = m_pSketch->GetCurve(static_cast<std::uint32_t>(i));
    return child ? child->GetEdge() : nullptr;
}
