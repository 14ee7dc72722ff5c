#pragma once
// The native NURBS file (".zdnurbs"), read only. Little-endian, no padding: u32 magic 0xFD3A12DB,
// two u32 the reader does not use, u32 N; then N surface records, each: two unused u32, u32 W and
// H (control points in U and V), W x H points of three doubles in millimetres (U outer, V inner),
// u32 KU and KU doubles (U knots), u32 KV and KV doubles (V knots). The orders are KU - W and
// KV - H; there are no weights.
//
// Every count is checked against the bytes that remain before anything is allocated, so a damaged
// or hostile file gives an error, never a huge allocation or a read past its end.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "appkernel/core/math/tvector3.h"

constexpr std::uint32_t kZDNurbsMagic = 0xFD3A12DB;

struct stZDNurbsSurface
{
    std::uint32_t uCount = 0;
    std::uint32_t vCount = 0;
    // uCount x vCount points, index u * vCount + v, in millimetres.
    std::vector<tVector3d> controlPoints;
    std::vector<double> uKnots;
    std::vector<double> vKnots;

    std::uint32_t UOrder() const { return static_cast<std::uint32_t>(uKnots.size()) - uCount; }
    std::uint32_t VOrder() const { return static_cast<std::uint32_t>(vKnots.size()) - vCount; }
};

// The file's surfaces. False, with error "Wrong file format." for a wrong magic, or the reason,
// when the file ends early, a count does not fit the rest of the file, a surface has fewer than 2
// control points in a direction or no more knots than control points, or a value is not finite or
// the knots decrease.
bool ReadZDNurbsFile(std::span<const std::uint8_t> bytes, std::vector<stZDNurbsSurface>& surfaces, std::string& error);
