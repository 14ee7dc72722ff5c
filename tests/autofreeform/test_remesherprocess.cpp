/*
 * Runs real system programs through the process runner and checks how each run ends, what reaches
 * the child, and what is left on disk. A run either blocks the caller or goes through a worker
 * that can be cancelled from outside. The work folder lives as long as its object, so tests use
 * its paths only within that scope.
 */
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "autofreeform/runner/cremesherworkfolder.h"
#include "autofreeform/runner/remesherprocess.h"
#include "testfiles.h"

using namespace std::chrono_literals;

namespace
{
stProcessOutcome RunProgram(std::vector<std::wstring> arguments, std::chrono::milliseconds limit = 10s)
{
    // Stays false, so only the program's own end or the limit can finish the call.
    const std::atomic<bool> cancel{false};
    return RunProcessAndWait(arguments, limit, cancel);
}
} // namespace

TEST(RemesherProcess, EndsAreToldApart)
{
    const stProcessOutcome missing = RunProgram({L"/no/such/remesher", L"-s", L"x"});
    EXPECT_EQ(missing.end, eProcessEnd::NotStarted);
    EXPECT_NE(missing.error.find("/no/such/remesher"), std::string::npos);
    EXPECT_TRUE(RunProgram({L"/bin/true"}).Succeeded());
    const stProcessOutcome failed = RunProgram({L"/bin/false"});
    EXPECT_EQ(failed.end, eProcessEnd::Exited);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_FALSE(failed.Succeeded());
    EXPECT_EQ(RunProgram({L"/bin/sh", L"-c", L"kill -9 $$"}).end, eProcessEnd::Signalled);
}

TEST(RemesherProcess, ArgumentsReachTheProgramUnchanged)
{
    // The words a shell would split, expand or run go through as they stand.
    cRemesherWorkFolder folder;
    ASSERT_TRUE(folder.IsValid());
    // A shell would run the part in brackets and create pwned in the current folder, which the
    // last check rules out.
    const std::wstring target = folder.GetPath() + L"a \"quoted\" name; $(touch pwned) *.txt";
    ASSERT_TRUE(RunProgram({L"/usr/bin/touch", target}).Succeeded());
    EXPECT_TRUE(std::filesystem::exists(NativePath(target.c_str())));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(RemesherProcess, ProgramGetsNoDescriptorOfOurs)
{
    // A descriptor open without close-on-exec, as library code may leave one.
    const int inherited = dup2(STDERR_FILENO, 57);
    // dup2 leaves close-on-exec off on the new descriptor, so a plain fork and exec would pass 57
    // on.
    ASSERT_EQ(inherited, 57);
    EXPECT_TRUE(RunProgram({L"/bin/sh", L"-c", L"test ! -e /proc/self/fd/57"}).Succeeded());
    close(inherited);
}

TEST(RemesherProcess, TimeLimitAndCancelKillTheProgram)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunProgram({L"/bin/sleep", L"30"}, 200ms).end, eProcessEnd::TimedOut);
    cRemesherWorker worker({L"/bin/sleep", L"30"}, 30s);
    // Gives the worker time to start the program, so that the cancel meets a running one.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(worker.IsRunning());
    worker.Cancel();
    EXPECT_EQ(worker.Join().end, eProcessEnd::Cancelled);
    EXPECT_FALSE(worker.IsRunning());
    // Both programs would sleep 30 s; ending within 10 s shows they were killed, not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(RemesherProcess, WorkFolderIsPrivateAndRemovedWithItsFiles)
{
    std::string path;
    {
        cRemesherWorkFolder folder;
        ASSERT_TRUE(folder.IsValid());
        path = NativePath(folder.GetPath().c_str());
        // The keyword struct is needed because a function is also called stat.
        struct stat info
        {
        };
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        WriteBytes(folder.GetPath() + L"qr_progress.txt", "0.5\n");
        // A folder with a file in it can be removed only by a recursive delete.
        std::filesystem::create_directory(path + "/inner");
        WriteBytes(folder.GetPath() + L"inner/left.txt", "x");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}
