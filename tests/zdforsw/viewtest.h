#pragma once
// The add-in loaded with a new part, its active view object, and a page of the tests' own that
// records what reaches it, placed after the add-in's pages so that the fan-outs reach it.
#include "tests/zdforsw/addintest.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/wgl/headlesssurface.h"
#include "render/overlay/coverlaygraphics.h"
#include "render/view/czdwtransformation.h"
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

    CZDForSW* m_Addin = nullptr;
    cModelDoc* m_Part = nullptr;
    CSwDocument* m_Document = nullptr;
    CDocView* m_View = nullptr;
    cViewSpyPage m_Page;
};
