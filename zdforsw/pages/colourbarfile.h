#pragma once
// Image files for a page's bitmap controls, written by the add-in's bitmap handler: a bitmap
// resource at scale 1, and the add-in's current deviation colour bar (the resource when the bar
// cannot be written). Empty without an add-in or when nothing could be written.

#include <string>

class IZDAddinServices;

std::wstring BitmapResourceFile(IZDAddinServices* addin, unsigned long resource);
std::wstring ColourBarFile(IZDAddinServices* addin, unsigned long fallbackResource);
