#pragma once
// A view's image as a PNG file: the host clears the view's drawable to its background, fires the
// view's paint events (into which add-ins draw with OpenGL), reads the pixels back and writes them.
#include "platform/host/views/cmodelview.h"

#include <string>

// False with the reason: no OpenGL display, no frame drawn, or the file not written.
bool WriteViewImage(cModelView& view, const std::wstring& path, std::string& error);
