/*
 * Holds one process-wide watch pointer and passes the displays' reports to it; the pointer is
 * atomic and each report loads it once, so the null test and the call use the same watch.
 */
#include "platform/mfc/progresswatch.h"

#include <atomic>

namespace
{
std::atomic<IProgressWatch*> g_watch{nullptr};
} // namespace

void SetProgressWatch(IProgressWatch* watch) { g_watch.store(watch); }

IProgressWatch* GetProgressWatch() { return g_watch.load(); }

void ReportProgressShown(const void* display, const stProgressView& view)
{
    if (IProgressWatch* watch = g_watch.load())
        watch->Shown(display, view);
}

void ReportProgressClosed(const void* display)
{
    if (IProgressWatch* watch = g_watch.load())
        watch->Closed(display);
}
