// The page base with the add-in: the fan-out to fake pages (inactive pages hear only the view
// transformation and the document reset, order is creation order, the host commands a page takes
// over), the wand seed, the scan object, the view refresh levels, button images at display
// scales, the online help address, the handlers bound at connection, and the manipulator widget
// rendered into the view's off-screen canvas and picked back.
#include "tests/zdforsw/viewtest.h"

#include <set>

#include "appkernel/core/mesh/cmeshtriangle.h"
#include "platform/host/pages/cpagecontrol.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/wgl/wingdi.h"
#include "platform/win32/shell.h"
#include "tests/streams/scenebuilders.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/cbitmaphandler.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/handlers/cpmphandlers.h"

#include <GL/gl.h>

namespace
{

constexpr long kClaimed = 1;

// A page that writes what reaches it into a journal shared with the other fake pages.
class cFakePage : public IZDPage
{
public:
    cFakePage(std::string name, bool active, std::vector<std::string>& journal)
        : m_Name(std::move(name)), m_bActive(active), m_Journal(journal)
    {
    }
    bool IsActive() override { return m_bActive; }
    void OnMouseEvent2(long x, long y, long flags) override
    {
        Note("down " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(flags));
    }
    void SetViewTransformation(const cZDWTransformation& view) override
    {
        IZDPage::SetViewTransformation(view);
        Note("transformation");
    }
    void Draw(int pass, const cZDWTransformation&) override { Note("draw " + std::to_string(pass)); }
    void ResetDocument() override
    {
        IZDPage::ResetDocument();
        Note("reset");
    }
    bool OnHostCommand(long command) override
    {
        Note("command " + std::to_string(command));
        return false;
    }
    bool Undo() override { return Note("undo"), answer; }
    bool Redo() override { return Note("redo"), answer; }
    bool DeleteSelected() override { return Note("delete"), answer; }
    // As a real page: closed, it is no longer active.
    void ClosePage() override
    {
        Note("close");
        m_bActive = false;
    }
    void Activate() { m_bActive = true; }

    bool answer = false;

private:
    void Note(const std::string& what) { m_Journal.push_back(m_Name + ": " + what); }

    std::string m_Name;
    bool m_bActive;
    std::vector<std::string>& m_Journal;
};

class PageFanOutTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        m_Addin = LoadThroughHost();
        ASSERT_NE(m_Addin, nullptr);
        m_Part = NewPart();
        for (IZDPage* page :
             {static_cast<IZDPage*>(&m_First), static_cast<IZDPage*>(&m_Asleep), static_cast<IZDPage*>(&m_Last)})
            m_Addin->GetMouseListeners().push_back(page);
    }
    void TearDown() override
    {
        if (m_Addin)
            m_Addin->GetMouseListeners().resize(CZDForSW::kPageCount);
        theApp.m_HideMeshesWhenSketching = false;
        cAddInTest::TearDown();
    }

    CZDForSW* m_Addin = nullptr;
    cModelDoc* m_Part = nullptr;
    std::vector<std::string> m_Journal;
    cFakePage m_First{"first", true, m_Journal};
    cFakePage m_Asleep{"asleep", false, m_Journal};
    cFakePage m_Last{"last", true, m_Journal};
};

TEST_F(PageFanOutTest, InactivePagesHearOnlyTheViewTransformationAndTheDocumentReset)
{
    m_Addin->FanOutMouseEvent2(10, 20, 8);
    cZDWTransformation view;
    view.Set(tMatrix34d(), 3.0);
    m_Addin->SetPagesViewTransformation(view);
    m_Addin->DrawActivePages(1, view);
    m_Addin->ResetPagesOfDocument(nullptr);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"first: down 10 20 8", "last: down 10 20 8", "first: transformation",
                                                   "asleep: transformation", "last: transformation", "first: draw 1",
                                                   "last: draw 1", "first: reset", "asleep: reset", "last: reset"}));
    EXPECT_EQ(m_Asleep.GetViewTransformation().GetScale(), 3.0) << "the base keeps the copy";
}

