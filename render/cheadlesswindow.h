#pragma once
// A window handle of our own with a headless drawable of a given size, for the places where the
// renderer creates a window of its own (the pixel-format probe) and for drawing without a host
// view. The handle is unique for the object's life; its drawable goes with it.
#include "platform/wgl/wingdi.h"

class cHeadlessWindow
{
public:
    // No drawable (GetHandle answers null) when the size is refused (a side outside 1..16384) or
    // there is no EGL display.
    cHeadlessWindow(int width, int height);
    ~cHeadlessWindow();
    cHeadlessWindow(const cHeadlessWindow&) = delete;
    cHeadlessWindow& operator=(const cHeadlessWindow&) = delete;

    HWND GetHandle() const { return m_hWnd; }

private:
    // The handle is this byte's address: unique, and never dereferenced by the WGL layer.
    char m_Identity = 0;
    HWND m_hWnd = nullptr;
};
