// Progress reporting: the arithmetic of steps and ranges, nesting and cancel state, the dialog
// display's bar, text and Escape handling through the thread's message queue, and the host
// status-bar display.
#include "appservices/localisedformat.h"
#include "platform/host/application/cuserprogressbar.h"
#include "platform/mfc/answerscript.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/messages.h"
#include "platform/win32/synch.h"
#include "platform/win32/thread.h"
#include "tests/zdforsw/addintest.h"
#include "zdforsw/application/cprocessifacedialog.h"
#include "zdforsw/application/cprocprogressimpl.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/application/czdwprocessinterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The bookkeeping with every hook call recorded.
class cRecordingProgress : public cProcProgressImpl
{
public:
    std::vector<std::wstring> titles;
    std::vector<std::wstring> messages;
    std::vector<float> percents;
    int shows = 0;
    int hides = 0;
    int cancelPolls = 0;
    int cancelAnswer = 0;

protected:
    void OnShow() override { ++shows; }
    void OnHide() override { ++hides; }
    void OnShowTitle(const wchar_t* text) override { titles.emplace_back(text); }
    void OnShowMessage(unsigned, const wchar_t* text) override { messages.emplace_back(text); }
    void OnSetPercent(float percent) override { percents.push_back(percent); }
    int OnPollCancel() override
    {
        ++cancelPolls;
        return cancelAnswer;
    }
};

void PostKey(WPARAM key)
{
    MSG peek;
    PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists from here
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, key, 0));
}

void DrainQueue()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
    }
}

TEST(ProgressArithmetic, StepsRangesAndPositionsGiveTheOverallPercentage)
{
    struct stCase
    {
        unsigned steps;
        unsigned step;
        double minimum, maximum, position;
        double percent;
        unsigned stepAfter;
    };
    const stCase cases[] = {
        {4, 2, 0, 10, 5, 62.5, 2},   // the middle of the third of four steps
        {4, 2, 0, 10, 50, 75.0, 2},  // above the range: the end of the step
        {4, 2, 0, 10, -3, 50.0, 2},  // below it: the start of the step
        {0, 0, 0, 10, 10, 100.0, 0}, // no steps counts as one
        {4, 7, 0, 10, 0, 75.0, 3},   // a step past the last is the last
        {2, 1, 5, 5, 5, 50.0, 1},    // a range of no width: the start of the step
        {1, 0, -20, 20, 0, 50.0, 0}, // a range below zero
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, step " << c.step << ", position " << c.position);
        cRecordingProgress progress;
        progress.Begin(true);
        progress.SetStepCount(c.steps);
        progress.SetStep(c.step);
        progress.SetRange(c.minimum, c.maximum);
        progress.SetPosition(c.position);
        EXPECT_NEAR(progress.GetPercent(), c.percent, 1e-5);
        EXPECT_EQ(progress.GetStep(), c.stepAfter);
        ASSERT_FALSE(progress.percents.empty());
        EXPECT_NEAR(progress.percents.back(), c.percent, 1e-5);
        progress.End();
    }
}

TEST(ProgressArithmetic, AStepPastTheLastDoesNotMoveTheDisplay)
{
    cRecordingProgress progress;
    progress.Begin(true);
    progress.SetStepCount(4);
    const std::size_t shown = progress.percents.size();
    progress.SetStep(7);
    EXPECT_EQ(progress.GetStep(), 3u);
    EXPECT_EQ(progress.percents.size(), shown);
    progress.NextStep();
    EXPECT_EQ(progress.GetStep(), 3u);
    progress.End();
}

TEST(ProgressNesting, OnlyTheOutermostJobShowsAndANestedEndResetsTheOuterJob)
{
    cRecordingProgress progress;
    progress.Begin(true);
    EXPECT_FALSE(progress.IsCancellable());
    progress.SetCancellable(true, cProcProgressImpl::kCancellableMode);
    progress.SetRange(0, 10);
    progress.Begin(false);
    EXPECT_EQ(progress.shows, 1);
    EXPECT_TRUE(progress.IsCancellable()); // a nested Begin keeps the outer job as it is
    progress.End();
    EXPECT_EQ(progress.hides, 0);
    EXPECT_FALSE(progress.IsCancellable());
    progress.SetPosition(50); // the range is 0 to 100 again
    EXPECT_NEAR(progress.GetPercent(), 50.0, 1e-5);
    progress.End();
    EXPECT_EQ(progress.hides, 1);
    EXPECT_FALSE(progress.IsRunning());
    progress.End(); // one End too many changes nothing
    EXPECT_EQ(progress.hides, 1);
}

