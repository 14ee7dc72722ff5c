/*
 * Keeps the capturing window in one process-wide atomic, so swapping, clearing and reading it need
 * no lock.
 */
#include "platform/win32/capture.h"

#include <atomic>

namespace
{
std::atomic<HWND> g_CaptureWindow{nullptr};
}

HWND SetCapture(HWND window) { return g_CaptureWindow.exchange(window); }

BOOL ReleaseCapture()
{
    g_CaptureWindow.store(nullptr);
    return TRUE;
}

HWND GetCapture() { return g_CaptureWindow.load(); }
