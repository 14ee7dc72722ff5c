// The triangle flag mask is one byte shared by every process that holds it, and it lives only as
// long as some process does. The second process is this test program run again as a child.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "appkernel/core/mesh/cmeshtriangle.h"

namespace
{
constexpr const char* kChildOutput = "ZYLDOR_TEST_TRIANGLE_FLAG_CHILD";
constexpr const char* kChildEndsNormally = "ZYLDOR_TEST_TRIANGLE_FLAG_CHILD_EXIT";

// As a child: report the mask this process found and the bit it took, then die without
// releasing anything (or end normally, closing the shared block, when asked to). As a test program: take a namespace of its own, so that test processes
// running at the same time never draw bits from one mask.
const bool g_Started = [] {
    if (const char* output = std::getenv(kChildOutput))
    {
        const unsigned found = cMeshTriangle::UsedFlags();
        const unsigned taken = cMeshTriangle::TakeFlagBit();
        if (FILE* file = std::fopen(output, "w"))
        {
            std::fprintf(file, "%u %u\n", found, taken);
            std::fclose(file);
        }
        if (std::getenv(kChildEndsNormally))
            std::exit(0);
        _exit(0);
    }
    setenv("ZYLDOR_OBJECT_NAMESPACE", ("core-test-" + std::to_string(getpid())).c_str(), 1);
    return true;
}();

struct stChildReport
{
    unsigned found = 0xFFFF;
    unsigned taken = 0xFFFF;
};

// Runs this program as a child in the given object namespace and reads its report.
stChildReport RunChild(const std::string& space, bool endNormally = false)
{
    char path[] = "/tmp/zyldor-flagchild-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    close(fd);
    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv(kChildOutput, path, 1);
        setenv("ZYLDOR_OBJECT_NAMESPACE", space.c_str(), 1);
        if (endNormally)
            setenv(kChildEndsNormally, "1", 1);
        char name[] = "flagchild";
        char* argv[] = {name, nullptr};
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    stChildReport report;
    if (FILE* file = std::fopen(path, "r"))
    {
        if (std::fscanf(file, "%u %u", &report.found, &report.taken) != 2)
            report = {};
        std::fclose(file);
    }
    unlink(path);
    return report;
}

std::string OwnNamespace() { return std::getenv("ZYLDOR_OBJECT_NAMESPACE"); }
} // namespace

TEST(TriangleFlagSharing, SecondProcessSeesTheBitsOfTheFirst)
{
    const unsigned mine = cMeshTriangle::TakeFlagBit();
    ASSERT_NE(mine, 0u);
    const unsigned maskNow = cMeshTriangle::UsedFlags();

    const stChildReport child = RunChild(OwnNamespace());
    EXPECT_EQ(child.found, maskNow) << "the child did not reset the mask to 7";
    EXPECT_NE(child.taken, 0u);
    EXPECT_EQ(child.taken & maskNow, 0u) << "the child took a bit that was already taken";
    EXPECT_EQ(cMeshTriangle::UsedFlags(), maskNow | child.taken)
        << "bits of a process that ended stay taken while another process holds the mask";

    cMeshTriangle::ReleaseFlagBit(static_cast<unsigned char>(child.taken | mine));
    EXPECT_EQ(cMeshTriangle::UsedFlags() & (child.taken | mine), 0u);
}

TEST(TriangleFlagSharing, MaskStartsAgainOnceEveryHolderIsGone)
{
    const std::string space = OwnNamespace() + "-lifetime";
    const stChildReport first = RunChild(space);
    EXPECT_EQ(first.found, 7u);
    EXPECT_EQ(first.taken, 8u);
    // The first child died holding bit 8; nobody held the mask after it, so it starts at 7 again.
    // The second one ends normally and so removes the block.
    const stChildReport second = RunChild(space, true);
    EXPECT_EQ(second.found, 7u);
    EXPECT_EQ(second.taken, 8u);
}
