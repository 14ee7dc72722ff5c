#include "platform/win32/keyboard.h"

#include <array>
#include <atomic>

namespace
{
std::array<std::atomic<bool>, 256> g_KeysDown{};

bool IsKey(int virtualKey) { return virtualKey >= 0 && virtualKey < int(g_KeysDown.size()); }
} // namespace

SHORT GetAsyncKeyState(int virtualKey)
{
    return IsKey(virtualKey) && g_KeysDown[std::size_t(virtualKey)].load() ? SHORT(0x8000) : SHORT(0);
}

void SetAsyncKeyDown(int virtualKey, bool down)
{
    if (IsKey(virtualKey))
        g_KeysDown[std::size_t(virtualKey)].store(down);
}
