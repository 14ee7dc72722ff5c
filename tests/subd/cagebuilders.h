#pragma once
// Cages for the SubD tests and benchmarks, built face by face through AddVertex and AddFace, and
// the concrete surface class they live in (no display factory).

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "subd/model/stcsubdsurface.h"

class cTestSubDSurface : public ST_CSubDSurface
{
public:
    std::unique_ptr<ST_CSubDSurface> CreateEmptyLike() const override { return std::make_unique<cTestSubDSurface>(); }
    std::unique_ptr<ISubDFaceDisplay> CreateFaceDisplay(const cImageMem&, std::uint32_t,
                                                        tPolylineCollection<tPolyline<tVertex<float>>>&) override
    {
        return nullptr;
    }
};

inline cSubDVertex* AddPoint(ST_CSubDSurface& s, float x, float y, float z)
{
    return s.AddVertex(tVertex<float>(x, y, z), false, 0.0f);
}

inline cSubDFace* AddFace(ST_CSubDSurface& s, const std::vector<cSubDVertex*>& v, int a, int b, int c, int d)
{
    return s.AddFace(v[a], v[b], v[c], v[d]);
}

// The unit-free cube [-1, 1]^3, faces oriented outwards; answers the vertices in bit order
// (bit 0 = x, bit 1 = y, bit 2 = z set means +1).
inline std::vector<cSubDVertex*> BuildCube(ST_CSubDSurface& s)
{
    std::vector<cSubDVertex*> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(AddPoint(s, i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f));
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads)
        AddFace(s, v, q[0], q[1], q[2], q[3]);
    return v;
}

// An open nx by ny grid of unit quads in the z = 0 plane; vertex (i, j) is entry j * (nx + 1) + i.
// The faces (i, j) listed in missing are left out; the vertices no face then uses are removed and
// their entries are null.
inline std::vector<cSubDVertex*> BuildGrid(ST_CSubDSurface& s, int nx, int ny,
                                           const std::vector<std::pair<int, int>>& missing = {})
{
    std::vector<cSubDVertex*> v;
    v.reserve(std::size_t(nx + 1) * (ny + 1));
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            v.push_back(AddPoint(s, float(i), float(j), 0.0f));
    const int w = nx + 1;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            if (std::find(missing.begin(), missing.end(), std::make_pair(i, j)) == missing.end())
                AddFace(s, v, j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i);
    if (!missing.empty())
    {
        s.RemoveOrphans();
        for (cSubDVertex*& p : v)
            p = s.GetVertices().Contains(p) ? p : nullptr;
    }
    return v;
}

// n quads around a centre vertex (entry 0; made at the origin unless given): face i is
// (centre, E_i, F_i, E_i+1), the E_i on the unit circle, the F_i between them further out.
// Closed: the fan goes all the way round (the centre is interior with valence n); open: its n
// faces cover the angle `turn` from `start` (a boundary fan).
inline std::vector<cSubDVertex*> BuildFan(ST_CSubDSurface& s, int n, bool closed, cSubDVertex* centre = nullptr,
                                          float start = 0.0f, float turn = std::numbers::pi_v<float>)
{
    std::vector<cSubDVertex*> v{centre ? centre : AddPoint(s, 0.0f, 0.0f, 0.0f)};
    const int spokes = closed ? n : n + 1;
    const float step = closed ? 2.0f * std::numbers::pi_v<float> / float(n) : turn / float(n);
    std::vector<cSubDVertex*> e, f;
    for (int i = 0; i < spokes; ++i)
        e.push_back(AddPoint(s, std::cos(start + i * step), std::sin(start + i * step), 0.0f));
    for (int i = 0; i < n; ++i)
        f.push_back(
            AddPoint(s, 2.0f * std::cos(start + (i + 0.5f) * step), 2.0f * std::sin(start + (i + 0.5f) * step), 0.0f));
    for (int i = 0; i < n; ++i)
        s.AddFace(v[0], e[i], f[i], e[(i + 1) % spokes]);
    v.insert(v.end(), e.begin(), e.end());
    v.insert(v.end(), f.begin(), f.end());
    return v;
}

// The plane x = 0 as a symmetry plane.
inline cPlane PlaneX0()
{
    cPlane plane;
    plane.Set(tVector3d(0.0, 0.0, 0.0), tVector3d(1.0, 0.0, 0.0), tVector3d(0.0, 1.0, 0.0), 1.0, 1.0);
    return plane;
}

// The half x <= 0 of the cube [-1, 1]^3, open on the plane x = 0 whose four vertices carry the
// on-plane flag; vertices in the cube's bit order with bit 0 meaning x = 0.
inline std::vector<cSubDVertex*> BuildHalfCube(ST_CSubDSurface& s)
{
    std::vector<cSubDVertex*> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(AddPoint(s, i & 1 ? 0.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f));
    for (int i = 1; i < 8; i += 2)
        v[i]->SetOnSymmetryPlane();
    const int quads[5][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}};
    for (const auto& q : quads)
        AddFace(s, v, q[0], q[1], q[2], q[3]);
    return v;
}

// A closed nx by ny grid on a torus (every vertex regular); vertex (i, j) is entry j * nx + i.
inline std::vector<cSubDVertex*> BuildTorus(ST_CSubDSurface& s, int nx, int ny)
{
    std::vector<cSubDVertex*> v;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
        {
            const float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(nx);
            const float b = 2.0f * std::numbers::pi_v<float> * float(j) / float(ny);
            const float r = 3.0f + std::cos(b);
            v.push_back(AddPoint(s, r * std::cos(a), r * std::sin(a), std::sin(b)));
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            s.AddFace(v[j * nx + i], v[j * nx + (i + 1) % nx], v[((j + 1) % ny) * nx + (i + 1) % nx],
                      v[((j + 1) % ny) * nx + i]);
    return v;
}

// The cube [-1, 1]^3 with each face cut into n by n quads, oriented as BuildCube: its eight
// corners have valence 3, every other vertex valence 4.
inline void BuildRefinedCube(ST_CSubDSurface& s, int n)
{
    std::map<std::array<int, 3>, cSubDVertex*> lattice;
    const auto vertexAt = [&](const std::array<int, 3>& k) {
        auto [it, inserted] = lattice.try_emplace(k, nullptr);
        if (inserted)
            it->second = AddPoint(s, 2.0f * float(k[0]) / float(n) - 1.0f, 2.0f * float(k[1]) / float(n) - 1.0f,
                                  2.0f * float(k[2]) / float(n) - 1.0f);
        return it->second;
    };
    // Corner b of the cube in bit order, as lattice coordinates.
    const auto corner = [n](int b) { return std::array<int, 3>{b & 1 ? n : 0, b & 2 ? n : 0, b & 4 ? n : 0}; };
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads)
    {
        const std::array<int, 3> a = corner(q[0]), b = corner(q[1]), d = corner(q[3]);
        const auto at = [&](int i, int j) {
            std::array<int, 3> k{};
            for (int c = 0; c < 3; ++c)
                k[c] = a[c] + (b[c] - a[c]) * i / n + (d[c] - a[c]) * j / n;
            return vertexAt(k);
        };
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                s.AddFace(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    }
}