// Undo, redo and delete go to every active page and are refused to the host when one of them has
// done it; 3081 is refused while any page is active, whatever the pages answer.
TEST_F(PageFanOutTest, TheHostCommandsAPageTakesOverAreRefusedToTheHost)
{
    struct
    {
        long command;
        const char* reached;
    } const cases[] = {{586, "undo"}, {587, "redo"}, {16, "delete"}};
    for (const auto& c : cases)
        for (const bool lastAnswers : {false, true})
        {
            m_Journal.clear();
            m_Last.answer = lastAnswers;
            EXPECT_EQ(m_Addin->OnCommandPreNotify(c.command, 0), lastAnswers ? kClaimed : S_OK) << c.command;
            const std::string id = std::to_string(c.command);
            EXPECT_EQ(m_Journal, (std::vector<std::string>{"first: command " + id, "last: command " + id,
                                                           std::string("first: ") + c.reached,
                                                           std::string("last: ") + c.reached}));
        }
    EXPECT_EQ(m_Addin->OnCommandPreNotify(3081, 0), kClaimed);
    EXPECT_EQ(m_Addin->OnCommandPreNotify(1234, 0), S_OK) << "other commands pass";
    m_Addin->GetMouseListeners().resize(CZDForSW::kPageCount);
    EXPECT_EQ(m_Addin->OnCommandPreNotify(3081, 0), S_OK) << "no page active";
}

// 45 closes the active pages and lets the host start its sketch; the preference
// "HideMeshesWhenStartingSketchEx" adds the Hide Scans command, not asserted here because that
// command is not built yet.
TEST_F(PageFanOutTest, StartingASketchClosesThePagesAndRunsTheHostCommand)
{
    for (const bool hide : {false, true})
    {
        m_Journal.clear();
        m_First.Activate();
        m_Last.Activate();
        theApp.m_HideMeshesWhenSketching = hide;
        EXPECT_EQ(m_Addin->OnCommandPreNotify(45, 0), S_OK);
        EXPECT_EQ(m_Journal,
                  (std::vector<std::string>{"first: command 45", "last: command 45", "first: close", "last: close"}));
        EXPECT_FALSE(m_First.IsActive());
    }
}

// Every page of the connection has its handler object, bound to it; disconnection unbinds and
// releases it, so a host that still holds the handler reaches no page.
TEST_F(PageFanOutTest, EveryPageHasItsHandlerFromConnectionAndLosesItAtTeardown)
{
    std::vector<CComPtr<IPropertyManagerPage2Handler9>> handlers;
    for (std::size_t i = 0; i < CZDForSW::kPageCount; ++i)
    {
        IZDPage* page = m_Addin->GetPage(i);
        ASSERT_NE(page, nullptr);
        CComQIPtr<IPropertyManagerPage2Handler9> handler{page->GetHandler()};
        ASSERT_TRUE(handler) << i;
        handlers.push_back(handler);
    }
    VARIANT_BOOL ignored = VARIANT_FALSE;
    m_Addin->GetMouseListeners().resize(CZDForSW::kPageCount);
    m_Addin->DisconnectFromSW(&ignored);
    for (auto& handler : handlers)
        EXPECT_EQ(handler->AfterActivation(), E_NOTIMPL);
    VARIANT_BOOL connected = VARIANT_FALSE;
    m_Addin->ConnectToSW(m_App->AsDispatch(), m_Cookie, &connected);
}

