#pragma once
// The modifier keys a script's mouse action holds: "shift-", "ctrl-" and "alt-" in any order before
// the action's own name ("ctrl-shift-drag", "alt-down"). Shift and Ctrl go into the event's key
// flags (MK_SHIFT 4, MK_CONTROL 8) and, with Alt, into the keyboard's live state while the action
// runs, as a user holding them would leave them.
#include <string>

#include "platform/win32/keyboard.h"

struct stHeldKeys
{
    bool shift = false;
    bool ctrl = false;
    bool alt = false;

    long Flags() const { return (shift ? 4 : 0) | (ctrl ? 8 : 0); }
};

// The action's name without its key prefixes; keys receives them.
inline std::string SplitHeldKeys(const std::string& action, stHeldKeys& keys)
{
    std::string rest = action;
    for (bool found = true; found;)
    {
        found = false;
        for (auto [prefix, key] : {std::pair{"shift-", &keys.shift}, {"ctrl-", &keys.ctrl}, {"alt-", &keys.alt}})
            if (rest.rfind(prefix, 0) == 0 && rest.size() > std::string(prefix).size())
            {
                rest.erase(0, std::string(prefix).size());
                *key = found = true;
            }
    }
    return rest;
}

// Holds the keys down in the keyboard state for its lifetime.
class cKeyHold
{
public:
    explicit cKeyHold(const stHeldKeys& keys) : m_Keys(keys) { Set(true); }
    ~cKeyHold() { Set(false); }
    cKeyHold(const cKeyHold&) = delete;
    cKeyHold& operator=(const cKeyHold&) = delete;

private:
    void Set(bool down) const
    {
        if (m_Keys.shift)
            SetAsyncKeyDown(VK_SHIFT, down);
        if (m_Keys.ctrl)
            SetAsyncKeyDown(VK_CONTROL, down);
        if (m_Keys.alt)
            SetAsyncKeyDown(VK_MENU, down);
    }
    stHeldKeys m_Keys;
};
