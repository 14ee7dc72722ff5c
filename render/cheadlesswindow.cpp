/*
 * Registers a headless drawable under a member's address and removes it on destruction only if
 * that registration had succeeded.
 */
#include "render/cheadlesswindow.h"

#include "platform/wgl/headlesssurface.h"

cHeadlessWindow::cHeadlessWindow(int width, int height)
{
    HWND handle = reinterpret_cast<HWND>(&m_Identity);
    if (headless::IsAvailable() && headless::SetWindowSurfaceSize(handle, width, height))
        m_hWnd = handle;
}

cHeadlessWindow::~cHeadlessWindow()
{
    if (m_hWnd)
        headless::RemoveWindowSurface(m_hWnd);
}
