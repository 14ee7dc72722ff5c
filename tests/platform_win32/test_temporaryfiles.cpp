#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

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

TEST(TemporaryFiles, NamesAreUniqueAndClaimedByThisProcess)
{
    const std::string a = MakeTemporaryPath("/x/scan.ply"), b = MakeTemporaryPath("/x/scan.ply");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind("/x/scan.ply.tmp-" + std::to_string(getpid()) + "-", 0), 0u);
}

} // namespace
