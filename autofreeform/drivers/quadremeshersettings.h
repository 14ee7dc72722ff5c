#pragma once
// The settings file of the quad remesher: fourteen "Key=value" lines in UTF-8, each ending in CR LF,
// the three paths between double quotes. The key spelling (including "CurvatureAdaptivness") is the
// remesher's; numbers are written in the C locale.

#include <cstdint>
#include <string>

// Symmetry code bits: 1 mirror across the x plane, 2 across y, 4 across z.
std::string FormatQuadRemesherSettings(const std::wstring& inputPath, const std::wstring& resultPath,
                                       const std::wstring& progressPath, std::int32_t targetQuadCount,
                                       float curvatureAdaptivity, std::uint32_t symmetry);