TEST(PageBaseState, WandSeedTargetsTheOppositeOfTheTriangleAndAHiddenOneCountsUnselected)
{
    cMeshTriangle triangles[3] = {};
    triangles[0].flags = cMeshTriangle::FlagSelected;
    triangles[1].flags = 0;
    triangles[2].flags = cMeshTriangle::FlagSelected | cMeshTriangle::FlagHidden;
    std::vector<std::string> journal;
    cFakePage page("page", true, journal);
    EXPECT_EQ(page.ApplyWandSeed(), nullptr) << "no seed, nothing changes";
    for (cMeshTriangle& t : triangles)
    {
        const bool wasSelected = t.IsSelected();
        page.SetWandSeed(&t);
        t.flags ^= cMeshTriangle::FlagSelected; // the wand flips it meanwhile
        EXPECT_EQ(page.ApplyWandSeed(), &t);
        EXPECT_EQ((t.flags & cMeshTriangle::FlagSelected) != 0, !wasSelected);
    }
    page.ClearWandSeed();
    EXPECT_EQ(page.ApplyWandSeed(), nullptr);
}

// The scan object is a mesh, a point cloud or neither; a document reset forgets both (the scene
// that held them is gone) and the seed into the mesh.
TEST(PageBaseState, TheScanObjectIsAMeshOrAPointCloudAndTheResetForgetsBoth)
{
    std::vector<std::string> journal;
    cFakePage page("page", true, journal);
    std::unique_ptr<cMeshObject> mesh(MakeGridMesh(2, L"mesh"));
    std::unique_ptr<cVectorPointCloudObject> cloud(MakeCloud(8, false, false));
    page.SetTargetObject(mesh.get(), nullptr, L"mesh");
    EXPECT_EQ(page.GetTargetMesh(), mesh.get());
    EXPECT_EQ(page.GetPointCloudObject(), nullptr);
    page.SetTargetObject(cloud.get(), nullptr, L"cloud");
    EXPECT_EQ(page.GetTargetMesh(), nullptr);
    EXPECT_EQ(page.GetPointCloudObject(), cloud.get());
    page.ResetDocument();
    EXPECT_EQ(page.GetPointCloudObject(), nullptr);
    page.SetTargetObject(nullptr, nullptr, L"");
    EXPECT_EQ(page.GetTargetMesh(), nullptr);
    EXPECT_EQ(page.GetPointCloudObject(), nullptr);
}

