/*
 * Walks the cells of a grid row by row, has the grid triangulate each cell when its turn comes,
 * and hands out the resulting triangles one at a time. Advance fills the two record slots from the
 * next cell that yields a triangle; Next first serves a waiting second triangle and only then
 * advances. The current pointer refers to these slots, so a caller that keeps a triangle past Next
 * must copy it. A null pointer marks the end.
 */
#include "appkernel/core/grid/cgridtriiterator.h"

#include "appkernel/core/grid/cvertexgrid.h"

cGridTriIterator::cGridTriIterator(const cVertexGrid* grid, double limitSquared, const tVector3f& viewpoint,
                                   double facingThreshold)
    : m_Grid(grid), m_LimitSquared(limitSquared), m_Viewpoint(viewpoint), m_FacingThreshold(facingThreshold)
{
    cGridTriIterator::Reset();
}

bool cGridTriIterator::HasTriangles() const
{
    const std::uint64_t s = m_Grid->GetStep();
    return m_Grid->GetColumns() >= 2 * s && m_Grid->GetRows() >= 2 * s;
}

unsigned cGridTriIterator::GetCount() const
{
    if (!HasTriangles())
        return 0;
    const std::uint64_t s = m_Grid->GetStep();
    const std::uint64_t columns = m_Grid->GetColumns(), rows = m_Grid->GetRows();
    // An upper bound of two triangles for each cell, since gaps, long edges and turned triangles
    // give fewer: 5 columns by 4 rows at step 1 give 8 * 3 = 24.
    return static_cast<unsigned>((2 * columns - 2) * (rows - 1) / (s * s));
}

void cGridTriIterator::Reset()
{
    m_Row = m_Column = 0;
    m_SecondPending = 0;
    m_Current = nullptr;
    if (HasTriangles())
        Advance();
}

void cGridTriIterator::Next()
{
    if (m_SecondPending)
    {
        m_SecondPending = 0;
        m_Current = &m_Second;
        return;
    }
    Advance();
}

bool cGridTriIterator::Faces(const cMeshTriangle& t) const
{
    const float sx = t.corners[0]->x + t.corners[1]->x + t.corners[2]->x;
    const float sy = t.corners[0]->y + t.corners[1]->y + t.corners[2]->y;
    const float sz = t.corners[0]->z + t.corners[1]->z + t.corners[2]->z;
    // The direction is taken from the triangle's centroid; with a threshold of 0.5 the normal must
    // lie within 60 degrees of it.
    tVector3d toViewpoint(m_Viewpoint.x - sx / 3.0, m_Viewpoint.y - sy / 3.0, m_Viewpoint.z - sz / 3.0);
    toViewpoint.Normalize();
    return toViewpoint.Dot(tVector3d(t.normal)) > m_FacingThreshold;
}

void cGridTriIterator::Advance()
{
    const std::uint64_t s = m_Grid->GetStep();
    const std::uint64_t columns = m_Grid->GetColumns(), rows = m_Grid->GetRows();
    cMeshTriangle cell[2];
    while (m_Row + s < rows)
    {
        const unsigned n = m_Grid->TriangulateCell(m_Column, m_Row, std::uint32_t(s), m_LimitSquared, cell);
        // The place moves on before the triangles are judged, so each continue below goes to the
        // next cell.
        if (m_Column + 2 * s < columns)
            m_Column += std::uint32_t(s);
        else
        {
            m_Column = 0;
            m_Row += std::uint32_t(s);
        }
        if (n == 0)
            continue;
        m_First = cell[0];
        m_Current = &m_First;
        m_SecondPending = n == 2;
        if (n == 2)
            m_Second = cell[1];
        if (m_FacingThreshold > FLT_EPSILON)
        {
            if (!Faces(m_First))
            {
                if (n == 1)
                    continue;
                m_Current = &m_Second;
                m_SecondPending = 0;
                if (!Faces(m_Second))
                    continue;
            }
            else if (n == 2 && !Faces(m_Second))
                m_SecondPending = 0;
        }
        return;
    }
    m_Current = nullptr;
    m_SecondPending = 0;
}
