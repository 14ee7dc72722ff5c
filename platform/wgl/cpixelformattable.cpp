/*
 * Holds the pixel formats on offer, numbered from 1 in the order they were added, and selects
 * among them in two ways. Choose takes a descriptor, filters on flags and pixel type, and returns
 * the number of the closest format even if it has fewer bits than wanted. ChooseARB takes an
 * attribute list, drops each format that misses a request, and returns the rest ranked.
 * Multisampled formats can be found only through ChooseARB.
 */
#include "platform/wgl/cpixelformattable.h"

#include "platform/wgl/wglext.h"

#include <algorithm>
#include <optional>
#include <tuple>

// Generic formats are single-buffered, can draw to bitmaps and support GDI; the others are
// double-buffered, window-only and marked accelerated. Colour is 8 bits a channel with blue
// lowest, then green, red and alpha.
stPixelFormat cPixelFormatTable::MakeFormat(int alphaBits, int depthBits, int stencilBits, int samples, bool generic,
                                            void* config)
{
    stPixelFormat format{};
    PIXELFORMATDESCRIPTOR& pfd = format.descriptor;
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags =
        generic ? PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT
                : PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    // Alpha is counted in the colour depth: 8 alpha bits give 32, none gives 24.
    pfd.cColorBits = static_cast<BYTE>(24 + alphaBits);
    pfd.cRedBits = 8;
    pfd.cRedShift = 16;
    pfd.cGreenBits = 8;
    pfd.cGreenShift = 8;
    pfd.cBlueBits = 8;
    pfd.cBlueShift = 0;
    pfd.cAlphaBits = static_cast<BYTE>(alphaBits);
    pfd.cAlphaShift = static_cast<BYTE>(alphaBits ? 24 : 0);
    pfd.cDepthBits = static_cast<BYTE>(depthBits);
    pfd.cStencilBits = static_cast<BYTE>(stencilBits);
    pfd.iLayerType = PFD_MAIN_PLANE;
    format.samples = samples;
    format.accelerated = !generic;
    format.config = config;
    return format;
}

void cPixelFormatTable::Add(const stPixelFormat& format) { m_formats.push_back(format); }

const stPixelFormat* cPixelFormatTable::Get(int index) const
{
    // Number 0, which Choose returns when nothing matches, gives null here like other numbers
    // outside the table.
    if (index < 1 || index > Count())
        return nullptr;
    return &m_formats[static_cast<size_t>(index - 1)];
}

int cPixelFormatTable::Choose(const PIXELFORMATDESCRIPTOR& wanted) const
{
    constexpr DWORD requiredFlags = PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;
    // Per channel: how far below the request (worse), then how far above it.
    auto miss = [](int have, int want) { return std::max(0, want - have); };
    auto excess = [](int have, int want) { return std::max(0, have - want); };
    using tScore = std::tuple<int, int, int, int, int>;
    std::optional<tScore> best;
    int bestIndex = 0;
    for (int index = 1; index <= Count(); ++index)
    {
        const stPixelFormat& format = m_formats[static_cast<size_t>(index - 1)];
        const PIXELFORMATDESCRIPTOR& have = format.descriptor;
        // A PIXELFORMATDESCRIPTOR has no field for samples, so the caller could not have asked for
        // a multisampled format.
        if (format.samples != 0)
            continue;
        // Only flags that are both wanted and listed in requiredFlags must be present. Further
        // capabilities of the format do not count against it.
        if ((have.dwFlags & wanted.dwFlags & requiredFlags) != (wanted.dwFlags & requiredFlags))
            continue;
        // Double buffering must match in both directions: a single-buffered request does not
        // accept a double-buffered format.
        if ((have.dwFlags & PFD_DOUBLEBUFFER) != (wanted.dwFlags & PFD_DOUBLEBUFFER))
            continue;
        if (have.iPixelType != wanted.iPixelType)
            continue;
        const int missing = miss(have.cColorBits, wanted.cColorBits) + miss(have.cAlphaBits, wanted.cAlphaBits) +
                            miss(have.cDepthBits, wanted.cDepthBits) + miss(have.cStencilBits, wanted.cStencilBits);
        // Tuples compare from left to right, so one missing bit outweighs any surplus. For a
        // wanted depth of 24, a 16-bit depth scores 8 missing, while a 32-bit depth scores 0
        // missing and 8 excess and wins. Surplus depth is weighed before stencil, colour and
        // alpha.
        const tScore score{missing, excess(have.cDepthBits, wanted.cDepthBits),
                           excess(have.cStencilBits, wanted.cStencilBits), excess(have.cColorBits, wanted.cColorBits),
                           excess(have.cAlphaBits, wanted.cAlphaBits)};
        // The strict comparison keeps the lower number when scores are equal.
        if (!best || score < *best)
        {
            best = score;
            bestIndex = index;
        }
    }
    return bestIndex;
}

