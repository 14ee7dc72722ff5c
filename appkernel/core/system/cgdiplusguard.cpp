/*
 * Shares one GDI+ token among all living guards through file-wide state. Constructors raise the
 * count and start GDI+ while the token is 0; the destructor that brings the count to 0 shuts it
 * down.
 */
#include "appkernel/core/system/cgdiplusguard.h"

#include "platform/gdiplus/gdiplusflat.h"

namespace
{
// Version 1, no debug callback, background thread and external codecs not suppressed.
std::uintptr_t StandInStartup()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok ? token : 0;
}
void StandInShutdown(std::uintptr_t token) { Gdiplus::GdiplusShutdown(token); }

cGdiPlusGuard::tStartup g_Startup = StandInStartup;
cGdiPlusGuard::tShutdown g_Shutdown = StandInShutdown;
std::uint32_t g_UseCount = 0;
std::uintptr_t g_Token = 0;
} // namespace

cGdiPlusGuard::cGdiPlusGuard()
{
    ++g_UseCount;
    // Also after a failed start, whatever the count.
    if (g_Token == 0)
        g_Token = g_Startup();
}

cGdiPlusGuard::~cGdiPlusGuard()
{
    if (g_UseCount > 0)
        --g_UseCount;
    // After a failed start the token is still 0, so there is nothing to shut down.
    if (g_UseCount == 0 && g_Token != 0)
    {
        g_Shutdown(g_Token);
        // Lets a later guard start GDI+ again.
        g_Token = 0;
    }
}

void cGdiPlusGuard::SetPlatform(tStartup startup, tShutdown shutdown)
{
    // Null restores the default. Swap only while nothing is started: a held token goes to
    // whichever shutdown is set when the last guard dies.
    g_Startup = startup ? startup : StandInStartup;
    g_Shutdown = shutdown ? shutdown : StandInShutdown;
}

bool cGdiPlusGuard::IsStarted() { return g_Token != 0; }

std::uint32_t cGdiPlusGuard::GetUseCount() { return g_UseCount; }
