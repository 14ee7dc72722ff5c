#pragma once
// The native NURBS file ("*.zdnurbs", read only): B-spline surface records in millimetres.
//
// Layout, little-endian, no padding: u32 magic 0xFD3A12DB, two u32 not used, u32 N; then N
// records of two u32 not used, u32 W and u32 H (control points in U and V), W x H points of three
// doubles with U in the outer loop (u = 0 .. W-1, and for each u, v = 0 .. H-1), u32 KU and KU
// doubles of U knots, u32 KV and KV doubles of V knots. The orders are KU - W and KV - H; there are
// no weights and no periodicity.
//
// The file comes from anywhere: every count is checked against the bytes that remain before
// anything is allocated, and a record must describe a B-spline (at least 2 points and an order of
// at least 2 in each direction, knots finite and non-decreasing, points finite). A file that fails
// any check gives no surfaces at all.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "subd/cage/cimagemem.h"

constexpr std::uint32_t kZDNurbsMagic = 0xFD3A12DB;

enum class eZDNurbsRead
{
    Read,
    CannotOpen,
    WrongFormat, // not the magic
    Damaged,     // a record cut short or not a B-spline
};

// The surfaces of the bytes, control points scaled by `scale` (0.001 takes the file's millimetres
// to metres), grid element (u, v) = control point u of row v; surfaces is emptied first.
eZDNurbsRead ReadZDNurbsSurfaces(const std::uint8_t* data, std::size_t size, double scale,
                                 std::vector<cImageMem>& surfaces);
eZDNurbsRead ReadZDNurbsFile(const std::filesystem::path& path, double scale, std::vector<cImageMem>& surfaces);