TEST(PageBaseHelp, OpensTheTopicInTheInterfaceLanguageMaximised)
{
    ClearShellExecuteRequests();
    theApp.m_LanguageCode = L"de";
    VARIANT_BOOL handled = VARIANT_FALSE;
    EXPECT_EQ(IZDPage::OpenOnlineHelp(L"meshselection", &handled), S_OK);
    EXPECT_EQ(handled, VARIANT_TRUE);
    ASSERT_EQ(ShellExecuteRequests().size(), 1u);
    const stShellExecuteRequest request = ShellExecuteRequests()[0];
    EXPECT_EQ(request.operation, L"open");
    EXPECT_EQ(request.showCommand, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(request.file.ends_with(L"/onlinehelp/vuzivozezadadozizovaz.php?what=meshselection&lang=de"))
        << std::string(request.file.begin(), request.file.end());
    EXPECT_TRUE(request.file.starts_with(L"http")) << "the site setting's address";
    ClearShellExecuteRequests();

    // The code comes from a language file's name: anything but a short plain code asks for English.
    for (const auto& [code, expected] : std::vector<std::pair<std::wstring, std::wstring>>{
             {L"jp", L"jp"}, {L"de&what=x", L"en"}, {L"", L"en"}, {L"javascript:alert", L"en"}})
    {
        theApp.m_LanguageCode = code;
        EXPECT_EQ(IZDPage::OpenOnlineHelp(L"autosurface", &handled), S_OK);
        ASSERT_EQ(ShellExecuteRequests().size(), 1u);
        EXPECT_TRUE(ShellExecuteRequests()[0].file.ends_with(L"?what=autosurface&lang=" + expected))
            << std::string(code.begin(), code.end());
        ClearShellExecuteRequests();
    }
    theApp.m_LanguageCode = L"de";
}

// Scaled button images are 22 pixels times the display scale, truncated; unscaled ones keep the
// resource's size (these are 20 pixels). The toggle image follows the button's checked state.
class PageHostControlsTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        m_Addin = LoadThroughHost();
        ASSERT_NE(m_Addin, nullptr);
    }
    void TearDown() override
    {
        SetScreenLogicalPixelsPerInch(96);
        cAddInTest::TearDown();
    }
    // Connected again at that screen resolution: new pages, a new bitmap handler.
    void Reconnect(int pixelsPerInch)
    {
        SetScreenLogicalPixelsPerInch(pixelsPerInch);
        VARIANT_BOOL done = VARIANT_FALSE;
        m_Addin->DisconnectFromSW(&done);
        m_Addin->ConnectToSW(m_App->AsDispatch(), m_Cookie, &done);
    }
    // A checkable bitmap button on the host page of Mesh Tools (fan-out position 2).
    CComPtr<cPageControl> AddButton(IZDPage& page)
    {
        EXPECT_TRUE(page.CreateHostPage(L"Buttons", 259));
        if (!page.GetHostPage())
            return {};
        CComPtr<IDispatch> group;
        page.GetHostPage()->AddGroupBox(1, CComBSTR(L"Group"), 12, &group);
        CComQIPtr<IPropertyManagerPageGroup> box{group};
        CComPtr<IDispatch> control;
        box->AddControl2(2, swControlType_CheckableBitmapButton, CComBSTR(L""), swControlAlign_LeftEdge, 3,
                         CComBSTR(L""), &control);
        CComQIPtr<IPropertyManagerPageBitmapButton> button{control};
        return CComPtr<cPageControl>(static_cast<cPageControl*>(button.p));
    }
    // The width of the image file the button was given last.
    static int LastImageWidth(const cPageControl& button)
    {
        if (button.Bitmaps().empty())
            return -1;
        cGDIPImage image;
        return image.LoadFromFile(button.Bitmaps().back().c_str(), 1) ? image.GetWidth() : -1;
    }

    CZDForSW* m_Addin = nullptr;
};

TEST_F(PageHostControlsTest, ScaledImagesAreTwentyTwoPixelsTimesTheDisplayScale)
{
    struct
    {
        int pixelsPerInch;
        std::uint32_t resource;
        bool scaled;
        int width;
    } const cases[] = {{144, 252, true, 33}, {120, 253, true, 27}, {96, 254, true, 22}, {144, 256, false, 20}};
    for (const auto& c : cases)
    {
        Reconnect(c.pixelsPerInch);
        IZDPage& page = *m_Addin->GetPage(2);
        CComPtr<cPageControl> button = AddButton(page);
        ASSERT_TRUE(button);
        page.SetButtonBitmaps(button, c.resource, c.scaled);
        EXPECT_EQ(LastImageWidth(*button), c.width) << c.pixelsPerInch << (c.scaled ? " scaled" : " unscaled");
    }
}

TEST_F(PageHostControlsTest, TheToggleImageFollowsTheCheckedState)
{
    IZDPage& page = *m_Addin->GetPage(2);
    CComPtr<cPageControl> button = AddButton(page);
    ASSERT_TRUE(button);
    CBitmapHandler* handler = m_Addin->GetBitmapHandler();
    ASSERT_NE(handler, nullptr);
    page.UpdateToggleButtonImage(button, 257, 258);
    ASSERT_FALSE(button->Bitmaps().empty());
    EXPECT_EQ(button->Bitmaps().back(), handler->ComposeButtonBitmap(257, 22));
    button->put_Checked(VARIANT_TRUE);
    page.UpdateToggleButtonImage(button, 257, 258);
    EXPECT_EQ(button->Bitmaps().back(), handler->ComposeButtonBitmap(258, 22));
}

