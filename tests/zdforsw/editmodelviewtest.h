#pragma once
// The Edit Model page open on a 3 x 3-face cage (unit faces from (0, 0, 0) to (3, 3, 0)) in a
// 400 x 300 front view rendered off screen, with a small scan the page does not draw, and the
// helpers its view tests share: pixels of points, pointer moves, elements by index, controls.
#include "tests/zdforsw/scanfeaturetest.h"

#include "appservices/cregistrysettings.h"
#include "platform/host/views/cmodelview.h"
#include "tests/subd/cagebuilders.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/views/cdocview.h"

class EditModelViewTest : public cScanFeatureTest
{
protected:
    void SetUp() override
    {
        cScanFeatureTest::SetUp();
        m_Part->View().SetSize(400, 300);
        m_Part->View().ShowNamedView(L"*Front");
        m_Part->View().ZoomToFit({-0.5, -0.5, -1, 3.5, 3.5, 1});
        m_View = m_Document->GetActiveDocView();
        ASSERT_NE(m_View, nullptr);
        // The view draws (and learns its viewport) only with something in the scene: a scan, which
        // the page keeps out of its own drawing here (transparent mode at 0).
        AddMesh(L"scan", true);
        theApp.GetSettings()->SetInt(L"Preferences\\Freeform", L"DisplayMesh Mode", 1);
        theApp.GetSettings()->SetInt(L"Preferences\\Freeform", L"DisplayMesh Transparency", 0);
        SetPreferences();
        ASSERT_EQ(m_Addin->OnNewFreeForm(), S_OK);
        ASSERT_TRUE(Page()->IsActive());
        m_Points = BuildGrid(Cage(), 3, 3);
        Cage().Update(2, true, true, true);
        // The view object learns its viewport from its first paint.
        m_Part->View().Repaint();
    }
    // Preferences a test needs before the page opens.
    virtual void SetPreferences() {}
    CPMPEditModelPage* Page() const { return m_Addin->FindPage<CPMPEditModelPage>(); }
    ST_CSubDSurface& Cage() const { return *Page()->GetSurface(); }
    POINT PixelOf(const tVertex<float>& p) const
    {
        std::int32_t x = 0, y = 0;
        m_View->GetTransformation().WorldToScreen(tVector3d(p.x, p.y, p.z), x, y);
        return {x, y};
    }
    void MoveTo(POINT p) { m_Part->View().Mouse(eMouseAction::Move, p.x, p.y); }
    std::uint32_t IndexOf(const cSubDVertex* v) const { return IndexIn(Cage().GetVertices(), v); }
    // Face k of the face list: (k % 3, k / 3) of the grid.
    cSubDFace& FaceAt(std::uint32_t k) const
    {
        for (cSubDFace& face : Cage().GetFaces())
            if (k-- == 0)
                return face;
        return *Cage().GetFaces().begin();
    }
    template <typename Element>
    static std::uint32_t IndexIn(const tDoubleLinkList<Element>& list, const Element* e)
    {
        std::uint32_t i = 0;
        for (const Element& each : list)
        {
            if (&each == e)
                return i;
            ++i;
        }
        return ~0u;
    }
    // The middle of an edge's curve on the surface.
    POINT EdgePixel(const cSubDEdge& edge) const
    {
        const tVector3f m = CPMPEditModelPage::GetPolylineMidpoint(edge.m_displayPolyline);
        return PixelOf(tVertex<float>(m.x, m.y, m.z));
    }
    void SetSelectionType(std::int32_t type)
    {
        std::string error;
        auto* page = static_cast<cPropertyManagerPage*>(Page()->GetHostPage());
        ASSERT_TRUE(page->SetValue(*page->FindControl(L"14", error), L"#" + std::to_wstring(type), error)) << error;
    }

    void SetControl(const wchar_t* id, const wchar_t* value)
    {
        std::string error;
        auto* page = static_cast<cPropertyManagerPage*>(Page()->GetHostPage());
        ASSERT_TRUE(page->SetValue(*page->FindControl(id, error), value, error)) << error;
    }

    CDocView* m_View = nullptr;
    std::vector<cSubDVertex*> m_Points;
};
