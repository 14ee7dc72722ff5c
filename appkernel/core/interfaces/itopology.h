#pragma once

#include <deque>
#include <vector>

#include "appkernel/core/containers/tarray.h"
#include "appkernel/core/interfaces/ibase.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"

class IPointsIterator;
class ITriIterator;

// Neighbourhood questions asked of a triangulated point set (a mesh or a structured grid).
class ITopology : public virtual IBase
{
public:
    // {020E9F99-ACAF-48DC-92F8-A6AB65FDD460}
    static constexpr GUID ClassId = {0x020e9f99, 0xacaf, 0x48dc, {0x92, 0xf8, 0xa6, 0xab, 0x65, 0xfd, 0xd4, 0x60}};

    ~ITopology() override = default;

    virtual void InvalidateTopology() { topologyValid = 0; }
    virtual bool IsTopologyValid() const { return topologyValid != 0; }

    // The vertices within the given number of rings around a vertex.
    virtual unsigned GetNeighbours(unsigned vertex, unsigned char rings, tArray<tVertex<float>*>& out) = 0;
    virtual unsigned GetNeighbours(tVertex<float>* vertex, unsigned char rings, tArray<tVertex<float>*>& out) = 0;
    virtual unsigned GetBoundaryVertices(std::deque<tVertex<float>*>& out) = 0;
    virtual unsigned GetBoundaryPolylines(std::vector<tPolyline<tVertex<float>>>& out, bool selectedOnly) = 0;
    // With no bit given a free vertex flag bit is used; the collected vertices keep it.
    virtual unsigned CollectConnectedVertices(tVertex<float>* start, tArray<tVertex<float>*>& out,
                                              const unsigned* bit) = 0;
    virtual unsigned CollectConnectedVertices(unsigned start, tArray<tVertex<float>*>& out, const unsigned* bit) = 0;
    virtual unsigned MarkConnectedVertices(tVertex<float>* start, unsigned bit, bool clearFirst) = 0;
    virtual unsigned MarkConnectedVertices(unsigned start, unsigned bit, bool clearFirst) = 0;
    // Area of the triangles whose corners are all listed; stops once the sum exceeds the limit.
    virtual double ComputeArea(const tArray<tVertex<float>*>& vertices, const double* limit) = 0;
    // Recomputes the vertex normals from the stored face normals.
    virtual bool UpdateTopology() = 0;
    virtual void CreateTriIterator(ITriIterator*& out) = 0;
    virtual void CreatePointIterator(IPointsIterator*& out) = 0;

protected:
    unsigned char topologyValid = 0;
};
