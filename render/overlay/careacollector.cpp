/*
 * Grows a list of rectangles by fusing each new one with the records it overlaps, marking absorbed
 * records with area 0, which later additions and the listing both skip.
 */
#include "render/overlay/careacollector.h"

#include <algorithm>

namespace
{

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// The smallest rectangle holding both (an empty one counts as nothing).
RECT Union(const RECT& a, const RECT& b)
{
    if (Width(a) <= 0 || Height(a) <= 0)
        return b;
    if (Width(b) <= 0 || Height(b) <= 0)
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

} // namespace

void cAreaCollector::AddArea(const RECT& rect, std::uint8_t alpha)
{
    RECT current = rect;
    stOverlayArea* mergedInto = nullptr;
    bool merged = true;
    while (merged)
    {
        // A merge enlarges current, which may now reach a record already passed, so the list is
        // scanned again until a pass merges nothing.
        merged = false;
        for (stOverlayArea& record : m_Areas)
        {
            // Without the second test the record would overlap itself and the loop would never
            // end.
            if (record.area == 0 || &record == mergedInto)
                continue;
            // Spans 0..10 and 8..20 give 20 < 22 and count as overlapping; 0..10 and 10..20 give
            // 20 < 20 and stay apart.
            const RECT u = Union(record.rect, current);
            // The two overlap, or nearly touch, in both directions.
            if (Width(u) < Width(current) + Width(record.rect) && Height(u) < Height(current) + Height(record.rect))
            {
                record.rect = u;
                record.area = std::int32_t(Width(u) * Height(u));
                current = u;
                if (mergedInto)
                    mergedInto->area = 0;
                mergedInto = &record;
                merged = true;
            }
        }
    }
    // A rectangle of zero width or height passes no merge test and is stored with area 0, so it is
    // never listed.
    if (!mergedInto)
        m_Areas.push_back(stOverlayArea{rect, std::int32_t(Width(rect) * Height(rect)), alpha});
}

void cAreaCollector::GetActiveAreas(std::vector<stOverlayArea>& out) const
{
    for (const stOverlayArea& record : m_Areas)
        if (record.area != 0)
            out.push_back(record);
}