// Popup items go to the host page for part documents with the text as given.
TEST_F(PageHostControlsTest, PopupMenuItemsAreForPartDocuments)
{
    IZDPage& page = *m_Addin->GetPage(2);
    ASSERT_TRUE(page.CreateHostPage(L"Popups", 259));
    IZDPage::AddPopupMenuItem(page.GetHostPage(), 5001, L"Select All");
    IZDPage::AddPopupMenuItem(nullptr, 5002, L"nowhere");
    const auto& items = static_cast<cPropertyManagerPage*>(page.GetHostPage())->PopupItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, 5001);
    EXPECT_EQ(items[0].text, L"Select All");
    EXPECT_EQ(items[0].documentTypes, swDocPART);
}

// Both levels have the active view redraw; level 0 also marks it dirty, so that the pages' view
// update runs at its next view event (the repaint's own); level 2 leaves it clean.
TEST_F(cViewTest, RefreshViewSetsTheReuseLevelAndDirtiesTheViewBelowTwo)
{
    m_Part->View().SetSize(320, 240);
    m_View->SetViewport(RECT{0, 0, 320, 240});
    m_Part->View().Repaint();
    m_Page.asksForUpdate = true;
    const unsigned redraws = m_Part->View().RedrawCount();
    m_Page.Show(m_Addin);

    m_Page.RefreshView(2);
    EXPECT_EQ(m_Part->View().RedrawCount(), redraws + 1);
    EXPECT_EQ(m_Page.updates, 0) << "the view stays clean";
    EXPECT_FALSE(m_View->IsDirty());

    m_Page.RefreshView(0);
    EXPECT_EQ(m_Part->View().RedrawCount(), redraws + 2);
    EXPECT_EQ(m_Page.updates, 1) << "dirty: the repaint's view event ran the pages' view update";
    EXPECT_FALSE(m_View->IsDirty());
    EXPECT_EQ(m_View->GetFrameReuseLevel(), 0);
    m_Page.ReleasePage();
}

// The widget of a page at size 400 drawn into the view's off-screen image at the centre of a front
// view, then read back through the page base's pick.
class WidgetCanvasTest : public cViewTest
{
protected:
    void SetUp() override
    {
        if (!headless::IsAvailable())
            GTEST_SKIP() << "no EGL display can be opened";
        cViewTest::SetUp();
        m_Part->View().SetSize(640, 480);
        m_Part->View().ShowNamedView(L"*Front");
        m_Part->View().Repaint();
        m_View->SetViewport(RECT{0, 0, 640, 480});
        tVector3d centre;
        m_View->GetTransformation().ScreenToWorld(320, 240, centre);
        m_Origin = tVector3f(centre);
        const double reach = m_View->GetTransformation().PixelsToWorldLength(400);
        m_Page.extent.AddDoublePoint(centre - tVector3d(reach, reach, reach));
        m_Page.extent.AddDoublePoint(centre + tVector3d(reach, reach, reach));
    }
    // Renders the pick image of the widget, placed with the orientation frame `axes`.
    void Render(const tMatrix34d& axes, std::int32_t mode)
    {
        cZDWidget& widget = m_Page.GetWidget();
        widget.SetShown(true);
        widget.SetOrientationMode(mode);
        widget.SetOrientationFrame(axes);
        const cZDWTransformation& view = m_View->GetTransformation();
        widget.SetFrame(m_Origin, view, true);
        ASSERT_TRUE(m_View->BeginGL());
        widget.DrawPickImage(view);
        m_View->EndGL();
        ASSERT_TRUE(m_View->HasOffscreenImage());
    }
    std::int32_t HandleAt(std::int32_t x, std::int32_t y)
    {
        m_Page.PickWidgetHandle(x, y, *m_View->GetImage());
        return m_Page.GetWidget().GetCurrentHandle();
    }
    // The window pixel `distance` pixels from the widget's origin along the world axis.
    std::pair<std::int32_t, std::int32_t> Along(const tVector3d& axis, double distance)
    {
        const cZDWTransformation& view = m_View->GetTransformation();
        std::int32_t x = 0, y = 0;
        view.WorldToScreen(tVector3d(m_Origin) + axis.Scale(view.PixelsToWorldLength(1) * distance), x, y);
        return {x, y};
    }
    // Every handle of the image, read through the widget's own pick with the image locked once.
    std::set<std::int32_t> HandlesSeen()
    {
        cGDIPImage& image = *m_View->GetImage();
        const stPickPixels pixels{static_cast<const std::uint8_t*>(image.LockBits(nullptr, true)), image.GetWidth(),
                                  image.GetHeight(), image.GetStride()};
        std::set<std::int32_t> seen;
        cZDWidget& widget = m_Page.GetWidget();
        for (std::int32_t y = 0; y < pixels.height; ++y)
            for (std::int32_t x = 0; x < pixels.width; ++x)
            {
                widget.PickHandle(x, y, pixels);
                seen.insert(widget.GetCurrentHandle());
            }
        image.UnlockBits();
        seen.erase(0);
        return seen;
    }

