#pragma once
// The Edit Model page opened by New Freeform over flat scan plates in a front view (looking down
// -z, so the viewer is on +z), with a 3 x 1 strip of unit quads as the cage to work on.
#include "tests/zdforsw/scanfeaturetest.h"

#include <string>

#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/host/views/cmodelview.h"
#include "tests/subd/cagebuilders.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

class cEditModelScanTest : public cScanFeatureTest
{
protected:
    void SetUp() override
    {
        cScanFeatureTest::SetUp();
        m_Part->View().SetSize(400, 300);
        m_Part->View().ShowNamedView(L"*Front");
    }
    // A square plate of (cells + 1)^2 vertices at height z over [x0, x1] x [y0, y1], its faces
    // towards +z (or -z with facingDown), registered as a shown scan.
    cMeshObject* AddPlate(const wchar_t* name, float z, float x0, float x1, float y0, float y1, unsigned cells = 8,
                          bool facingDown = false)
    {
        auto* object = new cMeshObject(ProcessorCount);
        cMesh& mesh = *object->GetMesh();
        const unsigned n = cells + 1;
        for (unsigned r = 0; r < n; ++r)
            for (unsigned c = 0; c < n; ++c)
                mesh.AddVertex(x0 + (x1 - x0) * float(c) / float(cells), y0 + (y1 - y0) * float(r) / float(cells), z,
                               false, 1e-6f);
        for (unsigned r = 0; r < cells; ++r)
            for (unsigned c = 0; c < cells; ++c)
            {
                const unsigned a = r * n + c;
                if (facingDown)
                {
                    mesh.AddTriangle(a, a + n + 1, a + 1);
                    mesh.AddTriangle(a, a + n, a + n + 1);
                }
                else
                {
                    mesh.AddTriangle(a, a + 1, a + n + 1);
                    mesh.AddTriangle(a, a + n + 1, a + n);
                }
            }
        mesh.FinishMesh(true);
        object->SetTitle(name);
        Register(object, name, true);
        return object;
    }
    CPMPEditModelPage* Page() const { return m_Addin->FindPage<CPMPEditModelPage>(); }
    cPropertyManagerPage* HostPage() const { return static_cast<cPropertyManagerPage*>(Page()->GetHostPage()); }
    ST_CSubDSurface& Cage() const { return *Page()->GetSurface(); }
    // New Freeform with the 3 x 1 strip lifted to height z.
    void OpenWithStrip(float z)
    {
        ASSERT_EQ(m_Addin->OnNewFreeForm(), S_OK);
        ASSERT_TRUE(Page()->IsActive());
        m_Points = BuildGrid(Cage(), 3, 1);
        for (cSubDVertex* v : m_Points)
            v->m_point.z = z;
        Cage().Update(2, true, true, true);
    }
    void Set(const std::wstring& control, const std::wstring& value)
    {
        std::string error;
        cPageControl* found = HostPage()->FindControl(control, error);
        ASSERT_NE(found, nullptr) << error;
        EXPECT_TRUE(HostPage()->SetValue(*found, value, error)) << error;
    }
    void Press(const std::wstring& control)
    {
        std::string error;
        cPageControl* found = HostPage()->FindControl(control, error);
        ASSERT_NE(found, nullptr) << error;
        EXPECT_TRUE(HostPage()->Press(*found, error)) << error;
    }
    cPageControl& Control(const std::wstring& name)
    {
        std::string error;
        cPageControl* found = HostPage()->FindControl(name, error);
        EXPECT_NE(found, nullptr) << error;
        return *found;
    }
    cSubDEdge* EdgeBetween(int a, int b) const
    {
        cSubDEdge* e = Cage().FindEdge(m_Points[a], m_Points[b]);
        return e ? e : Cage().FindEdge(m_Points[b], m_Points[a]);
    }
    static float LimitZ(const cSubDVertex* v) { return v->GetReferencePosition().z; }

    // Vertex (i, j) of the strip is entry j * 4 + i.
    std::vector<cSubDVertex*> m_Points;
};
