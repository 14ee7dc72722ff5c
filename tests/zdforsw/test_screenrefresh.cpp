// The page fan-out, the refresh thread and the message hook that turns its message into a redraw
// of the active view.
#include "tests/zdforsw/addintest.h"

#include <chrono>
#include <thread>

#include "platform/win32/messages.h"
#include "platform/win32/thread.h"
#include "render/view/czdwtransformation.h"
#include "tests/streams/scenebuilders.h"
#include "zdforsw/common/crefreshscreenthread.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/views/cdocview.h"

namespace
{

// A page that records what reached it, in one shared journal.
class cJournalPage : public IZDPage
{
public:
    cJournalPage(std::vector<std::string>& journal, std::string name, bool active, bool answer)
        : m_Journal(journal), m_Name(std::move(name)), m_Active(active), m_Answer(answer)
    {
    }
    bool IsActive() override { return m_Active; }
    bool NeedsViewUpdate() override { return Note("needs-update"), m_Answer; }
    bool WantsScreenOverlay() override { return Note("wants-overlay"), m_Answer; }
    void OnMouseEvent5(long, long, long) override { Note("mouse5"); }
    void OnMouseEvent10(long, long, long) override { Note("mouse10"); }
    void OnMouseEvent12(long x, long, double, double, double z) override
    {
        Note("mouse12 " + std::to_string(x) + " " + std::to_string(static_cast<int>(z)));
    }
    void SetViewTransformation(const cZDWTransformation&) override { Note("transformation"); }
    void Draw(int phase, const cZDWTransformation&) override { Note("draw" + std::to_string(phase)); }
    void ResetDocument() override { Note("reset"); }

private:
    void Note(const std::string& what) { m_Journal.push_back(m_Name + " " + what); }

    std::vector<std::string>& m_Journal;
    std::string m_Name;
    bool m_Active;
    bool m_Answer;
};

class ScreenRefreshTest : public cAddInTest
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
        m_Addin->GetMouseListeners().resize(CZDForSW::kPageCount);
        cAddInTest::TearDown();
    }
    // The add-in's own pages are never active; these come after them.
    void AddPages(std::initializer_list<std::tuple<const char*, bool, bool>> pages)
    {
        for (const auto& [name, active, answer] : pages)
        {
            m_Pages.push_back(std::make_unique<cJournalPage>(m_Journal, name, active, answer));
            m_Addin->GetMouseListeners().push_back(m_Pages.back().get());
        }
    }
    // A part whose scene holds a point cloud, so that its active view refines.
    cModelDoc* NewPartWithCloud()
    {
        cModelDoc* part = NewPart();
        CSwDocument* controller = m_Addin->FindDocument(static_cast<IModelDoc2*>(part));
        EXPECT_NE(controller, nullptr);
        if (controller)
        {
            EXPECT_TRUE(controller->GetScene().AddObject(MakeCloud(8, false, false)));
        }
        return part;
    }
    // The messages 3292 taken from this thread's queue within the time.
    static int TakeRefreshMessages(std::chrono::milliseconds within)
    {
        int count = 0;
        const auto end = std::chrono::steady_clock::now() + within;
        MSG message{};
        while (std::chrono::steady_clock::now() < end)
        {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                count += message.message == cRefreshScreenThread::kRefreshMessage;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return count;
    }

    CZDForSW* m_Addin = nullptr;
    std::vector<std::string> m_Journal;
    std::vector<std::unique_ptr<cJournalPage>> m_Pages;
};

TEST_F(ScreenRefreshTest, OnlyActivePagesGetEventsButAllGetTransformationAndReset)
{
    AddPages({{"open", true, false}, {"closed", false, false}});
    m_Addin->FanOutMouseEvent12(4, 5, 0.0, 0.0, 9.0);
    m_Addin->DrawActivePages(1, cZDWTransformation());
    m_Addin->SetPagesViewTransformation(cZDWTransformation());
    m_Addin->ResetPagesOfDocument(nullptr);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"open mouse12 4 9", "open draw1", "open transformation",
                                                   "closed transformation", "open reset", "closed reset"}));
}

TEST_F(ScreenRefreshTest, QuestionsStopAtTheFirstActivePageThatAnswersTrue)
{
    struct stCase
    {
        bool firstAnswer;
        std::vector<std::string> asked;
    };
    for (const stCase& c :
         {stCase{true, {"first needs-update"}}, stCase{false, {"first needs-update", "second needs-update"}}})
    {
        m_Journal.clear();
        m_Pages.clear();
        m_Addin->GetMouseListeners().resize(CZDForSW::kPageCount);
        AddPages({{"closed", false, true}, {"first", true, c.firstAnswer}, {"second", true, true}});
        EXPECT_TRUE(m_Addin->AnyPageNeedsViewUpdate());
        EXPECT_EQ(m_Journal, c.asked);
    }
}

