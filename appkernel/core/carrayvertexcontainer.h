#pragma once
// The vertex container: records in chunks of 16384 (record i in chunk i >> 14 at slot
// i & 0x3fff). Hot loops that find this class behind an IVertexContainer (AsArray) address the
// records through the inline Vertex(i) instead of the virtual calls; both give the same records.

#include <cstdint>

#include "appkernel/core/ivertexcontainer.h"
#include "appkernel/core/tchunktable.h"
#include "appkernel/core/tvertex.h"

class cArrayVertexContainer final : public IVertexContainer
{
public:
    using tChunks = tChunkTable<tVertex<float>, 14>;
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

    tVertex<float>* Vertex(std::uint32_t i) const { return m_Chunks.Element(i); }
    const tChunks& GetChunks() const { return m_Chunks; }
    std::uint32_t GetCapacity() const { return m_Chunks.GetCapacity(); }

    const tVertex<float>* GetVertex(unsigned i) const override { return Vertex(i); }
    tVertex<float>* GetVertex(unsigned i) override { return Vertex(i); }
    unsigned GetCount() const override { return m_Count; }
    bool Reserve(unsigned n) override;
    tVertex<float>* AddVertex(const tVertex<float>& v) override;
    void RemoveLast() override;
    tVertex<float>* GetLast() override { return m_Count ? Vertex(m_Count - 1) : nullptr; }
    void Clear() override;
    bool ReserveCapacity() override;
    bool Resize(unsigned n) override;
    bool CopyFrom(const cArrayVertexContainer& other) override;
    void TakeFrom(cArrayVertexContainer& other) override;
    IVertexContainer* CreateEmpty() const override { return new cArrayVertexContainer; }

    tVertex<float>* IterBegin() override;
    bool IterAtEnd() const override { return m_IterIndex >= m_Count; }
    void IterNext() override;
    const tVertex<float>* IterCurrent() const override { return m_pIterCurrent; }
    tVertex<float>* IterCurrent() override { return m_pIterCurrent; }

private:
    tChunks m_Chunks;
    tVertex<float>* m_pIterChunk = nullptr;
    std::uint32_t m_IterChunkIndex = 0;
    std::uint32_t m_IterSlot = 0;
    std::uint32_t m_IterIndex = 0;
    tVertex<float>* m_pIterCurrent = nullptr;
    std::uint32_t m_Count = 0;
};
