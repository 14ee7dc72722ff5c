/*
 * Mouse capture has one holder at a time, and setting it answers the holder before; the handles
 * are made-up values.
 */
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

TEST(MouseCapture, SetAnswersThePreviousHolderAndReleaseEndsIt)
{
    auto* first = reinterpret_cast<HWND>(0x10);
    auto* second = reinterpret_cast<HWND>(0x20);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SetCapture(first), nullptr);
    EXPECT_EQ(SetCapture(second), first);
    EXPECT_EQ(GetCapture(), second);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // Releasing with no holder still succeeds.
    EXPECT_TRUE(ReleaseCapture());
}
