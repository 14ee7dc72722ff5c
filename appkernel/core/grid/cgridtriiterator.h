#pragma once

#include <cstdint>

#include "appkernel/core/interfaces/itriiterator.h"
#include "appkernel/core/mesh/cmeshtriangle.h"

class cVertexGrid;

// The triangles of a grid, cell by cell along each row, built on the fly; with a facing threshold
// above FLT_EPSILON a triangle whose normal turns too far from the direction to the viewpoint is
// left out.
class cGridTriIterator : public ITriIterator
{
public:
    cGridTriIterator(const cVertexGrid* grid, double limitSquared, const tVector3f& viewpoint, double facingThreshold);

    unsigned GetCount() const override;
    bool HasTriangles() const override;
    void Reset() override;
    bool IsDone() const override { return m_Current == nullptr; }
    void Next() override;
    const cMeshTriangle* GetCurrent() const override { return m_Current; }
    cMeshTriangle* GetCurrent() override { return m_Current; }

private:
    void Advance();
    bool Faces(const cMeshTriangle& t) const;

    const cVertexGrid* m_Grid;
    cMeshTriangle* m_Current = nullptr;
    cMeshTriangle m_First;
    cMeshTriangle m_Second;
    std::uint8_t m_SecondPending = 0;
    std::uint32_t m_Row = 0;
    std::uint32_t m_Column = 0;
    double m_LimitSquared;
    tVector3f m_Viewpoint;
    double m_FacingThreshold;
};
