#pragma once
// A view's image as a PNG file: the host clears the view's drawable to its background, fires the
// view's paint events (into which add-ins draw with OpenGL), reads the pixels back and writes them.
#include "platform/host/views/cmodelview.h"

#include <cstdint>
#include <string>
#include <vector>

// False with the reason: no OpenGL display, no frame drawn, or the file not written.
bool WriteViewImage(cModelView& view, const std::wstring& path, std::string& error);
// Repaints the view as WriteViewImage does and reads the colour of one pixel (x right, y down
// from the top-left corner); false with the reason outside the frame or without a drawable.
bool ReadViewPixel(cModelView& view, int x, int y, std::uint8_t rgb[3], std::string& error);
// Repaints the view and counts its pixels whose every channel lies within `tolerance` of the
// colour's; false with the reason without a drawable or a frame.
bool CountViewPixels(cModelView& view, const std::uint8_t rgb[3], int tolerance, long& count, std::string& error);
// Repaints the view and reads its frame back, top row first, four bytes (RGBA) a pixel; false
// with the reason without a drawable or a frame.
bool ReadViewFrame(cModelView& view, std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error);
// How many pixels of two frames of one size differ by more than `tolerance` in some colour channel.
long DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance);
