/*
 * Checks that the assertion macro evaluates its condition once where checks are on and not at all
 * elsewhere, and that a broken precondition in a container ends the process with a message.
 */
#include "appkernel/core/system/zyldorassert.h"

#include <gtest/gtest.h>

#include "appkernel/core/containers/tarray.h"
#include "appkernel/core/math/cdensevector.h"

namespace
{
#if ZYLDOR_ASSERTIONS
constexpr bool kAssertionsOn = true;
#else
constexpr bool kAssertionsOn = false;
#endif

// Release builds must not pay for a check, nor run what it calls.
TEST(ZyldorAssert, ConditionIsEvaluatedOnlyWhereChecksAreOn)
{
    int evaluations = 0;
    ZYLDOR_ASSERT(++evaluations > 0);
    EXPECT_EQ(evaluations, kAssertionsOn ? 1 : 0);
}

#if ZYLDOR_ASSERTIONS && GTEST_HAS_DEATH_TEST
TEST(ZyldorAssertDeathTest, BrokenPreconditionStopsWithFileLineAndCondition)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const cDenseVector v(3);
    // Index 3 is the first one past a vector of three elements, so this also pins the boundary.
    EXPECT_DEATH((void)v[3], "cdensevector\\.h:[0-9]+: assertion failed: i < m_elements\\.size\\(\\)");
    tArray<int> empty;
    EXPECT_DEATH((void)empty.Pop(), "assertion failed: m_Count > 0");
}
#endif
} // namespace
