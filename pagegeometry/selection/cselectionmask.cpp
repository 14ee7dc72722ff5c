#include "pagegeometry/selection/cselectionmask.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "pagegeometry/selection/brushstroke.h"

cSelectionMask::cSelectionMask(std::int32_t width, std::int32_t height)
    : m_nWidth(std::max(width, 0)), m_nHeight(std::max(height, 0)),
      m_Pixels(std::size_t(m_nWidth) * std::size_t(m_nHeight), 0), m_nLeft(m_nWidth), m_nTop(m_nHeight)
{
}

void cSelectionMask::PaintSpan(std::int32_t y, std::int64_t x0, std::int64_t x1)
{
    if (y < 0 || y >= m_nHeight)
        return;
    x0 = std::max<std::int64_t>(x0, 0);
    x1 = std::min<std::int64_t>(x1, m_nWidth - 1);
    if (x0 > x1)
        return;
    std::uint8_t* row = m_Pixels.data() + std::size_t(y) * m_nWidth;
    std::fill(row + x0, row + x1 + 1, std::uint8_t(0xFF));
    m_nLeft = std::min(m_nLeft, std::int32_t(x0));
    m_nRight = std::max(m_nRight, std::int32_t(x1));
    m_nTop = std::min(m_nTop, y);
    m_nBottom = std::max(m_nBottom, y);
}

void cSelectionMask::PaintDisc(stScreenPoint centre, std::int32_t radius)
{
    if (radius < 0)
        return;
    const std::int64_t r = radius;
    const std::int64_t y0 = std::max<std::int64_t>(centre.y - r, 0);
    const std::int64_t y1 = std::min<std::int64_t>(centre.y + r, std::int64_t(m_nHeight) - 1);
    for (std::int64_t y = y0; y <= y1; ++y)
    {
        const std::int64_t dy = y - centre.y;
        // The widest dx with dx^2 + dy^2 <= r^2, found in integers.
        std::int64_t dx = static_cast<std::int64_t>(std::sqrt(double(r * r - dy * dy)));
        while (dx * dx + dy * dy > r * r)
            --dx;
        while ((dx + 1) * (dx + 1) + dy * dy <= r * r)
            ++dx;
        PaintSpan(std::int32_t(y), centre.x - dx, centre.x + dx);
    }
}

void cSelectionMask::PaintSegment(stScreenPoint a, stScreenPoint b, std::int32_t radius)
{
    if (radius < 0)
        return;
    if (a.x == b.x && a.y == b.y)
        return PaintDisc(a, radius);
    const double r = radius, dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    constexpr double kNone = std::numeric_limits<double>::infinity();
    const std::int64_t y0 = std::max<std::int64_t>(std::int64_t(std::min(a.y, b.y)) - radius, 0);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(std::max(a.y, b.y)) + radius, m_nHeight - 1);
    const auto under = [&](std::int64_t x, std::int64_t y) {
        return IsUnderBrushSegment({std::int32_t(x), std::int32_t(y)}, a, b, radius);
    };
    for (std::int64_t y = y0; y <= y1; ++y)
    {
        // The row crosses the capsule in one run (it is convex): the union of the end discs' runs
        // and the band's, estimated in double and then settled pixel by pixel with the exact test.
        double lo = kNone, hi = -kNone;
        for (const stScreenPoint& end : {a, b})
        {
            const double rise = double(y) - end.y;
            if (std::fabs(rise) <= r)
            {
                const double half = std::sqrt(r * r - rise * rise);
                lo = std::min(lo, end.x - half);
                hi = std::max(hi, end.x + half);
            }
        }
        // The band beside the segment: within r of its line (|cross| <= r |d|) and between its
        // ends (0 <= along <= |d|^2), each linear in x along the row.
        const double rise = double(y) - a.y;
        double from = -kNone, to = kNone;
        const auto narrow = [&](double slope, double offset, double low, double high) {
            // low <= offset + slope * u <= high, for u = x - a.x.
            if (slope == 0)
            {
                if (offset < low || offset > high)
                    from = kNone;
                return;
            }
            const double u0 = (low - offset) / slope, u1 = (high - offset) / slope;
            from = std::max(from, std::min(u0, u1));
            to = std::min(to, std::max(u0, u1));
        };
        narrow(dy, -rise * dx, -r * length, r * length);
        narrow(dx, rise * dy, 0.0, length * length);
        if (from <= to)
        {
            lo = std::min(lo, a.x + from);
            hi = std::max(hi, a.x + to);
        }
        if (!(lo <= hi))
            continue;
        std::int64_t x0 = std::max<std::int64_t>(std::int64_t(std::ceil(std::max(lo, -1.0))), -1);
        std::int64_t x1 = std::min<std::int64_t>(std::int64_t(std::floor(std::min(hi, double(m_nWidth)))), m_nWidth);
        while (x0 <= x1 && !under(x0, y))
            ++x0;
        while (x0 > 0 && x0 <= x1 && under(x0 - 1, y))
            --x0;
        while (x1 >= x0 && !under(x1, y))
            --x1;
        while (x1 >= x0 && x1 < m_nWidth - 1 && under(x1 + 1, y))
            ++x1;
        if (x0 <= x1)
            PaintSpan(std::int32_t(y), x0, x1);
    }
}

