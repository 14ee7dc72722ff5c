#pragma once
// Holds GDI+ started: the first holder (or any holder while no start has succeeded) starts it,
// the last one to go stops it. Guards live on the user-interface thread only.
//
// Starting and stopping go through two replaceable calls (tests count them); by default they are
// GdiplusStartup (version 1, nothing suppressed) and GdiplusShutdown.

#include <cstdint>

class cGdiPlusGuard
{
public:
    // Answers the token, 0 when the start failed.
    using tStartup = std::uintptr_t (*)();
    using tShutdown = void (*)(std::uintptr_t token);

    cGdiPlusGuard();
    ~cGdiPlusGuard();
    cGdiPlusGuard(const cGdiPlusGuard&) = delete;
    cGdiPlusGuard& operator=(const cGdiPlusGuard&) = delete;

    static void SetPlatform(tStartup startup, tShutdown shutdown);
    static bool IsStarted();
    static std::uint32_t GetUseCount();
};

// The name the renderer's overlay code uses for the same guard.
using cGdiplusStartupHolder = cGdiPlusGuard;
