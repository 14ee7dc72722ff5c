#pragma once

#include <cstdint>

#include "appkernel/core/interfaces/ipointsiterator.h"
#include "appkernel/core/math/tmatrix34d.h"

class cVertexGrid;

// The defined points of every step-th column and row of a grid, column by column; positions are
// reported mapped by the grid's scanner frame.
class cGridPointCloudIterator : public IPointsIterator
{
public:
    explicit cGridPointCloudIterator(cVertexGrid* grid);

    // All points of the grid, not only those visited.
    unsigned GetCount() const override;
    bool HasPoints() const override { return GetCount() != 0; }
    void First() override;
    bool AtEnd() const override { return m_Column >= m_ColumnLimit; }
    void Next() override;
    const tVertex<float>* Current() const override;
    tVertex<float>* Current() override;
    double* GetPosition(double out[3]) const override;

private:
    // From the current place on, the first defined point in walking order.
    void SeekDefined();

    cVertexGrid* m_Grid;
    std::uint32_t m_Column = 0;
    std::uint32_t m_Row = 0;
    std::uint32_t m_ColumnLimit = 0;
    std::uint32_t m_RowLimit = 0;
    tMatrix34d m_Frame;
};