void cSelectionMask::PaintStroke(const std::vector<stScreenPoint>& points, std::int32_t radius)
{
    if (points.size() == 1)
        PaintDisc(points[0], radius);
    if (points.size() < 2 || radius < 0)
        return;
    if (radius > kSweptRadiusLimit)
    {
        for (std::size_t i = 1; i < points.size(); ++i)
            PaintSegment(points[i - 1], points[i], radius);
        return;
    }
    // The disc's half width on each row from its centre's, in integers as PaintDisc finds it.
    const std::int64_t r = radius;
    std::vector<std::int64_t> halfWidth(std::size_t(2 * r + 1));
    for (std::int64_t dy = -r; dy <= r; ++dy)
    {
        std::int64_t dx = static_cast<std::int64_t>(std::sqrt(double(r * r - dy * dy)));
        while (dx * dx + dy * dy > r * r)
            --dx;
        while ((dx + 1) * (dx + 1) + dy * dy <= r * r)
            ++dx;
        halfWidth[std::size_t(dy + r)] = dx;
    }
    // Each row's run still to paint: successive segments' runs that meet are merged into it, so
    // that a slow stroke, whose segments overlap almost wholly, paints each row about once.
    constexpr std::int64_t kNoRun = std::numeric_limits<std::int64_t>::max();
    std::vector<std::pair<std::int64_t, std::int64_t>> pending(std::size_t(m_nHeight), {kNoRun, kNoRun});
    const auto add = [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
        auto& [from, to] = pending[std::size_t(y)];
        if (from != kNoRun && x0 <= to + 1 && x1 >= from - 1)
        {
            from = std::min(from, x0);
            to = std::max(to, x1);
            return;
        }
        if (from != kNoRun)
            PaintSpan(std::int32_t(y), from, to);
        from = x0;
        to = x1;
    };
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        const stScreenPoint a = points[i - 1], b = points[i];
        const std::int64_t dx = std::int64_t(b.x) - a.x, dy = std::int64_t(b.y) - a.y;
        const auto onScreenScale = [](stScreenPoint p) {
            return std::abs(std::int64_t(p.x)) <= kSweptCoordinateLimit &&
                   std::abs(std::int64_t(p.y)) <= kSweptCoordinateLimit;
        };
        if (dx * dx + dy * dy > kShortSegment * kShortSegment || !onScreenScale(a) || !onScreenScale(b))
        {
            PaintSegment(a, b, radius);
            continue;
        }
        // A short segment's capsule on a row reaches at most a few pixels beyond its end discs'
        // runs, which every one of its rows crosses: the exact test settles only those pixels.
        const std::int64_t y0 = std::max<std::int64_t>(std::int64_t(std::min(a.y, b.y)) - r, 0);
        const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(std::max(a.y, b.y)) + r, m_nHeight - 1);
        for (std::int64_t y = y0; y <= y1; ++y)
        {
            std::int64_t x0 = kNoRun, x1 = -kNoRun;
            for (const stScreenPoint& end : {a, b})
                if (const std::int64_t rise = y - end.y; rise >= -r && rise <= r)
                {
                    const std::int64_t half = halfWidth[std::size_t(rise + r)];
                    x0 = std::min(x0, end.x - half);
                    x1 = std::max(x1, end.x + half);
                }
            const auto under = [&](std::int64_t x) {
                return IsUnderBrushSegment({std::int32_t(x), std::int32_t(y)}, a, b, radius);
            };
            if (x0 > x1)
            {
                // A thin brush's row between its end discs: the run lies in the segment's box
                // widened by the radius, a few pixels.
                const std::int64_t left = std::int64_t(std::min(a.x, b.x)) - r, right = std::max(a.x, b.x) + r;
                for (x0 = left; x0 <= right && !under(x0);)
                    ++x0;
                for (x1 = right; x1 >= x0 && !under(x1);)
                    --x1;
                if (x0 <= x1)
                    add(y, x0, x1);
                continue;
            }
            while (under(x0 - 1))
                --x0;
            while (under(x1 + 1))
                ++x1;
            add(y, x0, x1);
        }
    }
    for (std::int64_t y = 0; y < m_nHeight; ++y)
        if (pending[std::size_t(y)].first != kNoRun)
            PaintSpan(std::int32_t(y), pending[std::size_t(y)].first, pending[std::size_t(y)].second);
}

void cSelectionMask::PaintPolygon(const std::vector<stScreenPoint>& points)
{
    const std::size_t n = points.size();
    if (n < 3 || m_nWidth == 0 || m_nHeight == 0)
        return;
    std::int64_t low = points[0].y, high = points[0].y;
    for (const stScreenPoint& p : points)
        low = std::min<std::int64_t>(low, p.y), high = std::max<std::int64_t>(high, p.y);
    low = std::max<std::int64_t>(low, 0);
    high = std::min<std::int64_t>(high, std::int64_t(m_nHeight) - 1);
    std::vector<double> crossings;
    for (std::int64_t y = low; y <= high; ++y)
    {
        crossings.clear();
        for (std::size_t i = 0; i < n; ++i)
        {
            const stScreenPoint& a = points[i];
            const stScreenPoint& b = points[(i + 1) % n];
            // Half-open in y, so a vertex on the row is counted once and horizontal edges never.
            if ((a.y <= y) == (b.y <= y))
                continue;
            crossings.push_back(a.x + double(y - a.y) * double(b.x - a.x) / double(b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
        {
            // Pixels x with crossing[k] <= x < crossing[k + 1].
            const double from = std::ceil(crossings[k]);
            const double to = std::ceil(crossings[k + 1]) - 1.0;
            if (from <= to)
                PaintSpan(std::int32_t(y), std::int64_t(std::max(from, -1.0)),
                          std::int64_t(std::min(to, double(m_nWidth))));
        }
    }
}
