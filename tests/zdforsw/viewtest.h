#pragma once
// The add-in loaded with a new part, its active view object, and a page of the tests' own that
// records what reaches it, placed after the add-in's pages so that the fan-outs reach it.
#include "tests/zdforsw/addintest.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/wgl/headlesssurface.h"
#include "render/overlay/coverlaygraphics.h"
#include "render/view/czdwtransformation.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/views/cdocview.h"

class cViewSpyPage : public IZDPage
{
public:
    bool IsActive() override { return active; }
    bool NeedsViewUpdate() override { return asksForUpdate; }
    void OnViewUpdate(CDocView*) override { ++updates; }
    void AddDrawExtent(tAlignedBBox<float>& box) override { box.AddBox(extent); }
    void SetViewTransformation(const cZDWTransformation& view) override
    {
        transformation = view;
        journal.push_back("transformation");
    }
    void Draw(int pass, const cZDWTransformation&) override
    {
        journal.push_back("page " + std::to_string(pass));
        if (onDraw)
            onDraw(pass);
    }
    cMeshObject* GetTargetMesh() override { return target; }
    bool WantsScreenOverlay() override { return onOverlay != nullptr; }
    void DrawScreenOverlay(cOverlayGraphics& graphics) override { onOverlay(graphics); }

    bool active = true;
    bool asksForUpdate = false;
    int updates = 0;
    tAlignedBBox<float> extent;
    cZDWTransformation transformation;
    cMeshObject* target = nullptr;
    std::function<void(int)> onDraw;
    std::function<void(cOverlayGraphics&)> onOverlay;
    std::vector<std::string> journal;
};

class cViewTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        m_Addin = LoadThroughHost();
        ASSERT_NE(m_Addin, nullptr);
        m_Part = NewPart();
        m_Document = m_Addin->FindDocument(static_cast<IModelDoc2*>(m_Part));
        ASSERT_NE(m_Document, nullptr);
        m_View = m_Document->GetActiveDocView();
        ASSERT_NE(m_View, nullptr);
        m_Addin->GetMouseListeners().push_back(&m_Page);
    }
    void TearDown() override
    {
        if (m_Addin)
        {
            m_Addin->SetMouseEventHandled(false);
            m_Addin->GetMouseListeners().resize(CZDForSW::kPageCount);
        }
        cAddInTest::TearDown();
    }
    // A model-view event without arguments, delivered as the host delivers it.
    HRESULT FireViewEvent(DISPID dispid)
    {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        return m_View->tViewSink::GetEventSink()->Invoke(dispid, GUID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr,
                                                         nullptr);
    }
    // The view made 320 x 240 pixels, looking front: the world point at its centre pixel and the
    // world length of 12 pixels, so that a test can place a small grid under the centre.
    void ShowSmallFrontView(tVector3d& centre, double& twelvePixels)
    {
        m_Part->View().SetSize(320, 240);
        m_Part->View().ShowNamedView(L"*Front");
        m_Part->View().Repaint();
        m_View->SetViewport(RECT{0, 0, 320, 240});
        m_View->GetTransformation().ScreenToWorld(160, 120, centre);
        twelvePixels = m_View->GetTransformation().PixelsToWorldLength(12);
    }
    // The centre pixel (red, green, blue) of what a page draws in a pass of that view, on black.
    std::array<int, 3> CentreAfterDraw(IZDPage& page, int pass)
    {
        if (!m_View->BeginGL())
        {
            ADD_FAILURE() << "no canvas";
            return {};
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        page.Draw(pass, m_View->GetTransformation());
        m_View->EndGL();
        cGDIPImage& image = *m_View->GetImage();
        const auto* bits = static_cast<const std::uint8_t*>(image.LockBits(nullptr, true));
        const std::uint8_t* pixel = bits + 120 * image.GetStride() + 160 * 3;
        const std::array<int, 3> rgb{pixel[2], pixel[1], pixel[0]};
        image.UnlockBits();
        return rgb;
    }
    static bool IsBlack(const std::array<int, 3>& c) { return c[0] + c[1] + c[2] == 0; }

    CZDForSW* m_Addin = nullptr;
    cModelDoc* m_Part = nullptr;
    CSwDocument* m_Document = nullptr;
    CDocView* m_View = nullptr;
    cViewSpyPage m_Page;
};
