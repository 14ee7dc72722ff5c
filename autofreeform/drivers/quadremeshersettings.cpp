/*
 * Builds the whole settings text in memory from the run's paths and numbers; the caller writes it
 * to disk. Options that do not vary between runs are fixed here.
 */
#include "autofreeform/drivers/quadremeshersettings.h"

#include <charconv>

#include "appkernel/fileformatslib/3d/filepath.h"

namespace
{
// Spelled out because the text goes through a writer that opens its file in binary mode, where no
// line end is translated.
constexpr const char* LineEnd = "\r\n";

std::string QuotedLine(const char* key, const std::wstring& path)
{
    return std::string(key) + "=\"" + Utf8FromWide(path.c_str()) + "\"" + LineEnd;
}

// std::to_chars ignores the locale, so 50 gives "50.0" and never "50,0". The largest float needs
// 39 digits before the point, so 64 characters are enough.
std::string OneDecimal(float value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, double(value), std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}
} // namespace

std::string FormatQuadRemesherSettings(const std::wstring& inputPath, const std::wstring& resultPath,
                                       const std::wstring& progressPath, std::int32_t targetQuadCount,
                                       float curvatureAdaptivity, std::uint32_t symmetry)
{
    std::string text = std::string("HostApp=ZD") + LineEnd;
    text += QuotedLine("FileIn", inputPath);
    text += QuotedLine("FileOut", resultPath);
    text += QuotedLine("ProgressFile", progressPath);
    text += "TargetQuadCount=" + std::to_string(targetQuadCount) + LineEnd;
    text += std::string("ExactQuadCount=0") + LineEnd;
    text += "CurvatureAdaptivness=" + OneDecimal(curvatureAdaptivity) + LineEnd;
    for (const char* fixed : {"UseVertexColorMap=0", "UseMaterialIds=0", "UseHardEdgeFlags=0", "AutoDetectHardEdges=1",
                              "UsePolygonGroups=0", "UseIndexedNormals=0"})
        text += std::string(fixed) + LineEnd;
    // The letters follow each other without a separator: code 5 (1 + 4) gives "SymAxis=XZ", and
    // code 0 leaves the value empty.
    text += "SymAxis=";
    if (symmetry & 1)
        text += 'X';
    if (symmetry & 2)
        text += 'Y';
    if (symmetry & 4)
        text += 'Z';
    return text + LineEnd;
}
