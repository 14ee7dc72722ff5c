#pragma once
// What the headless WGL layer adds to the Windows calls: windows get their drawable size from
// whoever creates them, tests and tools make drawables without a window, and pixels are read back.
#include "platform/wgl/wingdi.h"

#include <cstdint>
#include <vector>

namespace headless
{

// True when an EGL display opened and offers pixel formats; everything else fails cleanly otherwise.
bool IsAvailable();

// Gives a window a drawable of width x height pixels, or resizes it (its pixels are then
// undefined, as after resizing a window); false for a null window or a side outside 1..16384.
// A window needs this before GetDC answers for it.
bool SetWindowSurfaceSize(HWND hWnd, int width, int height);
// Forgets the window's drawable; its device contexts stop answering.
void RemoveWindowSurface(HWND hWnd);

// A device context with a drawable of its own, as a window of that size would have; null for a
// side outside 1..16384. Free it with DeleteSurfaceDC.
HDC CreateSurfaceDC(int width, int height);
// Frees a device context of CreateSurfaceDC; false for any other handle.
bool DeleteSurfaceDC(HDC hdc);

// Size of the device context's drawable; false for an unknown device context.
bool GetSurfaceSize(HDC hdc, int& width, int& height);

// Reads the whole drawable as RGBA bytes, rows top-down. The calling thread must have a context
// current on this device context's drawable; false otherwise. OpenGL state is left as it was.
bool ReadSurfacePixels(HDC hdc, std::vector<std::uint8_t>& rgba, int& width, int& height);

} // namespace headless
