#pragma once
// Saves 8-bit RGBA pixels, rows top-down, as a PNG file. The file is written beside its final
// name and renamed into place, so an existing file is never left half-written.
#include <cstdint>
#include <string>

// False, with the reason in error (when given), for bad sizes or a failed write.
bool WritePNGFile(const std::string& path, const std::uint8_t* rgba, int width, int height, std::string* error);
