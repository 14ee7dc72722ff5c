#pragma once
// Small fixtures of the shape tests: parametric grid meshes with coloured regions, and checks of
// rigid frames.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"

namespace shapetest
{
// A (cols x rows)-cell grid through point(i, j), i in 0..cols, j in 0..rows, two triangles a cell,
// each triangle given region(cell column, cell row); finished with normals and neighbour links.
inline void BuildGridMesh(cMesh& mesh, unsigned cols, unsigned rows,
                          const std::function<tVector3d(unsigned, unsigned)>& point,
                          const std::function<std::uint32_t(unsigned, unsigned)>& region)
{
    for (unsigned j = 0; j <= rows; ++j)
        for (unsigned i = 0; i <= cols; ++i)
        {
            const tVector3d p = point(i, j);
            mesh.AddVertex(p.x, p.y, p.z, false, 1e-5f);
        }
    auto at = [cols](unsigned i, unsigned j) { return j * (cols + 1) + i; };
    for (unsigned j = 0; j < rows; ++j)
        for (unsigned i = 0; i < cols; ++i)
        {
            mesh.AddTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1))->SetRegion(region(i, j));
            mesh.AddTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1))->SetRegion(region(i, j));
        }
    mesh.FinishMesh(true);
}

// The rotation is orthonormal and right-handed.
inline void ExpectRigid(const tMatrix34d& m)
{
    const tVector3d x = m.GetAxisX(), y = m.GetAxisY(), z = m.GetAxisZ();
    EXPECT_NEAR(x.Length(), 1.0, 1e-12);
    EXPECT_NEAR(y.Length(), 1.0, 1e-12);
    EXPECT_NEAR(x.Dot(y), 0.0, 1e-12);
    EXPECT_NEAR(m.Determinant(), 1.0, 1e-12);
    EXPECT_NEAR(z.Length(), 1.0, 1e-12);
}

inline void ExpectNear(const tVector3d& a, const tVector3d& b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

inline tVector3d WorldAxis(int a) { return tVector3d(a == 0, a == 1, a == 2); }
} // namespace shapetest
