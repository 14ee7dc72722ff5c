/*
 * Builds the three-line text with which the caches describe themselves, levels and cached levels
 * in decimal.
 */
#include "render/framecache/iframebuffercache.h"

std::wstring DescribeFrameBufferCache(const wchar_t* name, unsigned levelCount, unsigned cachedLevelCount)
{
    return std::wstring(name) + L"\nOverlays: " + std::to_wstring(levelCount) + L"\nCurrent cached level: " +
           std::to_wstring(cachedLevelCount);
}
