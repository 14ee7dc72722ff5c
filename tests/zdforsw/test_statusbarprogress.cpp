// The status-bar progress reporter of work inside a host call: the host's bar started, titled,
// moved on its 0 to 100 scale and ended, also when the reporter goes away mid-job.
#include "tests/platform_host/hosttest.h"

#include "platform/host/application/cuserprogressbar.h"
#include "zdforsw/application/czdwprocessinterface.h"

namespace
{

class StatusBarProgressTest : public cHostTest
{
};

TEST_F(StatusBarProgressTest, ThePositionInTheRangeMovesTheBarAndEndingOrLeavingEndsIt)
{
    cUserProgressBar& bar = m_App->ProgressBar();
    {
        cZDWProcessInterface progress(m_App);
        progress.SetTitle(L"ignored before the start");
        EXPECT_FALSE(progress.IsRunning());
        progress.Begin(true);
        EXPECT_TRUE(bar.Running());
        progress.SetRange(0, 8);
        progress.SetPosition(2);
        EXPECT_EQ(bar.Position(), 25);
        progress.SetPosition(12); // beyond the range: the bar is full, no further
        EXPECT_EQ(bar.Position(), 100);
        progress.SetTitle(L"%ls %d of %d", L"Patch", 3, 8);
        EXPECT_EQ(bar.Title(), L"Patch 3 of 8");
        progress.SetTitle(L"%ls", std::wstring(2000, L'x').c_str());
        EXPECT_LT(bar.Title().size(), std::size_t(cZDWProcessInterface::kTitleLength));
        progress.End();
        EXPECT_FALSE(bar.Running());
        progress.Begin(false);
        EXPECT_TRUE(bar.Running());
    }
    EXPECT_FALSE(bar.Running());
    cZDWProcessInterface withoutHost(nullptr);
    withoutHost.Begin(true);
    EXPECT_FALSE(withoutHost.IsRunning());
}

} // namespace
