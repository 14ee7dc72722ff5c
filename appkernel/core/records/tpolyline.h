#pragma once

#include <cstdint>
#include <vector>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/records/tvertex.h"

// An ordered run of vertex records with a cached bounding box (in the polyline's own coordinates).
template <typename TVertex>
class tPolyline
{
public:
    using tPoint = typename TVertex::tPoint;
    using tBox = tAlignedBBox<decltype(tPoint::x)>;

    tPolyline() = default;
    tPolyline(const tPolyline& other) { *this = other; }
    virtual ~tPolyline() = default;

    tPolyline& operator=(const tPolyline& other)
    {
        if (this != &other)
            vertices = other.vertices;
        index = other.index;
        active = other.active;
        flag = other.flag;
        box = other.box;
        boxValid = other.boxValid;
        word = other.word;
        return *this;
    }

    // Appends a fresh record at the point; the address stays valid until the vertices change.
    TVertex* AddPoint3f(const tVector3f& p)
    {
        boxValid = 0;
        vertices.emplace_back(p);
        return &vertices.back();
    }
    TVertex* AddVertex(const TVertex& v)
    {
        boxValid = 0;
        vertices.push_back(v);
        return &vertices.back();
    }

    std::uint64_t GetCount() const { return vertices.size(); }
    TVertex* operator[](std::uint32_t i) { return &vertices[i]; }
    const TVertex* operator[](std::uint32_t i) const { return &vertices[i]; }

    // Recomputes the box from all vertices when it is not current.
    const tBox& GetBoundingBox()
    {
        if (!boxValid)
        {
            box.Reset();
            for (const TVertex& v : vertices)
                box.AddPoint(v.GetPosition());
            boxValid = box.IsValid() ? 1 : 0;
        }
        return box;
    }

    std::vector<TVertex> vertices;
    tBox box;
    std::int32_t index = -1;
    std::uint8_t active = 1;
    std::uint8_t boxValid = 0;
    std::int32_t word = 0;
    std::uint8_t flag = 0;
};
