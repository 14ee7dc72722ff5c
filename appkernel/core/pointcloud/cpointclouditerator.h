#pragma once

#include "appkernel/core/interfaces/ipointsiterator.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tvertex.h"

class cPointCloud;

// Iterator over the records of a point set that are not deleted; positions are reported mapped by
// the iterator's own transformation (identity unless the creator gives one).
class cPointCloudIterator : public IPointsIterator
{
public:
    explicit cPointCloudIterator(cPointCloud* points, const tMatrix34d* transform = nullptr);

    unsigned GetCount() const override;
    bool HasPoints() const override { return GetCount() != 0; }
    void First() override;
    bool AtEnd() const override { return m_Index >= m_Count; }
    void Next() override;
    const tVertex<float>* Current() const override;
    tVertex<float>* Current() override;
    double* GetPosition(double out[3]) const override;

private:
    void SkipDeleted();

    cPointCloud* m_Points;
    tMatrix34d m_Transform;
    unsigned m_Index = 0;
    unsigned m_Count = 0;
};
