#pragma once
// Operations on the polylines of the geometry core (tPolyline, tFramePolyline and their
// collections) that the section, boundary and curve code share. A polyline has no closed flag: a
// closed chain repeats its first vertex at its end, and IsClosed asks with a tolerance.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "appkernel/core/records/tframepolyline.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "appkernel/core/records/tvertex.h"
#include "appkernel/core/system/zyldorassert.h"

// No vertices, an empty box not marked valid, word 0; tag, active and points-only flags stay.
template <typename TVertex>
void ClearPolyline(tPolyline<TVertex>& p)
{
    p.vertices.clear();
    p.box.Reset();
    p.boxValid = 0;
    p.word = 0;
}

// As ClearPolyline, and the tag back to -1 and the active flag to 0.
template <typename TVertex>
void ResetPolyline(tPolyline<TVertex>& p)
{
    ClearPolyline(p);
    p.index = -1;
    p.active = 0;
}

// The frame polyline's clear also forgets the frame.
template <typename TVertex>
void ClearFramePolyline(tFramePolyline<TVertex>& p)
{
    ClearPolyline(p);
    p.ResetFrame();
}

// The polyline must not be empty (asserted).
template <typename TVertex>
TVertex& GetLastVertex(tPolyline<TVertex>& p)
{
    ZYLDOR_ASSERT(!p.vertices.empty());
    return p.vertices.back();
}
template <typename TVertex>
const TVertex& GetLastVertex(const tPolyline<TVertex>& p)
{
    return p.vertices.back();
}

// Appends a new record at the point (narrowed or widened to the record's precision).
template <typename TVertex>
TVertex& AddPoint(tPolyline<TVertex>& p, const tVector3d& point)
{
    p.boxValid = 0;
    p.vertices.emplace_back(point);
    return p.vertices.back();
}
template <typename TVertex>
TVertex& AddFloatPoint(tPolyline<TVertex>& p, const tVector3f& point)
{
    p.boxValid = 0;
    p.vertices.emplace_back(point);
    return p.vertices.back();
}

// A new record at the point before vertex i; appended when i is not below the count.
template <typename TVertex>
TVertex& InsertPoint(tPolyline<TVertex>& p, std::uint32_t i, const tVector3f& point)
{
    p.boxValid = 0;
    if (i >= p.vertices.size())
    {
        p.vertices.emplace_back(point);
        return p.vertices.back();
    }
    return *p.vertices.insert(p.vertices.begin() + i, TVertex(point));
}

// The record in the other precision: position, flags, normal, index word and colour carried over;
// deviation not computed.
template <typename TOut, typename TIn>
tVertex<TOut> ConvertVertexRecord(const tVertex<TIn>& s)
{
    tVertex<TOut> v(static_cast<TOut>(s.x), static_cast<TOut>(s.y), static_cast<TOut>(s.z));
    v.flags = s.flags;
    v.nx = static_cast<TOut>(s.nx);
    v.ny = static_cast<TOut>(s.ny);
    v.nz = static_cast<TOut>(s.nz);
    v.index = s.index;
    v.red = s.red;
    v.green = s.green;
    v.blue = s.blue;
    v.alpha = s.alpha;
    return v;
}

// Clears the polyline, then one record per source record, converted as ConvertVertexRecord does.
void FromFloatVertices(tPolyline<tVertex<double>>& p, const std::vector<tVertex<float>>& source);
void ToFloatVertices(tPolyline<tVertex<float>>& p, const std::vector<tVertex<double>>& source);

// Sum of the segment lengths, in double; 0 for fewer than two vertices.
template <typename TVertex>
double GetLength(const tPolyline<TVertex>& p)
{
    double length = 0.0;
    for (std::size_t i = 1; i < p.vertices.size(); ++i)
    {
        const tVector3d a(p.vertices[i - 1].GetPosition());
        const tVector3d b(p.vertices[i].GetPosition());
        length += b.Subtract(a).Length();
    }
    return length;
}

// First and last vertex within the tolerance (squared distances compared); false when empty.
template <typename TVertex>
bool IsClosed(const tPolyline<TVertex>& p, double tolerance)
{
    if (p.vertices.empty())
        return false;
    const tVector3d a(p.vertices.front().GetPosition());
    const tVector3d b(p.vertices.back().GetPosition());
    return b.Subtract(a).LengthSquared() <= tolerance * tolerance;
}

// Removes vertex i (nothing for an index past the end) and marks the box stale.
template <typename TVertex>
void RemoveVertex(tPolyline<TVertex>& p, std::uint32_t i)
{
    if (i >= p.vertices.size())
        return;
    p.vertices.erase(p.vertices.begin() + i);
    p.boxValid = 0;
}

// A polyline closed within 1e-5 (last vertex repeating the first) restarted at vertex k: the
// duplicate is dropped, the ring turned so that old vertex k comes first, and the new first vertex
// repeated at the end. Nothing for k = 0, k past the ring, or a polyline that is not closed.
template <typename TVertex>
void RotateClosed(tPolyline<TVertex>& p, std::uint32_t k)
{
    if (k == 0 || p.vertices.size() < 2 || k >= p.vertices.size() - 1 || !IsClosed(p, 1e-5))
        return;
    p.vertices.pop_back();
    std::rotate(p.vertices.begin(), p.vertices.begin() + k, p.vertices.end());
    p.vertices.push_back(p.vertices.front());
    p.boxValid = 0;
}

// Recomputes the box now, whatever the valid flag says; the flag becomes the box's validity.
template <typename TVertex>
const typename tPolyline<TVertex>::tBox& UpdateBoundingBox(tPolyline<TVertex>& p)
{
    p.boxValid = 0;
    return p.GetBoundingBox();
}

// Vertex i in the frame's plane coordinates: position R^T (p - t), normal R^T n; the rest as stored.
tVertex<float> GetLocalVertex(const tFramePolyline<tVertex<float>>& p, std::uint32_t i);

// Index of the strictly longest polyline (the first of equally long ones); -1 when the collection
// is empty or every polyline has length 0.
template <typename TPolyline, typename TStore>
int GetLongestIndex(const tGeomCollection<TPolyline, TStore>& c)
{
    int best = -1;
    double bestLength = 0.0;
    for (std::uint32_t i = 0; i < c.GetSize(); ++i)
    {
        const double length = GetLength(c[i]);
        if (length > bestLength)
        {
            bestLength = length;
            best = static_cast<int>(i);
        }
    }
    return best;
}
