/*
 * Stores triangles by index behind ITriangleContainer, pairing a chunk table with a count of the
 * records in use. The virtual getters and the inline access end in the same table lookup, so both
 * yield the same record. Capacity and count are separate: Reserve provides room, while AddTriangle
 * and Resize make records count.
 */
#pragma once
// The triangle container: records in chunks of 16384 (record i in chunk i >> 14 at slot
// i & 0x3fff). Hot loops may use the inline Triangle(i) of this class directly.

#include <cstdint>

#include "appkernel/core/cmeshtriangle.h"
#include "appkernel/core/itrianglecontainer.h"
#include "appkernel/core/tchunktable.h"

class cArrayTriangleContainer final : public ITriangleContainer
{
public:
    using tChunks = tChunkTable<cMeshTriangle, 14>;
    static constexpr std::uint32_t RecordsPerChunk = tChunks::ElementsPerChunk;

    cArrayTriangleContainer() = default;
    ~cArrayTriangleContainer() override = default;
    cArrayTriangleContainer(const cArrayTriangleContainer&) = delete;
    cArrayTriangleContainer& operator=(const cArrayTriangleContainer&) = delete;

    // Null when c is null or points to another kind of container, so callers need a fallback
    // through the virtual calls.
    static cArrayTriangleContainer* AsArray(ITriangleContainer* c)
    {
        return dynamic_cast<cArrayTriangleContainer*>(c);
    }

    // Takes any index below the capacity, not just below the count. Record 20000 lies in chunk 1
    // at slot 3616 (20000 - 16384).
    cMeshTriangle* Triangle(std::uint32_t i) const { return m_Chunks.Element(i); }
    const tChunks& GetChunks() const { return m_Chunks; }
    std::uint32_t GetCapacity() const { return m_Chunks.GetCapacity(); }

    const cMeshTriangle* GetTriangle(unsigned i) const override { return Triangle(i); }
    cMeshTriangle* GetTriangle(unsigned i) override { return Triangle(i); }
    // The test for empty is needed because m_Count - 1 is unsigned and would wrap to 4294967295.
    cMeshTriangle* GetLast() override { return m_Count ? Triangle(m_Count - 1) : nullptr; }
    unsigned GetCount() const override { return m_Count; }
    bool Reserve(unsigned n) override;
    cMeshTriangle* AddTriangle(const cMeshTriangle& t) override;
    void RemoveLast() override;
    void Clear() override;
    bool ReserveCapacity() override;
    bool Resize(unsigned n) override;
    bool CopyFrom(const cArrayTriangleContainer& other) override;
    void TakeFrom(cArrayTriangleContainer& other) override;

private:
    tChunks m_Chunks;
    std::uint32_t m_Count = 0;
};