TEST(ProgressCancel, PollAsksTheDisplayOnlyWhileTheJobIsCancellable)
{
    cRecordingProgress progress;
    progress.cancelAnswer = 1;
    progress.Begin(true);
    EXPECT_EQ(progress.Poll(), IProcProgress::PollNotCancellable);
    EXPECT_FALSE(progress.IsCancelled());
    EXPECT_EQ(progress.cancelPolls, 0);
    EXPECT_FALSE(progress.SetCancellable(true, cProcProgressImpl::kCancellableMode));
    EXPECT_EQ(progress.GetCancelMode(), 1);
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_EQ(progress.cancelPolls, 1);
    progress.End();
}

TEST(ProgressText, TitlesAreFormattedOrCutButATitleWithAPositionIsPlainText)
{
    cRecordingProgress progress;
    progress.Begin(true);
    progress.SetTitle(L"Importing surface %d of %d", 2, 5);
    progress.SetPositionAndTitle(3, L"100% of %s done");
    progress.SetTitle(L"%ls", std::wstring(2000, L'x').c_str());
    progress.SetMessage(0, L"%ls", std::wstring(40000, L'y').c_str());
    progress.Enable(false);
    progress.SetTitle(L"hidden");
    progress.SetMessage(0, L"hidden");
    ASSERT_EQ(progress.titles.size(), 3u);
    EXPECT_EQ(progress.titles[0], L"Importing surface 2 of 5");
    EXPECT_EQ(progress.titles[1], L"100% of %s done");
    EXPECT_EQ(progress.titles[2], std::wstring(cProcProgressImpl::kTitleChars, L'x'));
    ASSERT_EQ(progress.messages.size(), 1u);
    EXPECT_EQ(progress.messages[0].size(), cProcProgressImpl::kMessageChars);
    progress.End();
}

TEST(LocalisedFormats, ATranslationIsAFormatOnlyWhenItTakesTheSameArguments)
{
    EXPECT_TRUE(FormatsTakeSameArguments(L"%3d%% completed", L"%d%% fertig"));
    EXPECT_TRUE(FormatsTakeSameArguments(L"Surface %d of %d", L"%d / %d"));
    EXPECT_FALSE(FormatsTakeSameArguments(L"%3d%% completed", L"%s%% completed"));
    EXPECT_FALSE(FormatsTakeSameArguments(L"Surface %d of %d", L"Surface %d"));
    EXPECT_FALSE(FormatsTakeSameArguments(L"%d", L"%ld"));
    EXPECT_FALSE(FormatsTakeSameArguments(L"%d", L"%*d"));
    EXPECT_TRUE(FormatsTakeSameArguments(L"no arguments", L"keine %% Argumente"));
}

class ProgressDialogTest : public testing::Test
{
protected:
    void SetUp() override { DrainQueue(); }
    void TearDown() override { DrainQueue(); }
    cZDWDialogProcessInterface m_Progress{nullptr};
};

TEST_F(ProgressDialogTest, TheBarMovesInTwentyStepsOfFivePerCent)
{
    m_Progress.Begin(true);
    CProcessIfaceDialog* dialog = m_Progress.GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsWindowVisible());
    int lower = 0, upper = 0;
    dialog->Bar().GetRange(lower, upper);
    EXPECT_EQ(upper, 20);
    EXPECT_EQ(dialog->Bar().GetBarColor(), RGB(255, 139, 42));
    EXPECT_FALSE(dialog->GetDlgItem(2)->IsWindowVisible());

    CString text;
    m_Progress.SetPosition(2); // below the first step: nothing changes
    EXPECT_EQ(dialog->Bar().GetPos(), 0);
    dialog->GetDlgItemText(CProcessIfaceDialog::kPercentText, text);
    EXPECT_EQ(std::wstring(text.GetString()), L"");
    m_Progress.SetPosition(37.9);
    EXPECT_EQ(dialog->Bar().GetPos(), 7);
    dialog->GetDlgItemText(CProcessIfaceDialog::kPercentText, text);
    EXPECT_EQ(std::wstring(text.GetString()), L" 35% completed");
    m_Progress.SetMessage(0, L"Loading %ls ...", L"part.stl");
    dialog->GetDlgItemText(CProcessIfaceDialog::kMessageLine, text);
    EXPECT_EQ(std::wstring(text.GetString()), L"Loading part.stl ...");
    m_Progress.End();
    EXPECT_EQ(m_Progress.GetDialog(), nullptr);
}

TEST_F(ProgressDialogTest, EscapeCancelsOnlyWhileTheJobIsCancellableAndStaysCancelledUntilTheEnd)
{
    m_Progress.Begin(true);
    PostKey(VK_ESCAPE);
    EXPECT_EQ(m_Progress.Poll(), IProcProgress::PollNotCancellable); // the key waits in the queue
    m_Progress.SetCancellable(true, cProcProgressImpl::kCancellableMode);
    EXPECT_TRUE(m_Progress.GetDialog()->GetDlgItem(2)->IsWindowVisible());
    EXPECT_TRUE(m_Progress.IsCancelled());
    EXPECT_TRUE(m_Progress.IsCancelled()); // no key waits now: the dialog's flag answers
    m_Progress.End();

    m_Progress.Begin(true); // a new job has a new dialog, not cancelled
    m_Progress.SetCancellable(true, cProcProgressImpl::kCancellableMode);
    PostKey('A'); // other keys are dropped
    EXPECT_FALSE(m_Progress.IsCancelled());
    m_Progress.GetDialog()->OnCancel(); // the Cancel button
    EXPECT_TRUE(m_Progress.IsCancelled());
    m_Progress.End();
}

