/*
 * Walks the records of a point set by index, steps over deleted ones and maps each position by the
 * iterator's own transformation; the record count is taken in First, so records appended later are
 * reached after the next First.
 */
#include "appkernel/core/pointcloud/cpointclouditerator.h"

#include "appkernel/core/pointcloud/cpointcloud.h"

cPointCloudIterator::cPointCloudIterator(cPointCloud* points, const tMatrix34d* transform) : m_Points(points)
{
    if (transform)
        m_Transform = *transform;
    cPointCloudIterator::First();
}

unsigned cPointCloudIterator::GetCount() const { return m_Points ? m_Points->GetVertexCount() : 0; }

void cPointCloudIterator::First()
{
    m_Count = GetCount();
    m_Index = 0;
    SkipDeleted();
}

void cPointCloudIterator::Next()
{
    ++m_Index;
    SkipDeleted();
}

void cPointCloudIterator::SkipDeleted()
{
    // Testing the bound first keeps GetVertex within the records and, as the count is 0 without a
    // point set, off a null pointer.
    while (m_Index < m_Count && m_Points->GetVertex(m_Index)->IsInvalid())
        ++m_Index;
}

const tVertex<float>* cPointCloudIterator::Current() const { return m_Points->GetVertex(m_Index); }

tVertex<float>* cPointCloudIterator::Current() { return m_Points->GetVertex(m_Index); }

double* cPointCloudIterator::GetPosition(double out[3]) const
{
    const tVector3f p = m_Transform.TransformPoint(Current()->GetPosition());
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    return out;
}
