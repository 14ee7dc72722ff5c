#pragma once
// The rectangles overlay drawing touched, each with the opacity it is to be laid over the frame
// with. Touching or overlapping rectangles merge as they come, so the list stays short; a merged
// rectangle keeps the opacity of the record that absorbed it. Rectangles are in the layer's pixels
// with y downwards.
#include <cstdint>
#include <vector>

#include "appkernel/core/system/stframesnapshot.h"

struct stOverlayArea
{
    RECT rect{0, 0, 0, 0};
    // Width x height; 0 for a record merged away.
    std::int32_t area = 0;
    std::uint8_t alpha = 255;
};

class cAreaCollector
{
public:
    static constexpr std::size_t kReserved = 512;

    cAreaCollector() { m_Areas.reserve(kReserved); }
    virtual ~cAreaCollector() = default;

    void AddArea(const RECT& rect, std::uint8_t alpha);
    // Appends every record not merged away, in list order.
    void GetActiveAreas(std::vector<stOverlayArea>& out) const;
    void Clear() { m_Areas.clear(); }

private:
    std::vector<stOverlayArea> m_Areas;
};