namespace
{

// One attribute of a format, as wglGetPixelFormatAttribivARB would give it; false when the
// attribute is not one this table knows.
bool FormatAttribute(const stPixelFormat& format, int attribute, int& value)
{
    const PIXELFORMATDESCRIPTOR& pfd = format.descriptor;
    switch (attribute)
    {
    case WGL_DRAW_TO_WINDOW_ARB:
        value = (pfd.dwFlags & PFD_DRAW_TO_WINDOW) ? 1 : 0;
        return true;
    case WGL_DRAW_TO_BITMAP_ARB:
        value = (pfd.dwFlags & PFD_DRAW_TO_BITMAP) ? 1 : 0;
        return true;
    case WGL_SUPPORT_GDI_ARB:
        value = (pfd.dwFlags & PFD_SUPPORT_GDI) ? 1 : 0;
        return true;
    case WGL_SUPPORT_OPENGL_ARB:
        value = (pfd.dwFlags & PFD_SUPPORT_OPENGL) ? 1 : 0;
        return true;
    case WGL_DOUBLE_BUFFER_ARB:
        value = (pfd.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0;
        return true;
    case WGL_ACCELERATION_ARB:
        value = format.accelerated ? WGL_FULL_ACCELERATION_ARB : WGL_NO_ACCELERATION_ARB;
        return true;
    case WGL_PIXEL_TYPE_ARB:
        value = WGL_TYPE_RGBA_ARB;
        return true;
    case WGL_COLOR_BITS_ARB:
        value = pfd.cColorBits;
        return true;
    case WGL_ALPHA_BITS_ARB:
        value = pfd.cAlphaBits;
        return true;
    case WGL_DEPTH_BITS_ARB:
        value = pfd.cDepthBits;
        return true;
    case WGL_STENCIL_BITS_ARB:
        value = pfd.cStencilBits;
        return true;
    // Derived from the sample count, so a format with 4 samples reports one sample buffer and a
    // format with 0 reports none.
    case WGL_SAMPLE_BUFFERS_ARB:
        value = format.samples ? 1 : 0;
        return true;
    case WGL_SAMPLES_ARB:
        value = format.samples;
        return true;
    // value is left untouched here, so callers initialise it first.
    default:
        return false;
    }
}

// Attributes where the request is a lower limit. ChooseARB also uses this to decide which ones add
// to the bit surplus.
bool IsMinimumAttribute(int attribute)
{
    switch (attribute)
    {
    case WGL_COLOR_BITS_ARB:
    case WGL_ALPHA_BITS_ARB:
    case WGL_DEPTH_BITS_ARB:
    case WGL_STENCIL_BITS_ARB:
    case WGL_SAMPLE_BUFFERS_ARB:
    case WGL_SAMPLES_ARB:
        return true;
    default:
        return false;
    }
}

bool IsEnumAttribute(int attribute) { return attribute == WGL_ACCELERATION_ARB || attribute == WGL_PIXEL_TYPE_ARB; }

// Applies one of three rules: minimums accept an equal or larger value, enums need the exact
// value, and the remaining attributes are flags.
bool Fits(int attribute, int have, int want)
{
    if (IsMinimumAttribute(attribute))
        return have >= want;
    if (IsEnumAttribute(attribute))
        return have == want;
    // Flags are compared as truth values, so a request of 2 matches a stored 1.
    return (have != 0) == (want != 0);
}

} // namespace

bool cPixelFormatTable::ChooseARB(const int* attributes, const FLOAT* floatAttributes, std::vector<int>& formats) const
{
    // Cleared first, so a refused request leaves no stale numbers in the caller's vector.
    formats.clear();
    // No float attribute is supported; a null list or one closed at once by 0 is accepted.
    if (floatAttributes && floatAttributes[0] != 0.0f)
        return false;
    struct stRequest
    {
        int attribute;
        int value;
    };
    std::vector<stRequest> requests;
    // The list is closed by 0; one longer than any sensible list is refused rather than read on.
    constexpr int maxPairs = 256;
    // An empty format serves only to ask FormatAttribute whether an attribute is known; the value
    // it yields is discarded.
    const stPixelFormat sample{};
    // A null or empty list produces no requests, and then every format fits.
    for (int pair = 0; attributes && attributes[2 * pair] != 0; ++pair)
    {
        int known = 0;
        // Up to 256 pairs are taken; a non-zero attribute after them is refused. An unknown
        // attribute fails the whole call instead of being skipped.
        if (pair == maxPairs || !FormatAttribute(sample, attributes[2 * pair], known))
            return false;
        requests.push_back({attributes[2 * pair], attributes[2 * pair + 1]});
    }
    // Best first: the fewest samples beyond the request (multisampling costs most), then the
    // fewest bits beyond it, then the lower number.
    std::vector<std::tuple<long, long, int>> ranked;
    for (int index = 1; index <= Count(); ++index)
    {
        const stPixelFormat& format = m_formats[static_cast<size_t>(index - 1)];
        bool fits = true;
        // Stays 0 when samples are not requested, so all samples of a format then count as surplus
        // and push it back.
        long wantedSamples = 0;
        long bitSurplus = 0;
        for (const stRequest& request : requests)
        {
            int have = 0;
            // The result can be ignored, since unknown attributes were turned away while the
            // requests were collected.
            FormatAttribute(format, request.attribute, have);
            if (!Fits(request.attribute, have, request.value))
            {
                fits = false;
                break;
            }
            // Samples get their own rank and sample buffers are left out, so neither is mixed into
            // the bit sum. A request for depth 24 and stencil 8 against 32 and 8 gives a surplus
            // of 8.
            if (request.attribute == WGL_SAMPLES_ARB)
                wantedSamples = request.value;
            else if (IsMinimumAttribute(request.attribute) && request.attribute != WGL_SAMPLE_BUFFERS_ARB)
                bitSurplus += static_cast<long>(have) - request.value;
        }
        if (fits)
            ranked.emplace_back(std::max<long>(0, format.samples - wantedSamples), bitSurplus, index);
    }
    // Tuple order does the ranking: (0, 8, 3), (0, 0, 5) and (4, 0, 1) come out as formats 5, 3,
    // 1.
    std::sort(ranked.begin(), ranked.end());
    for (const auto& entry : ranked)
        formats.push_back(std::get<2>(entry));
    // True means the request was understood; formats may still be empty when nothing fits.
    return true;
}
