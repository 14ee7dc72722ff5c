/*
 * Keeps the table's size a power of two and at most half full, so that probing from a key's hashed
 * slot always ends at the key or at a free slot.
 */
#include "appkernel/fileformatslib/3d/cgridvertexmap.h"

void cGridVertexMap::Reserve(uint32_t n)
{
    uint64_t capacity = 16;
    // 20 keys need 40 slots, and doubling from 16 gives 64.
    while (capacity < 2ull * n)
        capacity *= 2;
    if (capacity <= m_Slots.size())
        return;
    std::vector<stSlot> old;
    old.swap(m_Slots);
    m_Slots.assign(capacity, stSlot{{0, 0, 0}, 0, 0});
    m_Mask = capacity - 1;
    m_Count = 0;
    bool inserted;
    // The new mask changes each key's slot, so the keys are inserted afresh.
    for (const stSlot& slot : old)
        if (slot.used)
            Insert(slot.grid, slot.index, inserted);
}

// Asking for as many keys as there are slots doubles the table; a cleared one gets 16.
void cGridVertexMap::Grow() { Reserve(static_cast<uint32_t>(m_Slots.size())); }

uint32_t cGridVertexMap::Insert(const int64_t grid[3], uint32_t index, bool& inserted)
{
    if (2ull * (m_Count + 1) > m_Slots.size())
        Grow();
    uint64_t i = SlotHash(grid) & m_Mask;
    for (;;)
    {
        stSlot& slot = m_Slots[i];
        if (!slot.used)
        {
            slot = stSlot{{grid[0], grid[1], grid[2]}, index, 1};
            ++m_Count;
            inserted = true;
            return index;
        }
        if (slot.grid[0] == grid[0] && slot.grid[1] == grid[1] && slot.grid[2] == grid[2])
        {
            inserted = false;
            return slot.index;
        }
        i = (i + 1) & m_Mask;
    }
}

void cGridVertexMap::Clear()
{
    std::vector<stSlot>().swap(m_Slots);
    m_Mask = 0;
    m_Count = 0;
}
