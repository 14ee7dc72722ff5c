#pragma once
// The window point of the renderer's window and view conversions, laid out as on Windows.
#include "platform/win32/windows.h"

#ifndef ZYLDOR_WIN32_POINT_DEFINED
#define ZYLDOR_WIN32_POINT_DEFINED
struct POINT
{
    LONG x;
    LONG y;
};
#endif
