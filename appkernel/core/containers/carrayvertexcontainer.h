#pragma once
// The vertex container: records in chunks of 16384 (record i in chunk i >> 14 at slot
// i & 0x3fff). Hot loops that find this class behind an IVertexContainer (AsArray) address the
// records through the inline Vertex(i) instead of the virtual calls; both give the same records.

#include <cstdint>

#include "appkernel/core/containers/tcountedchunktable.h"
#include "appkernel/core/interfaces/ivertexcontainer.h"
#include "appkernel/core/records/tvertex.h"

class cArrayVertexContainer final : public IVertexContainer
{
public:
    using tRecords = tCountedChunkTable<tVertex<float>, 14>;
    using tChunks = tRecords::tChunks;
    static constexpr std::uint32_t RecordsPerChunk = tChunks::ElementsPerChunk;

    cArrayVertexContainer() = default;
    ~cArrayVertexContainer() override = default;
    cArrayVertexContainer(const cArrayVertexContainer&) = delete;
    cArrayVertexContainer& operator=(const cArrayVertexContainer&) = delete;

    // The container behind an interface pointer when it is one of these, else null.
    static cArrayVertexContainer* AsArray(IVertexContainer* c) { return dynamic_cast<cArrayVertexContainer*>(c); }
    static const cArrayVertexContainer* AsArray(const IVertexContainer* c)
    {
        return dynamic_cast<const cArrayVertexContainer*>(c);
    }

    tVertex<float>* Vertex(std::uint32_t i) const { return m_Records.Record(i); }
    const tChunks& GetChunks() const { return m_Records.GetChunks(); }
    std::uint32_t GetCapacity() const { return m_Records.GetCapacity(); }
    // Resize(n) with the chunks added left raw, for tChunks::WriteByChunk to fill.
    bool ResizeUnfilled(std::uint32_t n) { return m_Records.ResizeUnfilled(n); }

    const tVertex<float>* GetVertex(unsigned i) const override { return Vertex(i); }
    tVertex<float>* GetVertex(unsigned i) override { return Vertex(i); }
    unsigned GetCount() const override { return m_Records.GetCount(); }
    bool Reserve(unsigned n) override { return m_Records.Reserve(n); }
    tVertex<float>* AddVertex(const tVertex<float>& v) override { return m_Records.Append(v); }
    void RemoveLast() override { m_Records.RemoveLast(); }
    tVertex<float>* GetLast() override { return m_Records.Last(); }
    void Clear() override { m_Records.Clear(); }
    bool ReserveCapacity() override { return m_Records.ReserveCapacity(); }
    bool Resize(unsigned n) override { return m_Records.Resize(n); }
    bool CopyFrom(const cArrayVertexContainer& other) override { return m_Records.CopyFrom(other.m_Records); }
    void TakeFrom(cArrayVertexContainer& other) override { m_Records.TakeFrom(other.m_Records); }
    IVertexContainer* CreateEmpty() const override { return new cArrayVertexContainer; }

    tVertex<float>* IterBegin() override;
    bool IterAtEnd() const override { return m_IterIndex >= m_Records.GetCount(); }
    void IterNext() override;
    const tVertex<float>* IterCurrent() const override { return m_pIterCurrent; }
    tVertex<float>* IterCurrent() override { return m_pIterCurrent; }

private:
    tRecords m_Records;
    tVertex<float>* m_pIterChunk = nullptr;
    std::uint32_t m_IterChunkIndex = 0;
    std::uint32_t m_IterSlot = 0;
    std::uint32_t m_IterIndex = 0;
    tVertex<float>* m_pIterCurrent = nullptr;
};
