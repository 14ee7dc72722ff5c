// The key prefixes of the scripts' mouse actions and the keys they hold while an action runs.
#include "platform/host/script/heldkeys.h"

#include <gtest/gtest.h>

namespace
{

TEST(HeldKeys, PrefixesInAnyOrderGiveTheActionAndItsKeys)
{
    struct stCase
    {
        const char* action;
        const char* name;
        long flags;
        bool alt;
    };
    // Shift alone gives 4, so ctrl adds the other 8 of the 12, while alt shows only in its own
    // field and leaves the flags at 0. A prefix that is no key, such as "middle-", stays in the
    // name, and so does a key prefix with no action after it.
    for (const stCase& c : {stCase{"drag", "drag", 0, false}, stCase{"ctrl-shift-drag", "drag", 12, false},
                            stCase{"alt-down", "down", 0, true}, stCase{"shift-alt-drag-move", "drag-move", 4, true},
                            stCase{"middle-drag", "middle-drag", 0, false}, stCase{"shift-", "shift-", 0, false}})
    {
        stHeldKeys keys;
        EXPECT_EQ(SplitHeldKeys(c.action, keys), c.name) << c.action;
        EXPECT_EQ(keys.Flags(), c.flags) << c.action;
        EXPECT_EQ(keys.alt, c.alt) << c.action;
    }
}

TEST(HeldKeys, KeysAreDownOnlyWhileHeld)
{
    stHeldKeys keys;
    SplitHeldKeys("alt-ctrl-click", keys);
    {
        // The inner block ends the hold's life, so the checks after it see the keys up again.
        const cKeyHold hold(keys);
        EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);
        EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
        EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    }
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
}

} // namespace
