// A body's edges carry the faces beside them, and a view draws them as strips at those faces'
// depth: behind whatever lies just in front of the faces, at every tilt.
#include "platform/host/geometry/bodies/bodydisplaymesh.h"
#include "platform/host/geometry/display/edgestrips.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace
{
TopoDS_Shape Meshed(const TopoDS_Shape& shape)
{
    BRepMesh_IncrementalMesh(shape, 1e-5, false, 0.1);
    return shape;
}

double Dot(const float* a, const std::array<double, 3>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Model metres to eye pixels: 4000 pixels a metre, turned about x by the tilt (a face along z
// seen face-on at 0 and edge-on at 90 degrees).
std::array<double, 16> TiltedView(double degrees)
{
    const double a = degrees * std::numbers::pi / 180, s = 4000;
    return {s, 0, 0, 0, 0, s * std::cos(a), s * std::sin(a), 0, 0, -s * std::sin(a), s * std::cos(a), 0, 0, 0, 0, 1};
}
} // namespace

// Each edge of a closed solid bounds two faces; at each point their normals are outward and the
// inward directions lie along the faces, square to the edge, into them.
TEST(EdgeStrips, SolidEdgesKnowTheirFacesNormalsAndInwardDirections)
{
    const TopoDS_Shape box = Meshed(BRepPrimAPI_MakeBox(0.01, 0.02, 0.03).Shape());
    const std::array<double, 3> centre{0.005, 0.01, 0.015};
    const stBodyDisplayMesh mesh = MakeBodyDisplayMesh(box, 1e-5);
    ASSERT_EQ(mesh.edges.size(), 12u);
    for (const stDisplayEdge& edge : mesh.edges)
    {
        ASSERT_EQ(edge.faces.size(), 2u);
        const std::size_t last = edge.points.size() - 3;
        const std::array<double, 3> along{edge.points[last] - edge.points[0], edge.points[last + 1] - edge.points[1],
                                          edge.points[last + 2] - edge.points[2]};
        for (const stEdgeFaceSide& face : edge.faces)
            for (std::size_t i = 0; i < edge.points.size(); i += 3)
            {
                const float* n = &face.normals[i];
                const float* w = &face.inwards[i];
                const float* p = &edge.points[i];
                const std::array<double, 3> toCentre{centre[0] - p[0], centre[1] - p[1], centre[2] - p[2]};
                EXPECT_LT(Dot(n, toCentre), 0) << "outward";
                EXPECT_GT(Dot(w, toCentre), 0) << "into the face";
                EXPECT_NEAR(Dot(w, {n[0], n[1], n[2]}), 0, 1e-6);
                EXPECT_NEAR(Dot(w, along), 0, 1e-9);
            }
    }
    // A cylinder's seam is no edge; its two circles bound the side and a cap each.
    const TopoDS_Shape cylinder = Meshed(BRepPrimAPI_MakeCylinder(gp_Ax2(), 0.008, 0.005).Shape());
    const stBodyDisplayMesh round = MakeBodyDisplayMesh(cylinder, 1e-5);
    ASSERT_EQ(round.edges.size(), 2u);
    for (const stDisplayEdge& edge : round.edges)
        EXPECT_EQ(edge.faces.size(), 2u);
}

// A solid's edges drawn over a tilt of 0 to 87 degrees: every corner of every strip lies behind
// the plane 0.05 pixels of depth in front of the top face (what a scan over it is), where a line a
// pixel wide reaches half a pixel to the side at its own depth, in front of that plane on a face
// seen steeply. The top face's edges are drawn whole, a line's width across their minor axis.
TEST(EdgeStrips, StripsOfBuriedBodiesStayBehindThePlaneJustInFrontAtEveryTilt)
{
    for (const TopoDS_Shape& body : {Meshed(BRepPrimAPI_MakeBox(0.01, 0.02, 0.003).Shape()),
                                     Meshed(BRepPrimAPI_MakeCylinder(gp_Ax2(), 0.008, 0.003).Shape())})
    {
        const stBodyDisplayMesh mesh = MakeBodyDisplayMesh(body, 1e-5);
        for (const double tilt : {0.0, 15.0, 30.0, 45.0, 60.0, 75.0, 80.0, 85.0, 87.0})
        {
            const std::array<double, 16> view = TiltedView(tilt);
            // The top face (z = 0.003) in eye space: its normal (0, -sin, cos), 12 pixels out.
            const double a = tilt * std::numbers::pi / 180;
            const std::array<double, 3> normal{0, -std::sin(a), std::cos(a)};
            const double offset = 0.003 * 4000 + 0.05 * normal[2];
            stEdgeStrips strips;
            double area = 0, expected = 0;
            for (const stDisplayEdge& edge : mesh.edges)
            {
                const std::size_t before = strips.triangles.size();
                AppendEdgeStrip(edge, view, 0.5, strips);
                // The top face's edges face the viewer at every tilt: drawn whole.
                bool top = true;
                for (std::size_t i = 2; i < edge.points.size(); i += 3)
                    top = top && std::abs(edge.points[i] - 0.003) < 1e-9;
                if (!top)
                    continue;
                for (std::size_t k = before; k < strips.triangles.size(); k += 3)
                {
                    const float *p = &strips.corners[3 * strips.triangles[k]],
                                *q = &strips.corners[3 * strips.triangles[k + 1]],
                                *r = &strips.corners[3 * strips.triangles[k + 2]];
                    area += std::abs((q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1])) / 2;
                }
                for (std::size_t i = 0; i + 3 < edge.points.size(); i += 3)
                {
                    const float* p = &edge.points[i];
                    const double dx = 4000 * (p[3] - p[0]);
                    const double dy = 4000 * (std::cos(a) * (p[4] - p[1]) - std::sin(a) * (p[5] - p[2]));
                    if (std::abs(dx) >= 1e-6 || std::abs(dy) >= 1e-6)
                        expected += std::max(std::abs(dx), std::abs(dy));
                }
            }
            for (std::size_t k = 0; k < strips.corners.size(); k += 3)
                EXPECT_LT(Dot(&strips.corners[k], normal), offset + 1e-4) << "tilt " << tilt;
            EXPECT_NEAR(area, expected, 1e-3 * expected) << "tilt " << tilt;
        }
    }
}
