// The fits on the bundled sample scan (build/sample/part.stl) against the true shapes its
// generator wrote beside it (part.shapes.txt): the six faces of the block, the dome on the boss
// and a circle of a section through the boss.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "fitting/ccirclefit.h"
#include "fitting/shapefitting.h"
#include "polylines/cmeshplanesection.h"

namespace
{

// One "shape:" block of the shapes file: its kind and its "key: value" lines.
struct stTrueShape
{
    std::string kind;
    std::map<std::string, std::string> values;

    tVector3d Vector(const std::string& key) const
    {
        std::istringstream in(values.at(key));
        tVector3d v;
        in >> v.x >> v.y >> v.z;
        return v;
    }
    double Number(const std::string& key) const { return std::stod(values.at(key)); }
};

std::vector<stTrueShape> ReadTrueShapes(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("missing sample shapes " + path);
    std::vector<stTrueShape> shapes;
    for (std::string line; std::getline(in, line);)
    {
        const size_t colon = line.find(": ");
        if (line.empty() || line[0] == '#' || colon == std::string::npos)
            continue;
        const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
        if (key == "shape")
            shapes.push_back({value, {}});
        else if (!shapes.empty())
            shapes.back().values[key] = value;
    }
    return shapes;
}

class SampleScanFits : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Shapes = ReadTrueShapes(ZYLDOR_SAMPLE_DIR "/part.shapes.txt");
        s_Mesh = new cMesh();
        cSTLFile stl;
        const std::wstring path = std::filesystem::path(ZYLDOR_SAMPLE_DIR "/part.stl").wstring();
        if (!stl.ImportSTLFile(s_Mesh, path.c_str(), nullptr))
            throw std::runtime_error("the sample scan cannot be read: " + stl.GetError());
    }
    static void TearDownTestSuite()
    {
        delete s_Mesh;
        s_Mesh = nullptr;
    }

    static const stTrueShape& Shape(const std::string& name)
    {
        for (const stTrueShape& s : s_Shapes)
            if (s.values.count("name") && s.values.at("name") == name)
                return s;
        throw std::runtime_error("no true shape " + name);
    }

    // The scan vertices for which keep(p) holds, as fit points.
    template <typename Keep>
    static void Collect(cFitContainer& container, Keep&& keep)
    {
        for (unsigned i = 0, n = s_Mesh->GetVertexCount(); i < n; ++i)
        {
            const tVertex<float>& v = *s_Mesh->GetVertex(i);
            if (keep(tVector3d(v.x, v.y, v.z)))
                container.AddPoint(v.x, v.y, v.z, v.nx, v.ny, v.nz);
        }
    }

    static std::vector<stTrueShape> s_Shapes;
    static cMesh* s_Mesh;
};

std::vector<stTrueShape> SampleScanFits::s_Shapes;
cMesh* SampleScanFits::s_Mesh = nullptr;

// Noise is 0.02 mm: points within 0.08 of a face belong to it, and the fitted plane lies within a
// few thousandths of the true one.
TEST_F(SampleScanFits, PlanesOfTheBlock)
{
    for (const char* name : {"top", "bottom", "front", "back", "left", "right"})
    {
        SCOPED_TRACE(name);
        const stTrueShape& truth = Shape(name);
        const tVector3d n = truth.Vector("normal"), q = truth.Vector("point");
        cFitContainer points;
        Collect(points, [&](const tVector3d& p) { return std::fabs(n.Dot(p - q)) < 0.08; });
        ASSERT_GT(points.GetPointCount(), 1000u);
        cPlane plane;
        double rms = 0;
        ASSERT_TRUE(FitPlaneToPoints(points, plane, rms, true, 0.0));
        const tVector3d normal = plane.GetNormal();
        EXPECT_GT(normal.Dot(n), std::cos(0.02 * M_PI / 180)) << "oriented outwards, within 0.02 degrees";
        EXPECT_NEAR(normal.Dot(plane.origin - q), 0.0, 0.005);
        EXPECT_NEAR(rms, 0.02, 0.005);
    }
}

// The dome above the boss's top edge (z 45 to 49) is a cap of the true sphere.
TEST_F(SampleScanFits, DomeSphere)
{
    const stTrueShape& truth = Shape("dome");
    const tVector3d centre = truth.Vector("centre");
    const double radius = truth.Number("radius");
    cFitContainer points;
    Collect(points, [&](const tVector3d& p) { return p.z > 45.2 && std::fabs((p - centre).Length() - radius) < 0.1; });
    ASSERT_GT(points.GetPointCount(), 500u);
    tSphere<double> sphere;
    double rms = 0;
    ASSERT_TRUE(FitSphereToPoints(points, sphere, rms));
    EXPECT_LT((sphere.centre - centre).Length(), 0.05) << "a 4 mm cap pins the centre less tightly than the radius";
    EXPECT_NEAR(sphere.radius, radius, 0.05);
    EXPECT_NEAR(rms, 0.02, 0.005);
}

// A section halfway up the boss gives a closed polyline whose circle is the boss's.
TEST_F(SampleScanFits, CircleOfASectionThroughTheBoss)
{
    const stTrueShape& truth = Shape("boss");
    const tVector3d axisPoint = truth.Vector("axis point");
    const double radius = truth.Number("radius");
    s_Mesh->IndexVertices();
    tMatrix34d frame;
    frame.SetTranslation(0.0, 0.0, axisPoint.z + 7.5);
    cMeshPlaneSection section;
    tSectionPolylineCollection polylines;
    section.Compute(true, s_Mesh, frame, &polylines, 0, 1e-5f, 0.0);

    cCircleFit circle;
    for (std::uint32_t i = 0; i < polylines.GetSize(); ++i)
        for (std::uint32_t k = 0; k < polylines[i].GetCount(); ++k)
        {
            const tVertex<float>& v = *polylines[i][k];
            if (std::hypot(v.x - axisPoint.x, v.y - axisPoint.y) < radius + 1.0)
                circle.AddPoint(v.x, v.y, v.z, 0, 0, 0);
        }
    ASSERT_GT(circle.GetPointCount(), 100u);
    tVector3d centre;
    double fitted = 0;
    ASSERT_TRUE(circle.Fit(2, centre, fitted));
    EXPECT_NEAR(centre.x, axisPoint.x, 0.005);
    EXPECT_NEAR(centre.y, axisPoint.y, 0.005);
    EXPECT_NEAR(fitted, radius, 0.005);
}

} // namespace
