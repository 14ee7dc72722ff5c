#pragma once
// The Align Interactively page opened by its command on a part with host geometry: a 10 x 8 x 6 mm
// box as the scan (its eight corners, or sampled densely on its faces) and as the part's body,
// the page's controls by id, and clicks on world points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "appkernel/core/containers/trecordview.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/host/pages/ipagehandler.h"
#include "scene/cmeshobject.h"
#include "tests/zdforsw/addintest.h"
#include "tests/zdforsw/tessellatedbody.h"
#include "zdforsw/pages/aligntocad/cpmpaligntocadpage.h"
#include "zdforsw/views/cdocview.h"

using tPage = CPMPAlignToCADPage;

// A 10 x 8 x 6 mm box: corner i has x high for bit 0, y for bit 1, z for bit 2.
inline constexpr double kSize[3] = {0.010, 0.008, 0.006};
inline constexpr unsigned kBoxTriangles[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                                  {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};

inline tVector3d Corner(unsigned i, const tMatrix34d& motion = tMatrix34d())
{
    return motion.TransformPoint(
        tVector3d((i & 1) ? kSize[0] : 0.0, (i & 2) ? kSize[1] : 0.0, (i & 4) ? kSize[2] : 0.0));
}

inline cMeshObject* MakeBoxScan(const tMatrix34d& motion)
{
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    for (unsigned i = 0; i < 8; ++i)
        mesh.AddVertex(Corner(i, motion).x, Corner(i, motion).y, Corner(i, motion).z, false, 0.0f);
    for (const auto& t : kBoxTriangles)
        mesh.AddTriangle(t[0], t[1], t[2]);
    mesh.FinishMesh(true);
    object->SetTitle(L"Scan");
    return object;
}

// The box's surface sampled on an n x n grid per face, each face with its own vertices and its
// triangles facing outwards, moved by the motion: a scan of the box body.
inline cMeshObject* MakeSampledBoxScan(const tMatrix34d& motion, unsigned n)
{
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    for (unsigned face = 0; face < 6; ++face)
    {
        const unsigned a = face / 2, u = (a + 1) % 3, v = (a + 2) % 3;
        const bool high = face % 2 == 1;
        const unsigned first = mesh.GetVertexCount();
        for (unsigned j = 0; j <= n; ++j)
            for (unsigned i = 0; i <= n; ++i)
            {
                double p[3];
                p[a] = high ? kSize[a] : 0.0;
                p[u] = kSize[u] * i / n;
                p[v] = kSize[v] * j / n;
                const tVector3d moved = motion.TransformPoint(tVector3d(p[0], p[1], p[2]));
                mesh.AddVertex(moved.x, moved.y, moved.z, false, 0.0f);
            }
        const auto at = [&](unsigned i, unsigned j) { return first + j * (n + 1) + i; };
        for (unsigned j = 0; j < n; ++j)
            for (unsigned i = 0; i < n; ++i)
            {
                // u x v runs along +a: counter-clockwise seen from outside on the high face.
                if (high)
                {
                    mesh.AddTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                    mesh.AddTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
                }
                else
                {
                    mesh.AddTriangle(at(i, j), at(i + 1, j + 1), at(i + 1, j));
                    mesh.AddTriangle(at(i, j), at(i, j + 1), at(i + 1, j + 1));
                }
            }
    }
    mesh.FinishMesh(true);
    object->SetTitle(L"Scan");
    return object;
}

// The fields of the vertex records (the padding after the colour left out) and the triangle normals
// as bytes: what "restored exactly" compares.
inline std::vector<std::uint8_t> MeshBytes(cMeshObject* object)
{
    cMesh& mesh = *object->GetMesh();
    std::vector<std::uint8_t> bytes;
    const cVertexChunkView vertices(*mesh.GetVertexContainer());
    for (unsigned i = 0; i < vertices.GetCount(); ++i)
    {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&vertices[i]);
        bytes.insert(bytes.end(), p, reinterpret_cast<const std::uint8_t*>(&vertices[i].alpha) + 1);
    }
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&mesh.GetTriangle(i)->normal);
        bytes.insert(bytes.end(), p, p + sizeof(tVector3f));
    }
    return bytes;
}

inline tVector3d VertexOf(cMeshObject* object, unsigned i)
{
    return tVector3d(object->GetMesh()->GetVertex(i)->GetPosition());
}

