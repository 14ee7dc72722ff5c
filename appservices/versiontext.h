#pragma once
// The version file that the maker's update endpoint serves, and how versions compare.
//
// The file is UTF-16LE text: a byte-order mark, then "major|minor|build|revision" in decimal. Each
// field reads as a C integer conversion would (leading blanks, a sign, digits up to the first
// other character; an empty or missing field is 0, a number past the 32-bit range stops at its
// limit) and is then cut to its low 16 bits, so 65536 reads as 0 and -1 as 65535. Text after the
// fourth field is ignored, as is everything after a NUL. A text without the byte-order mark is
// read from its first character.
#include <array>
#include <cstddef>
#include <cstdint>

using tSoftwareVersion = std::array<std::uint16_t, 4>; // major, minor, build, revision

// bytes: what was received; an odd last byte is no whole code unit and is left out.
tSoftwareVersion ParseVersionText(const std::uint8_t* bytes, std::size_t count);

// Compared component by component from the major number on.
inline bool IsNewerVersion(const tSoftwareVersion& offered, const tSoftwareVersion& running)
{
    return offered > running;
}