// A script's "progress-cancel" answer is the user's press of Cancel: only a progress display that
// shows its Cancel button takes it (a message box's answer before it stays, and so does the press
// for a job whose Cancel never shows), the press waits for its delay, and a job whose dialog went
// takes no press meant for it.
TEST_F(ProgressDialogTest, AScriptedCancelPressIsTakenOnlyByADialogThatShowsItsCancelButton)
{
    cAnswerQueue answers;
    stAnswer press;
    press.button = IDCANCEL;
    press.pressAfterMs = 30;
    stAnswer ok;
    ok.button = IDOK;
    answers.Push(ok);
    SetAnswerScript(&answers);
    m_Progress.Begin(true);
    m_Progress.End();
    EXPECT_EQ(answers.Remaining(), 1u) << "the message box's answer is left for it";
    answers.Answer({});
    answers.Push(press);

    m_Progress.Begin(true); // a job that cannot be cancelled: its button stays hidden
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 100)
        m_Progress.Pump();
    EXPECT_FALSE(m_Progress.GetDialog()->IsCancelled());
    m_Progress.End();
    EXPECT_EQ(answers.Remaining(), 1u) << "a dialog without Cancel leaves the press";

    m_Progress.Begin(true);
    EXPECT_EQ(answers.Remaining(), 1u);
    m_Progress.SetCancellable(true, cProcProgressImpl::kCancellableMode);
    EXPECT_EQ(answers.Remaining(), 0u) << "taken once the button shows";
    const DWORD shown = GetTickCount();
    bool cancelled = false;
    while (!cancelled && GetTickCount() - shown < 2000)
        cancelled = m_Progress.IsCancelled();
    EXPECT_TRUE(cancelled);
    EXPECT_GE(GetTickCount() - shown, 25u) << "pressed after its delay";
    m_Progress.End();
    SetAnswerScript(nullptr);
}

TEST_F(ProgressDialogTest, ThePumpDropsInputAndStopsAfterAPaintMessage)
{
    MSG peek;
    PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD thread = GetCurrentThreadId();
    for (UINT message : {WM_LBUTTONDOWN, WM_KEYDOWN, WM_PAINT, WM_USER})
        ASSERT_TRUE(PostThreadMessageW(thread, message, 0, 0));
    m_Progress.Begin(true);
    m_Progress.Pump();
    MSG left;
    ASSERT_TRUE(PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(left.message, WM_USER);
    EXPECT_FALSE(PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE));
    m_Progress.End();
}

class StatusBarProgressTest : public cAddInTest
{
};

TEST_F(StatusBarProgressTest, TheHostBarShowsThePercentageBeforeTheTitleAndAnswersCancel)
{
    EXPECT_EQ(StatusBarProgressTitle(45, L"Rebuild"), L"45 % completed. Rebuild");
    cZDWProcessInterface progress(m_App);
    progress.Begin(true);
    ASSERT_TRUE(progress.IsStarted());
    CComPtr<IUserProgressBar> bar;
    m_App->GetUserProgressBar(&bar);
    auto* hostBar = static_cast<cUserProgressBar*>(bar.p);
    EXPECT_TRUE(hostBar->Running());
    progress.SetTitle(L"Rebuild");
    progress.SetPosition(45.3);
    EXPECT_EQ(hostBar->Title(), L"45 % completed. Rebuild");
    progress.SetCancellable(true, cProcProgressImpl::kCancellableMode);
    EXPECT_FALSE(progress.IsCancelled());
    hostBar->CancelFromUpdate(1);
    EXPECT_TRUE(progress.IsCancelled());
    progress.End();
    EXPECT_FALSE(hostBar->Running());
    hostBar->CancelFromUpdate(0);

    // The script's Cancel press on the host's bar: taken when a run starts, answered once its
    // delay has passed, and gone with the run.
    cAnswerQueue answers;
    stAnswer press;
    press.button = IDCANCEL;
    press.pressAfterMs = 0;
    answers.Push(press);
    SetAnswerScript(&answers);
    progress.Begin(true);
    progress.SetCancellable(true, cProcProgressImpl::kCancellableMode);
    EXPECT_EQ(answers.Remaining(), 0u);
    EXPECT_TRUE(progress.IsCancelled());
    progress.End();
    progress.Begin(true);
    progress.SetCancellable(true, cProcProgressImpl::kCancellableMode);
    EXPECT_FALSE(progress.IsCancelled());
    progress.End();
    SetAnswerScript(nullptr);
}

} // namespace
