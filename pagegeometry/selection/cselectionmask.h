#pragma once
// The area a brush stroke or a lasso covers on the view, one byte per pixel (non-zero inside), of
// the pick image's size. Pixel (x, y) stands for the point (x, y) of the view: a disc of radius r
// around c holds the pixels within r of c, a segment's capsule the pixels within r of the segment
// (brushstroke.h), a polygon the pixels its even-odd fill covers (rows and columns sampled at
// whole coordinates, a span's right end left out). Painting outside the image
// is clipped; the covered bounds let readers skip the rest of the image.

#include <cstdint>
#include <vector>

struct stScreenPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class cSelectionMask
{
public:
    // An empty mask of that size; a negative size counts as 0.
    cSelectionMask(std::int32_t width, std::int32_t height);

    void PaintDisc(stScreenPoint centre, std::int32_t radius);
    // The disc swept from a to b.
    void PaintSegment(stScreenPoint a, stScreenPoint b, std::int32_t radius);
    // A brush stroke through the mouse positions: the disc about a lone position, else the disc
    // swept along each segment between successive positions.
    void PaintStroke(const std::vector<stScreenPoint>& points, std::int32_t radius);
    // Even-odd fill of the closed polygon through the points (fewer than 3 paint nothing).
    void PaintPolygon(const std::vector<stScreenPoint>& points);

    std::int32_t GetWidth() const { return m_nWidth; }
    std::int32_t GetHeight() const { return m_nHeight; }
    // False outside the image.
    bool IsSet(std::int32_t x, std::int32_t y) const
    {
        return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight && m_Pixels[std::size_t(y) * m_nWidth + x] != 0;
    }
    // The inclusive bounds of every painted pixel; empty (left > right) when nothing was painted.
    std::int32_t Left() const { return m_nLeft; }
    std::int32_t Top() const { return m_nTop; }
    std::int32_t Right() const { return m_nRight; }
    std::int32_t Bottom() const { return m_nBottom; }
    bool IsEmpty() const { return m_nLeft > m_nRight; }

private:
    // A stroke of a larger brush paints segment by segment.
    static constexpr std::int32_t kSweptRadiusLimit = 1 << 16;
    // Segments no longer than this (in pixels), with ends within kSweptCoordinateLimit of the
    // view's corner, are swept row by row from their end discs.
    static constexpr std::int64_t kShortSegment = 8;
    static constexpr std::int64_t kSweptCoordinateLimit = 1 << 27;

    // Sets pixels [x0, x1] of row y, clipped to the image.
    void PaintSpan(std::int32_t y, std::int64_t x0, std::int64_t x1);

    std::int32_t m_nWidth;
    std::int32_t m_nHeight;
    std::vector<std::uint8_t> m_Pixels;
    std::int32_t m_nLeft;
    std::int32_t m_nTop;
    std::int32_t m_nRight = -1;
    std::int32_t m_nBottom = -1;
};
