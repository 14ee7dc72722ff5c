#pragma once
// A part with its host geometry and a flat scan (a 10 cm square facing +z at z = 0 around the
// origin), the add-in loaded and the 640 x 480 view shown from the front around the scan, for the tests of the
// 3D Sketch on Scan page; helpers to open the page through its command, work its controls and
// make sketch entries.
#include "tests/zdforsw/addintest.h"

#include <string>
#include <utility>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "scene/cmeshobject.h"
#include "tests/support/meshbuilders.h"
#include "zdforsw/application/deviationreevaluation.h"
#include "zdforsw/pages/sketch3d/cpmp3dsketchpage.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/views/cdocview.h"

// A point entry at the position; a spline entry whose points are also its curve.
inline cPrimitive PointEntry(double x, double y, double z)
{
    cPrimitive point;
    point.type = cPrimitive::TypePoint;
    point.vertex[0] = tVertex<double>(tVector3d(x, y, z));
    return point;
}
inline cPrimitive SplineEntry(const std::vector<tVector3d>& points)
{
    cPrimitive spline;
    spline.type = cPrimitive::TypeSpline;
    for (const tVector3d& p : points)
    {
        spline.points.emplace_back(p);
        spline.polyline.AddVertex(tVertex<double>(p));
    }
    return spline;
}

class cSketchOnScanPageTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        InstallPartGeometry(*m_App);
        m_Addin = LoadThroughHost();
        ASSERT_NE(m_Addin, nullptr);
        m_Part = NewPart();
        m_Document = m_Addin->FindDocument(static_cast<IModelDoc2*>(m_Part));
        ASSERT_NE(m_Document, nullptr);
        m_View = m_Document->GetActiveDocView();
        ASSERT_NE(m_View, nullptr);
        m_Part->View().SetSize(640, 480);
        m_Part->View().ShowNamedView(L"*Front");
        m_Part->View().ZoomToFit({-0.05, -0.05, -0.01, 0.05, 0.05, 0.01});
        m_Page = m_Addin->FindPage<CPMP3DSketchPage>();
        ASSERT_NE(m_Page, nullptr);
    }
    void TearDown() override
    {
        WaitForDeviationWorkers();
        cAddInTest::TearDown();
    }

    cMeshObject* AddScan()
    {
        auto* object = new cMeshObject(ProcessorCount);
        cMesh& mesh = *object->GetMesh();
        meshtest::BuildWeldedGrid(mesh, 100);
        mesh.Scale(0.001f);
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        {
            mesh.GetVertex(i)->x -= 0.05f;
            mesh.GetVertex(i)->y -= 0.05f;
            mesh.GetVertex(i)->z = 0.0f;
        }
        mesh.FinishMesh(true);
        // With its feature, as an import gives it: a scan without one goes with the next deletion.
        EXPECT_TRUE(m_Document->AddNewSceneObject(object));
        m_Document->SetSceneObjectFeature(object, m_Document->CreateMeshMacroFeature(object, L"Mesh"));
        return object;
    }

    // The command, which opens a 3D sketch first; or the page opened outside any sketch.
    void OpenThroughCommand() { ASSERT_EQ(m_Addin->On3DSketch(), S_OK); }
    void OpenOutsideSketch() { ASSERT_TRUE(m_Page->Open()); }

    cPropertyManagerPage* Shown() const { return m_App->Pages().Shown(); }
    cPageControl* Control(const std::wstring& name) const
    {
        std::string error;
        cPageControl* control = Shown() ? Shown()->FindControl(name, error) : nullptr;
        EXPECT_NE(control, nullptr) << error;
        return control;
    }
    cPageControl* ControlById(long id) const
    {
        for (cPageControl* c : Shown()->Controls())
            if (c->Id() == id)
                return c;
        ADD_FAILURE() << "no control " << id;
        return nullptr;
    }
    bool Press(long id) const
    {
        std::string error;
        const bool ok = Shown()->Press(*ControlById(id), error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    void SetValue(const std::wstring& name, const std::wstring& value) const
    {
        std::string error;
        EXPECT_TRUE(Shown()->SetValue(*Control(name), value, error)) << error;
    }
    bool Close(long reason) const
    {
        std::string error;
        return Shown() && Shown()->UserClose(reason, error);
    }

    cSketchManager& Sketches() const { return cPartGeometry::Of(*m_Part)->Sketches(); }
    std::pair<int, int> PixelOf(const tVector3d& p) const
    {
        std::int32_t x = 0, y = 0;
        m_View->GetTransformation().WorldToScreen(p, x, y);
        return {x, y};
    }

    CZDForSW* m_Addin = nullptr;
    cModelDoc* m_Part = nullptr;
    CSwDocument* m_Document = nullptr;
    CDocView* m_View = nullptr;
    CPMP3DSketchPage* m_Page = nullptr;
};
