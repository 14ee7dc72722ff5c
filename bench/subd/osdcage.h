/*
 * Flattens a cage into plain arrays, lets OpenSubdiv refine their topology, and then carries the
 * positions through the levels into one buffer. The arrays are a snapshot taken at construction,
 * so later edits of the cage do not reach them. Refining handles connectivity alone, and
 * interpolation can be repeated on the same refiner. That refiner must come from the same arrays,
 * because its vertex counts set the layout of the output.
 */
#pragma once
// A SubD cage handed to OpenSubdiv, the peer of the SubD benchmarks: the cage as face-vertex
// lists, its uniform Catmull-Clark refinement to a level (edge-and-corner boundary rule) and the
// interpolation of the positions through every level.

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include "subd/model/stcsubdsurface.h"

namespace osdpeer
{
namespace Far = OpenSubdiv::Far;
namespace Sdc = OpenSubdiv::Sdc;

// Clear and AddWithWeight are the two operations PrimvarRefiner requires of a value type: it
// clears each target point and then adds up its weighted sources.
struct stOsdPoint
{
    void Clear(void* = nullptr) { x = y = z = 0.0f; }
    void AddWithWeight(const stOsdPoint& p, float w)
    {
        x += w * p.x;
        y += w * p.y;
        z += w * p.z;
    }
    float x, y, z;
};

// The cage as OpenSubdiv's face-vertex lists.
struct stCageArrays
{
    explicit stCageArrays(ST_CSubDSurface& s)
    {
        std::unordered_map<const cSubDVertex*, int> index;
        for (cSubDVertex& v : s.GetVertices())
        {
            // The index is the size before the push, so it is the slot this vertex is about to
            // take in points.
            index.emplace(&v, int(points.size()));
            points.push_back({v.m_point.x, v.m_point.y, v.m_point.z});
        }
        for (cSubDFace& f : s.GetFaces())
        {
            // Each face is entered as a quad, so GetCorners must yield exactly four vertices or
            // the lists fall out of step. A corner that is not among the cage's vertices makes
            // at() throw.
            counts.push_back(4);
            for (const cSubDVertex* c : f.GetCorners())
                corners.push_back(index.at(c));
        }
    }
    std::unique_ptr<Far::TopologyRefiner> Refine(int levels) const
    {
        using tFactory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
        // The descriptor only points into counts and corners, which must stay unchanged until
        // Create has built the refiner.
        Far::TopologyDescriptor d;
        d.numVertices = int(points.size());
        d.numFaces = int(counts.size());
        d.numVertsPerFace = counts.data();
        d.vertIndicesPerFace = corners.data();
        Sdc::Options options;
        options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_AND_CORNER);
        std::unique_ptr<Far::TopologyRefiner> refiner(
            tFactory::Create(d, tFactory::Options(Sdc::SCHEME_CATMARK, options)));
        refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(levels));
        return refiner;
    }
    void Interpolate(const Far::TopologyRefiner& refiner, std::vector<stOsdPoint>& out) const
    {
        // The total includes level 0, whose positions are copied to the front. For a single quad
        // refined once, that is 4 + 9 = 13 points, with level 1 starting at index 4.
        out.resize(std::size_t(refiner.GetNumVerticesTotal()));
        std::copy(points.begin(), points.end(), out.begin());
        Far::PrimvarRefiner primvar(refiner);
        stOsdPoint* source = out.data();
        for (int level = 1; level <= refiner.GetMaxLevel(); ++level)
        {
            // Each level sits directly behind the one before it, so the target starts after the
            // source level's vertices. The buffer must not be resized inside this loop, as both
            // pointers refer into it.
            stOsdPoint* target = source + refiner.GetLevel(level - 1).GetNumVertices();
            primvar.Interpolate(level, source, target);
            source = target;
        }
    }

    std::vector<stOsdPoint> points;
    std::vector<int> counts;
    std::vector<Far::Index> corners;
};
} // namespace osdpeer
