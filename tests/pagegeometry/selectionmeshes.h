#pragma once
// Meshes and views for the selection tests: grids built from a profile in the x-z plane (so a
// crease or a bend runs along y), and a CPU-drawn triangle-number image of a mesh on a view.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "appkernel/core/math/meshquerygeometry.h"
#include "appkernel/core/mesh/cmesh.h"
#include "pagegeometry/selection/imageselection.h"
#include "tests/support/meshbuilders.h"

// Columns of quads follow the profile points (x, z); rows run along y from 0 to rows. Triangles
// of quad (i, j) are 2 (j columns + i) (lower) and 2 (j columns + i) + 1, counter-clockwise from +z.
inline std::unique_ptr<cMesh> MakeProfileGrid(const std::vector<std::array<double, 2>>& profile, unsigned rows)
{
    auto mesh = std::make_unique<cMesh>();
    const unsigned columns = unsigned(profile.size()) - 1;
    for (unsigned j = 0; j <= rows; ++j)
        for (const auto& p : profile)
            mesh->AddVertex(float(p[0]), float(j), float(p[1]), false, -1.0f);
    meshtest::AddGridTriangles(*mesh, 0, columns, rows);
    mesh->FinishMesh(true);
    return mesh;
}

inline std::unique_ptr<cMesh> MakeFlatGrid(unsigned columns, unsigned rows)
{
    std::vector<std::array<double, 2>> profile;
    for (unsigned i = 0; i <= columns; ++i)
        profile.push_back({double(i), 0.0});
    return MakeProfileGrid(profile, rows);
}

// The profile turns by the given angle (degrees, towards +z) after each listed point.
inline std::vector<std::array<double, 2>> BentProfile(unsigned columns,
                                                      const std::vector<std::pair<unsigned, double>>& turns)
{
    std::vector<std::array<double, 2>> profile{{0.0, 0.0}};
    double heading = 0.0;
    for (unsigned i = 0; i < columns; ++i)
    {
        for (const auto& [at, degrees] : turns)
            if (at == i)
                heading += degrees * std::numbers::pi / 180.0;
        const auto& last = profile.back();
        profile.push_back({last[0] + std::cos(heading), last[1] + std::sin(heading)});
    }
    return profile;
}

// A view looking down -z at the plane z = 0 with `pixels` pixels per unit, y downwards, the world
// point (0, height / pixels) at pixel (0, 0): the front faces of the grids face it.
inline cZDWTransformation TopView(double pixels, std::int32_t height)
{
    tMatrix34d r;
    r.At(1, 1) = -1.0;
    r.At(2, 2) = -1.0;
    r.SetTranslation(0.0, double(height), 0.0);
    cZDWTransformation view;
    view.Set(r, pixels);
    return view;
}

// The triangle-number image drawn on the CPU: each pixel holds 1 + the index of the first visible
// triangle whose projection contains the pixel's point, else 0.
struct stCpuPickImage
{
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> bytes;

    stCpuPickImage(const cMesh& mesh, const cZDWTransformation& view, std::int32_t w, std::int32_t h)
        : width(w), height(h), bytes(std::size_t(w) * h * 3, 0)
    {
        tMatrix34d m;
        view.GetMatrix(m);
        const double s = view.GetScale();
        for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
        {
            const cMeshTriangle& tri = *mesh.GetTriangle(t);
            if (!tri.IsVisible())
                continue;
            tVector3d q[3];
            for (int k = 0; k < 3; ++k)
                q[k] = m.TransformPoint(tVector3d(tri.corners[k]->GetPosition()) * s);
            for (std::int32_t y = 0; y < h; ++y)
                for (std::int32_t x = 0; x < w; ++x)
                {
                    double u = 0, v = 0;
                    if (Id(x, y) == 0 &&
                        PointInTriangle2D(x, y, q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, u, v, 1e-9))
                        SetId(x, y, t + 1);
                }
        }
    }
    std::uint32_t Id(std::int32_t x, std::int32_t y) const
    {
        const std::uint8_t* p = &bytes[(std::size_t(y) * width + x) * 3];
        return PickIdFromColour(p[2], p[1], p[0]);
    }
    void SetId(std::int32_t x, std::int32_t y, std::uint32_t id)
    {
        std::uint8_t* p = &bytes[(std::size_t(y) * width + x) * 3];
        p[0] = std::uint8_t(id >> 16), p[1] = std::uint8_t(id >> 8), p[2] = std::uint8_t(id);
    }
    stPickPixels Pixels() const { return {bytes.data(), width, height, width * 3}; }
};

inline std::vector<unsigned> SelectedTriangles(const cMesh& mesh)
{
    std::vector<unsigned> out;
    for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
        if (mesh.GetTriangle(t)->IsSelected())
            out.push_back(t);
    return out;
}
