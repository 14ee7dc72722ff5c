/*
 * Offers triangle records through ITriangleContainer by forwarding each operation to one counted
 * chunk table. No count is kept here, so the table alone decides how records and capacity relate.
 * Code that knows the concrete class can skip the virtual calls, or reach the chunks themselves to
 * fill them in bulk.
 */
#pragma once
// The triangle container: records in chunks of 16384 (record i in chunk i >> 14 at slot
// i & 0x3fff). Hot loops may use the inline Triangle(i) of this class directly.

#include <cstdint>

#include "appkernel/core/containers/tcountedchunktable.h"
#include "appkernel/core/interfaces/itrianglecontainer.h"
#include "appkernel/core/mesh/cmeshtriangle.h"

class cArrayTriangleContainer final : public ITriangleContainer
{
public:
    using tRecords = tCountedChunkTable<cMeshTriangle, 14>;
    using tChunks = tRecords::tChunks;
    static constexpr std::uint32_t RecordsPerChunk = tChunks::ElementsPerChunk;

    cArrayTriangleContainer() = default;
    ~cArrayTriangleContainer() override = default;
    cArrayTriangleContainer(const cArrayTriangleContainer&) = delete;
    cArrayTriangleContainer& operator=(const cArrayTriangleContainer&) = delete;

    // Null for a null pointer or for another implementation of the interface.
    static cArrayTriangleContainer* AsArray(ITriangleContainer* c) { return dynamic_cast<cArrayTriangleContainer*>(c); }

    // Const, yet it returns a writable record: constness of the container protects records only
    // through the const GetTriangle.
    cMeshTriangle* Triangle(std::uint32_t i) const { return m_Records.Record(i); }
    // WriteByChunk needs the number of the first added chunk, so read the chunk count from here
    // before calling ResizeUnfilled; afterwards it already includes the new chunks.
    const tChunks& GetChunks() const { return m_Records.GetChunks(); }
    std::uint32_t GetCapacity() const { return m_Records.GetCapacity(); }
    // Resize(n) with the chunks added left raw, for tChunks::WriteByChunk to fill.
    bool ResizeUnfilled(std::uint32_t n) { return m_Records.ResizeUnfilled(n); }

    const cMeshTriangle* GetTriangle(unsigned i) const override { return Triangle(i); }
    cMeshTriangle* GetTriangle(unsigned i) override { return Triangle(i); }
    cMeshTriangle* GetLast() override { return m_Records.Last(); }
    unsigned GetCount() const override { return m_Records.GetCount(); }
    bool Reserve(unsigned n) override { return m_Records.Reserve(n); }
    cMeshTriangle* AddTriangle(const cMeshTriangle& t) override { return m_Records.Append(t); }
    void RemoveLast() override { m_Records.RemoveLast(); }
    void Clear() override { m_Records.Clear(); }
    bool ReserveCapacity() override { return m_Records.ReserveCapacity(); }
    bool Resize(unsigned n) override { return m_Records.Resize(n); }
    // Takes the concrete class rather than the interface, which is what gives access to other's
    // m_Records. The result must be checked, as the copy can fail.
    bool CopyFrom(const cArrayTriangleContainer& other) override { return m_Records.CopyFrom(other.m_Records); }
    void TakeFrom(cArrayTriangleContainer& other) override { m_Records.TakeFrom(other.m_Records); }

private:
    tRecords m_Records;
};
