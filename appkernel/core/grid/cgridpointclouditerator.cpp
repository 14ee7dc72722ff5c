/*
 * Walks a grid column by column at the grid's step, stopping only at vertices that are not
 * invalid. First and Next choose a candidate cell, and SeekDefined moves it forward to the next
 * valid one or to the end. GetPosition passes the current vertex through the frame stored at
 * construction.
 */
#include "appkernel/core/grid/cgridpointclouditerator.h"

#include "appkernel/core/grid/cvertexgrid.h"

cGridPointCloudIterator::cGridPointCloudIterator(cVertexGrid* grid) : m_Grid(grid)
{
    if (grid)
        m_Frame = grid->GetScannerFrame();
    cGridPointCloudIterator::First();
}

unsigned cGridPointCloudIterator::GetCount() const { return m_Grid ? m_Grid->GetVertexCount() : 0; }

void cGridPointCloudIterator::First()
{
    m_Column = m_Row = 0;
    m_ColumnLimit = m_Grid ? m_Grid->GetColumns() : 0;
    m_RowLimit = m_Grid ? m_Grid->GetRows() : 0;
    SeekDefined();
}

void cGridPointCloudIterator::SeekDefined()
{
    // 64 bits wide, so adding the step to a 32-bit row or column cannot wrap past the limit.
    const std::uint64_t step = m_Grid ? m_Grid->GetStep() : 1;
    while (m_Column < m_ColumnLimit)
    {
        for (std::uint64_t row = m_Row; row < m_RowLimit; row += step)
            if (!m_Grid->GetGridVertex(m_Column, std::uint32_t(row))->IsInvalid())
            {
                m_Row = std::uint32_t(row);
                return;
            }
        // Only the first column searched starts mid-way; with step 3 and 10 rows, later ones test
        // 0, 3, 6, 9.
        m_Row = 0;
        if (m_Column + step >= m_ColumnLimit)
        {
            m_Column = m_ColumnLimit;
            return;
        }
        m_Column = std::uint32_t(m_Column + step);
    }
}

void cGridPointCloudIterator::Next()
{
    if (AtEnd())
        return;
    const std::uint64_t step = m_Grid->GetStep();
    if (m_Row + step >= m_RowLimit)
    {
        m_Row = 0;
        if (m_Column + step >= m_ColumnLimit)
        {
            m_Column = m_ColumnLimit;
            return;
        }
        m_Column = std::uint32_t(m_Column + step);
    }
    else
        m_Row = std::uint32_t(m_Row + step);
    SeekDefined();
}

const tVertex<float>* cGridPointCloudIterator::Current() const
{
    return AtEnd() ? nullptr : m_Grid->GetGridVertex(m_Column, m_Row);
}

tVertex<float>* cGridPointCloudIterator::Current()
{
    return AtEnd() ? nullptr : m_Grid->GetGridVertex(m_Column, m_Row);
}

double* cGridPointCloudIterator::GetPosition(double out[3]) const
{
    const tVertex<float>* v = Current();
    // At the end, out keeps its old values and is still returned.
    if (!v)
        return out;
    const tVector3f p = m_Frame.TransformPoint(tVector3f(v->x, v->y, v->z));
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    return out;
}
