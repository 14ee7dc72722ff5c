// What every page of the connection answers the views and the host: whether a change of the view
// must reach it, whether it paints a 2D overlay, whether it takes the host's undo, redo and delete
// over with nothing to do (a page with nothing of its own to undo or redo leaves them to the
// host), whether it claims a host command of no tool of its own, whether the view update marks its
// pick images stale; and the title and option bits of its host page. The page base's defaults come
// first. None of these answers depends on whether the page is open.
#include "tests/zdforsw/addintest.h"

#include <ostream>

#include "platform/host/pages/cpropertymanagerpage.h"
#include "tests/support/casename.h"
#include "zdforsw/pages/alignmesh/cpmpalignmeshpage.h"
#include "zdforsw/pages/aligntocad/cpmpaligntocadpage.h"
#include "zdforsw/pages/autosurface/cpmpautosurfacepage.h"
#include "zdforsw/pages/brushfit/cpmpbrushfitpage.h"
#include "zdforsw/pages/compare/cpmpcomparepage.h"
#include "zdforsw/pages/crosssection/cpmpcreate2dsketchpage.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"
#include "zdforsw/pages/fitsurface/cpmpfitsurfacepage.h"
#include "zdforsw/pages/meshtools/cpmpdecimatepage.h"
#include "zdforsw/pages/primitives/cpmpprimitivespage.h"
#include "zdforsw/pages/sketch3d/cpmp3dsketchpage.h"
#include "zdforsw/pages/unroll/cpmpunrollpage.h"

namespace
{

// A page that overrides nothing it need not.
class cBarePage : public IZDPage
{
};

class PageAnswers;

struct stPageAnswers
{
    const char* name;
    IZDPage* (*find)(PageAnswers&);
    bool needsViewUpdate;
    bool wantsOverlay;
    bool takesUndo;
    bool takesRedo;
    bool takesDelete;
    // Whether the view update marks the pick images stale.
    bool viewUpdateStales;
    // The host page's title and option bits; no title for the page base.
    const wchar_t* title;
    long options;
};

void PrintTo(const stPageAnswers& c, std::ostream* out) { *out << c.name; }

class PageAnswers : public cPartDocumentTest, public ::testing::WithParamInterface<stPageAnswers>
{
public:
    template <typename Page>
    static IZDPage* Find(PageAnswers& t)
    {
        return t.m_Addin->FindPage<Page>();
    }
    static IZDPage* Bare(PageAnswers& t) { return &t.m_Bare; }
    // The add-in makes no Unroll page of its own: one made as a page is, on the same host.
    static IZDPage* Unroll(PageAnswers& t)
    {
        if (!t.m_pUnroll && CComObject<CPMPUnrollPage>::CreateInstance(&t.m_pUnroll) == S_OK)
        {
            t.m_pUnroll->AddRef();
            t.m_pUnroll->Show(t.m_Document->GetAddin());
        }
        return t.m_pUnroll;
    }

protected:
    void TearDown() override
    {
        if (m_pUnroll)
        {
            m_pUnroll->Destroy();
            m_pUnroll->Release();
        }
        cPartDocumentTest::TearDown();
    }

    cBarePage m_Bare;
    CComObject<CPMPUnrollPage>* m_pUnroll = nullptr;
};

TEST_P(PageAnswers, AreThoseOfThePage)
{
    const stPageAnswers& c = GetParam();
    IZDPage* page = c.find(*this);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsActive());
    EXPECT_EQ(page->NeedsViewUpdate(), c.needsViewUpdate);
    EXPECT_EQ(page->WantsScreenOverlay(), c.wantsOverlay);
    EXPECT_EQ(page->Undo(), c.takesUndo);
    EXPECT_EQ(page->Redo(), c.takesRedo);
    EXPECT_EQ(page->DeleteSelected(), c.takesDelete);
    // Rebuild (1) is no tool of any page.
    EXPECT_FALSE(page->OnHostCommand(1));

    page->SetPickImageStale(false);
    page->OnViewUpdate(nullptr);
    EXPECT_EQ(page->IsPickImageStale(), c.viewUpdateStales);

    if (!c.title)
        return;
    auto* host = static_cast<cPropertyManagerPage*>(page->GetHostPage());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Title(), c.title);
    EXPECT_EQ(host->Options(), c.options);
}

using P = PageAnswers;
// name, page, view update, overlay, undo, redo, delete, update stales, title, options
const stPageAnswers kPages[] = {
    {"page base", P::Bare, false, false, false, false, true, true, nullptr, 0},
    {"Edit Scan Data", P::Find<CPMPMeshSelectionPage>, true, true, true, true, false, true, L"Edit Scan Data", 6401},
    {"Mesh Tools", P::Find<CPMPDecimatePage>, false, false, false, false, true, true, L"Decimate", 259},
    {"Unroll", P::Unroll, false, false, false, false, true, true, L"Unroll", 259},
    {"Align By Reference", P::Find<CPMPAlignMeshPage>, false, false, false, false, true, true, L"Align By Reference",
     259},
    {"Align Interactively", P::Find<CPMPAlignToCADPage>, true, false, false, false, true, true, L"Align Interactively",
     2305},
    {"Compare", P::Find<CPMPComparePage>, false, false, false, false, true, true, L"Compare", 8},
    {"3D Sketch on Scan", P::Find<CPMP3DSketchPage>, true, false, false, false, false, true, L"3D Sketch on Scan",
     14595},
    // The page keeps no pick image of the view's: the update clears the flag.
    {"Fit Sketch Entities", P::Find<CPMPBrushFitPage>, true, true, false, false, true, false,
     L"Extract sketch entities", 14595},
    {"Cross Section", P::Find<CPMPCreate2DSketchPage>, true, false, false, false, true, true, L"Cross Section", 259},
    {"Extract Primitives", P::Find<CPMPPrimitivesPage>, true, true, false, false, true, true, L"Create Primitives", 2},
    {"Fit Surface", P::Find<CPMPFitSurfacePage>, true, false, false, false, true, true, L"Fit Surface", 259},
    {"Automatic Surfacing", P::Find<CPMPAutoSurfacePage>, false, false, false, false, true, true, L"Auto Freeform",
     259},
    {"Edit Model", P::Find<CPMPEditModelPage>, true, false, false, false, true, true, L"Edit Model", 0x6903},
};

INSTANTIATE_TEST_SUITE_P(EveryPage, PageAnswers, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<stPageAnswers>& info) { return CaseName(info.param.name); });

} // namespace
