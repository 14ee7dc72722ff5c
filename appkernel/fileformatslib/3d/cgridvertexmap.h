#pragma once

#include <cstdint>
#include <vector>

#include "appkernel/fileformatslib/3d/stgridvertexkey.h"

// The hash set of grid keys through which the STL readers weld corners: each distinct grid point
// is stored once with the index it got when it was first inserted. Open addressing with linear
// probing keeps one lookup to a few cache lines; the table doubles before it is half full.
class cGridVertexMap
{
public:
    explicit cGridVertexMap(uint32_t expected = 0) { Reserve(expected); }

    // Room for n keys without growing.
    void Reserve(uint32_t n);

    // Inserts the key unless an equal one is there; answers the index stored with the key found or
    // inserted (the key's own index when inserted).
    uint32_t Insert(const stGridVertexKey& key, bool& inserted) { return Insert(key.grid, key.index, inserted); }
    uint32_t Insert(const int64_t grid[3], uint32_t index, bool& inserted);

    uint32_t GetCount() const { return m_Count; }
    void Clear();

private:
    struct stSlot
    {
        int64_t grid[3];
        uint32_t index;
        uint32_t used;
    };

    void Grow();
    static uint64_t SlotHash(const int64_t grid[3])
    {
        // FNV-1a's low bits carry little of the high bytes; a multiplicative mix spreads them.
        return (stGridVertexKey::Hash(grid) * 0x9E3779B97F4A7C15ull) >> 16;
    }

    std::vector<stSlot> m_Slots;
    uint64_t m_Mask = 0;
    uint32_t m_Count = 0;
};
