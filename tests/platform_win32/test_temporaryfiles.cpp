#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/win32/temporaryfiles.h"
#include "tests/support/deadprocess.h"
#include "tests/support/scratchfolder.h"

namespace
{

std::set<std::string> Names(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Only temporaries of this target whose process has ended go; the names of live writers, of other
// targets and of other forms stay.
TEST(TemporaryFiles, StaleTemporariesOfDeadWritersAreRemoved)
{
    cScratchFolder folder;
    const std::string dead = std::to_string(DeadProcessId());
    const std::string own = std::to_string(getpid()), parent = std::to_string(getppid());
    const std::set<std::string> kept = {
        "scan.ply",         "scan.ply.tmp-" + own + "-0", "scan.ply.tmp-" + parent,
        "scan.ply.tmp-abc", "scan.ply.tmp-" + dead + "x", "scan.ply.tmp-" + dead + "-",
        "scan.ply.tmp-0",   "other.ply.tmp-" + dead,      "scan.ply.tmp-" + dead + "-1-2"};
    std::set<std::string> all = kept;
    all.insert("scan.ply.tmp-" + dead);
    all.insert("scan.ply.tmp-" + dead + "-7");
    for (const std::string& name : all)
        std::ofstream(folder.Path(name)) << "x";
    std::filesystem::create_directory(folder.Path("scan.ply.tmp-" + dead + "-9"));

    EXPECT_EQ(RemoveStaleTemporaries(folder.Path("scan.ply").string()), 2u);
    std::set<std::string> expected = kept;
    expected.insert("scan.ply.tmp-" + dead + "-9"); // a folder is never removed
    EXPECT_EQ(Names(folder.Folder()), expected);
    EXPECT_EQ(RemoveStaleTemporaries(folder.Path("missing/scan.ply").string()), 0u);
}

// Over a folder: the dead writers' temporaries of every target the caller owns, a target whose own
// name holds the marker among them; other targets' and live writers' stay.
TEST(TemporaryFiles, StaleTemporariesOfOwnedTargetsInAFolderAreRemoved)
{
    cScratchFolder folder;
    const std::string dead = std::to_string(DeadProcessId()), parent = std::to_string(getppid());
    const std::set<std::string> removed = {"p_a.hvn.tmp-" + dead + "-0", "p_b.hvn.tmp-" + dead,
                                           "p_x.tmp-1.hvn.tmp-" + dead + "-3"};
    const std::set<std::string> kept = {"p_a.hvn", "p_a.hvn.tmp-" + parent + "-0", "q_a.hvn.tmp-" + dead + "-0",
                                        "p_a.hvn.tmp-" + dead + "x"};
    for (const std::set<std::string>* list : {&removed, &kept})
        for (const std::string& name : *list)
            std::ofstream(folder.Path(name)) << "x";
    const auto owned = [](std::string_view target) { return target.starts_with("p_") && target.ends_with(".hvn"); };
    EXPECT_EQ(RemoveStaleTemporariesIn(folder.Folder().string(), owned), 3u);
    EXPECT_EQ(Names(folder.Folder()), kept);
}

TEST(TemporaryFiles, NamesAreUniqueAndClaimedByThisProcess)
{
    const std::string a = MakeTemporaryPath("/x/scan.ply"), b = MakeTemporaryPath("/x/scan.ply");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind("/x/scan.ply.tmp-" + std::to_string(getpid()) + "-", 0), 0u);
}

} // namespace