    tVector3f m_Origin;
};

TEST_F(WidgetCanvasTest, ArrowsSpanSixtyOneToOneHundredTwentyOnePixelsAndDecodeToTheirHandles)
{
    Render(tMatrix34d(), cZDWidget::kWorldAxes);
    const tVector3d x(1, 0, 0), y(0, 1, 0);
    const struct
    {
        double distance;
        std::int32_t xHandle;
        std::int32_t yHandle;
    } samples[] = {{58, 0, 0}, {63, 4, 5}, {90, 4, 5}, {119, 4, 5}, {125, 0, 0}, {146, 13, 14}, {160, 0, 0}};
    for (const auto& s : samples)
    {
        const auto [px, py] = Along(x, s.distance);
        EXPECT_EQ(HandleAt(px, py), s.xHandle) << "x axis at " << s.distance;
        const auto [qx, qy] = Along(y, s.distance);
        EXPECT_EQ(HandleAt(qx, qy), s.yHandle) << "y axis at " << s.distance;
    }
    EXPECT_EQ(HandleAt(5, 5), 0) << "background";
    // The pick colours are the top ids: no triangle id reaches them.
    const std::uint8_t* bits = static_cast<const std::uint8_t*>(m_View->GetImage()->LockBits(nullptr, true));
    const auto [qx, qy] = Along(y, 90);
    const std::uint8_t* pixel = bits + qy * m_View->GetImage()->GetStride() + qx * 3;
    EXPECT_EQ(PickIdFromColour(pixel[2], pixel[1], pixel[0]), kWidgetPickBase + 5);
    m_View->GetImage()->UnlockBits();
}

// Looking along the widget's z axis within 7 degrees hides the z arrow and sphere; within 30
// degrees also squares 1 and 2 and rings 10 and 11; an isometric view shows every handle.
TEST_F(WidgetCanvasTest, HandlesSeenEdgeOnVanishFromThePickImage)
{
    const auto tilted = [](double degrees) {
        tMatrix34d axes;
        axes.RotateAxisAngle(degrees * std::numbers::pi / 180.0, tVector3d(1, 1, 0));
        return axes;
    };
    const std::set<std::int32_t> alongZ = {3, 4, 5, 12, 13, 14};
    const std::set<std::int32_t> nearZ = {3, 4, 5, 6, 12, 13, 14, 15};
    Render(tilted(0), cZDWidget::kPlacementAxes);
    EXPECT_EQ(HandlesSeen(), alongZ);
    Render(tilted(5), cZDWidget::kPlacementAxes);
    EXPECT_EQ(HandlesSeen(), alongZ);
    Render(tilted(20), cZDWidget::kPlacementAxes);
    EXPECT_EQ(HandlesSeen(), nearZ);

    m_Part->View().ShowNamedView(L"*Isometric");
    m_Part->View().Repaint();
    Render(tMatrix34d(), cZDWidget::kWorldAxes);
    EXPECT_EQ(HandlesSeen(), (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15}));
}

} // namespace