class AlignToCADPageTest : public cGeometryPartTest
{
protected:
    void SetUp() override
    {
        cGeometryPartTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Page = m_Addin->FindPage<tPage>();
        ASSERT_NE(m_Page, nullptr);
        // The tests judge where Fine Alignment's fit ends, not how fast it gets there on a loaded
        // machine.
        m_Page->SetFineAlignTimeBound(1e9);
    }

    cMeshObject* AddScan(const tMatrix34d& motion = tMatrix34d()) { return AddScanObject(MakeBoxScan(motion)); }
    cMeshObject* AddScanObject(cMeshObject* scan)
    {
        EXPECT_TRUE(m_Document->GetScene().AddObject(scan));
        scan->SetVisible(true);
        return scan;
    }
    // The box as a body of the part, two host triangles per face.
    void AddBoxBody()
    {
        std::vector<stFaceCoordinates> faces;
        for (unsigned f = 0; f < 6; ++f)
        {
            stFaceCoordinates face;
            face.kind = stFaceCoordinates::Doubles;
            for (unsigned t = 2 * f; t < 2 * f + 2; ++t)
                for (const unsigned c : kBoxTriangles[t])
                    for (const double v : {Corner(c).x, Corner(c).y, Corner(c).z})
                        face.values.push_back(v);
            faces.push_back(face);
        }
        cPartGeometry::Of(*m_Part)->AddBody(CComPtr<IBody2>(MakeHostObject<cTessellatedBody>(std::move(faces))));
    }
    // The page opened by its command on the one scan, in a view that shows the box large.
    void Open(const wchar_t* view = L"*Isometric")
    {
        m_Part->View().SetSize(1600, 1200);
        m_Part->View().ShowNamedView(view);
        m_Part->View().ZoomToFit({-0.004, -0.004, -0.004, 0.014, 0.012, 0.010});
        ASSERT_EQ(m_Addin->OnAlignToCAD(), S_OK);
        m_Host = m_App->Pages().Shown();
        ASSERT_NE(m_Host, nullptr);
        ASSERT_TRUE(m_Page->IsActive());
    }
    cPageControl& Control(long id)
    {
        std::string error;
        cPageControl* control = m_Host->FindControl(std::to_wstring(id), error);
        EXPECT_NE(control, nullptr) << error;
        return *control;
    }
    cPageGroup& Group(const wchar_t* caption)
    {
        std::string error;
        cPageGroup* group = m_Host->FindGroup(caption, error);
        EXPECT_NE(group, nullptr) << error;
        return *group;
    }
    void Press(long id)
    {
        std::string error;
        ASSERT_TRUE(m_Host->Press(Control(id), error)) << error;
    }
    void SetNumber(long id, double value) { static_cast<IPropertyManagerPageNumberbox&>(Control(id)).put_Value(value); }
    void Expand(const wchar_t* caption, bool expanded)
    {
        std::string error;
        ASSERT_TRUE(m_Host->Expand(Group(caption), expanded, error)) << error;
    }
    void Undo()
    {
        std::string error;
        ASSERT_TRUE(m_Host->PressPageButton(ePageButton::Undo, error)) << error;
    }
    // A click on the world point: at its pixel, moved a pixel and a half towards `inside` so that
    // a corner on the outline still lands on the surface.
    void ClickNear(const tVector3d& point, const tVector3d& inside, long keys)
    {
        const cZDWTransformation& view = m_Document->GetActiveDocView()->GetTransformation();
        std::int32_t x = 0, y = 0, ix = 0, iy = 0;
        view.WorldToScreen(point, x, y);
        view.WorldToScreen(inside, ix, iy);
        const double dx = ix - x, dy = iy - y, length = std::max(1.0, std::hypot(dx, dy));
        m_Part->View().Mouse(eMouseAction::LeftClick, static_cast<int>(std::lround(x + 1.5 * dx / length)),
                             static_cast<int>(std::lround(y + 1.5 * dy / length)), keys);
    }

    tPage* m_Page = nullptr;
    cPropertyManagerPage* m_Host = nullptr;
};

// A small rigid motion of the scan away from the body.
inline tMatrix34d ScanMotion()
{
    tMatrix34d motion;
    tVector3d axis(0.3, 0.2, 1.0);
    axis.Normalize();
    motion.SetRotationAxisAngle(4.0 * std::numbers::pi / 180.0, axis);
    motion.SetTranslation(0.0012, -0.0008, 0.0009);
    return motion;
}
