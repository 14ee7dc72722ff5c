#pragma once
// A part with its host geometry, the add-in loaded and the 640 x 480 view shown from the front
// around the origin (10 cm across), for the tests of the Fit Sketch Entities page; helpers to add
// section sketches, open a sketch on the front plane and open and work the page.
#include "tests/zdforsw/addintest.h"

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "appservices/cregistrysettings.h"
#include "pagegeometry/sketchfit/fittedentityends.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "sketch/sketches/zd_sketch.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/brushfit/cpmpbrushfitpage.h"
#include "zdforsw/views/cdocview.h"

class cBrushFitPageTest : public cGeometryPartTest
{
protected:
    void SetUp() override
    {
        cGeometryPartTest::SetUp();
        if (HasFatalFailure())
            return;
        m_View = m_Document->GetActiveDocView();
        ASSERT_NE(m_View, nullptr);
        m_Part->View().SetSize(640, 480);
        m_Part->View().ShowNamedView(L"*Front");
        m_Part->View().ZoomToFit({-0.05, -0.05, -0.01, 0.05, 0.05, 0.01});
        m_Page = m_Addin->FindPage<CPMPBrushFitPage>();
        ASSERT_NE(m_Page, nullptr);
    }

    void EditSketch()
    {
        std::string error;
        ASSERT_TRUE(cPartGeometry::Of(*m_Part)->OpenSketch(L"Front Plane", error)) << error;
    }
    void Open() { ASSERT_EQ(m_Addin->OnBrushFit(), S_OK); }

    // A shown section sketch through the world points.
    void AddSection(const std::vector<tVector3d>& points)
    {
        auto* object = new ZD_SketchObject();
        tSectionPolyline polyline;
        for (const tVector3d& p : points)
            polyline.AddPoint3f(tVector3f(p));
        object->GetSketch()->GetPolylines().Add(polyline);
        object->GetSketch()->SetSectionSketch(true);
        object->Show();
        ASSERT_TRUE(m_Document->AddNewSceneObject(object));
    }
    static std::vector<tVector3d> Ring(double cx, double cy, double radius, int count)
    {
        std::vector<tVector3d> points;
        for (int i = 0; i < count; ++i)
        {
            const double a = 2.0 * std::numbers::pi * i / count;
            points.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a), 0.0);
        }
        return points;
    }

    cPropertyManagerPage* Shown() const { return m_App->Pages().Shown(); }
    cPageControl* ControlById(long id) const
    {
        for (cPageControl* c : Shown()->Controls())
            if (c->Id() == id)
                return c;
        ADD_FAILURE() << "no control " << id;
        return nullptr;
    }
    bool Close(long reason) const
    {
        std::string error;
        return Shown() && Shown()->UserClose(reason, error);
    }
    std::pair<long, long> PixelOf(const tVector3d& p) const
    {
        std::int32_t x = 0, y = 0;
        m_View->GetTransformation().WorldToScreen(p, x, y);
        return {x, y};
    }
    // One press and release at the pixel of the world point.
    void ClickAt(const tVector3d& p, long flags = 0)
    {
        const auto [x, y] = PixelOf(p);
        m_Page->OnLButtonDown(x, y, flags);
        m_Page->OnLButtonUp(x, y, flags);
    }
    cSketchManager& Sketches() const { return cPartGeometry::Of(*m_Part)->Sketches(); }
    static std::int32_t Preference(const wchar_t* key, std::int32_t fallback)
    {
        std::int32_t value = fallback;
        theApp.GetSettings()->GetInt(L"Preferences", key, value);
        return value;
    }

    CDocView* m_View = nullptr;
    CPMPBrushFitPage* m_Page = nullptr;
};