// Button-held protocol: 5 sets held and consumed; 10 while held leaves the host's graphics alone;
// after 6 a consumed event 10 has the active document redrawn once.
TEST_F(ScreenRefreshTest, MouseEventTenRefreshesTheDocumentOnlyWithoutAHeldButton)
{
    cModelDoc* part = NewPart();
    AddPages({{"open", true, false}});
    const unsigned before = part->View().RepaintCount();
    m_Addin->FanOutMouseEvent5(1, 1, 0);
    EXPECT_TRUE(m_Addin->IsMouseEventHandled()) << "even though no page consumed it";
    EXPECT_TRUE(m_Addin->IsMouseButtonHeld());
    m_Addin->FanOutMouseEvent10(2, 2, 0);
    EXPECT_EQ(part->View().RepaintCount(), before);
    EXPECT_TRUE(m_Addin->IsMouseEventHandled());
    m_Addin->FanOutMouseEvent6(3, 3, 0);
    EXPECT_FALSE(m_Addin->IsMouseEventHandled());
    EXPECT_FALSE(m_Addin->IsMouseButtonHeld());
    m_Addin->SetMouseEventHandled(true);
    m_Addin->FanOutMouseEvent10(4, 4, 0);
    EXPECT_EQ(part->View().RepaintCount(), before + 1);
    EXPECT_FALSE(m_Addin->IsMouseEventHandled());
    m_Addin->FanOutMouseEvent10(5, 5, 0);
    EXPECT_EQ(part->View().RepaintCount(), before + 1);
    // The host's redraw draws the pages too; the mouse events are what matters here.
    std::erase_if(m_Journal, [](const std::string& entry) { return entry.find("mouse") == std::string::npos; });
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"open mouse5", "open mouse10", "open mouse10", "open mouse10"}));
}

TEST(RefreshScreenThread, ABurstOfRequestsPostsOneMessage)
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) // this thread's queue, emptied
    {
    }
    std::atomic<std::uint32_t> target{GetCurrentThreadId()};
    cRefreshScreenThread thread(target, 42);
    thread.Start();
    ASSERT_TRUE(thread.IsRunning());
    for (int i = 0; i < 3; ++i)
    {
        thread.SetPending(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int count = 0;
    LPARAM seen = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    while (std::chrono::steady_clock::now() < end)
    {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            if (message.message == cRefreshScreenThread::kRefreshMessage)
            {
                ++count;
                seen = message.lParam;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(count, 1);
    EXPECT_EQ(seen, 42);
    EXPECT_FALSE(thread.IsPending());
    thread.Stop();
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
}

// The refresh message leaves the hook as a null message and has redrawn the active view; each
// redraw of the refinement asks for the next until the cloud's deepest level is drawn.
TEST_F(ScreenRefreshTest, TheHookTurnsTheRefreshMessageIntoARedrawOfTheActiveView)
{
    cModelDoc* part = NewPartWithCloud();
    const unsigned before = part->View().RedrawCount();
    m_Addin->RequestActiveViewRefresh();
    CSwDocument* controller = m_Addin->FindDocument(static_cast<IModelDoc2*>(part));
    ASSERT_NE(controller->GetActiveDocView(), nullptr);
    EXPECT_TRUE(controller->GetActiveDocView()->IsCoarseCloudFrame());
    const long deepest = controller->GetActiveDocView()->GetCloudLevelsLeft();
    EXPECT_GE(deepest, 0) << "the shown cloud's deepest level";
    // The chain runs through the refresh thread; a loaded machine may take its time.
    int left = 0;
    for (int waited = 0; waited < 200 && controller->GetActiveDocView()->GetCloudLevelsLeft() >= 0; ++waited)
        left += TakeRefreshMessages(std::chrono::milliseconds(50));
    left += TakeRefreshMessages(std::chrono::milliseconds(100));
    EXPECT_EQ(left, 0);
    // The coarse frame, then one frame per level.
    EXPECT_EQ(part->View().RedrawCount(), before + 2 + unsigned(deepest));
    EXPECT_EQ(controller->GetActiveDocView()->GetCloudLevelsLeft(), -1);

    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), cRefreshScreenThread::kRefreshMessage, 0, 0));
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, 0u);
    EXPECT_EQ(message.lParam, 0);
    EXPECT_EQ(part->View().RedrawCount(), before + 2 + unsigned(deepest)) << "nothing left to refine";
}

TEST_F(ScreenRefreshTest, WithoutAPointCloudOrADocumentNothingIsRedrawn)
{
    EXPECT_EQ(m_Addin->RefreshActiveView(), 0);
    m_Addin->RequestActiveViewRefresh();
    EXPECT_FALSE(m_Addin->GetRefreshThread()->IsPending());
    cModelDoc* part = NewPart();
    EXPECT_EQ(m_Addin->RefreshActiveView(), 0);
    m_Addin->RequestActiveViewRefresh();
    EXPECT_TRUE(m_Addin->GetRefreshThread()->IsPending());
    EXPECT_EQ(part->View().RedrawCount(), 0u);
}

// A peek that leaves the wheel message in the queue is not seen by the hook's wheel branch; its
// removal is, and requests a refresh.
TEST_F(ScreenRefreshTest, TheWheelRequestsARefreshWhenItsMessageIsRemoved)
{
    NewPartWithCloud();
    TakeRefreshMessages(std::chrono::milliseconds(50));
    constexpr UINT kWheel = 522;
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), kWheel, 120u << 16, 0));
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(m_Addin->GetRefreshThread()->IsPending());
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, kWheel);
    EXPECT_TRUE(m_Addin->GetRefreshThread()->IsPending());
}

} // namespace
