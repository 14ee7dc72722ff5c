#pragma once
// The triangle record of meshes: corner and neighbour pointers straight into the chunked
// containers (records never move), the face normal, a region word and byte-sized flags.

#include <cstdint>

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tvertex.h"

struct cMeshTriangle
{
    static constexpr std::uint8_t FlagSelected = 1;
    static constexpr std::uint8_t FlagHidden = 2; // hidden or removed; never counts as selected
    static constexpr std::uint8_t FlagMark = 4;
    static constexpr std::uint8_t InitialUsedFlags = 7; // 8 to 128 are handed out by TakeFlagBit
    static constexpr std::uint32_t NoRegion = 0xFFFFFF;
    static constexpr std::uint8_t NoNeighbourEdge = 0xFF;

    // Edge i runs from corner i to corner (i + 1) mod 3.
    tVertex<float>* corners[3];
    tVector3f normal;
    // Neighbour i lies across edge i; neighbourEdges[i] is the shared edge's index within it.
    cMeshTriangle* neighbours[3];
    // Bits 0-23 region number (NoRegion = none), bits 24-31 the region's label byte.
    std::uint32_t region;
    std::uint8_t neighbourEdges[3];
    std::uint8_t flags;
    std::uint8_t degenerate;  // 1 when the face normal could not be computed
    std::uint8_t hiddenEdges; // bit i: edge i is not drawn in wireframe

    // Only the normal, the region word (no region, label 0) and the degenerate byte are set: new
    // container chunks are filled this way and every other field is written by whoever adds the
    // triangle (see Reset, which keeps the label byte and so must find a defined one).
    cMeshTriangle() noexcept : normal(), region(NoRegion), degenerate(0) {}

    // Corners and neighbours null, no region (label kept), no neighbour edges, flags clear.
    void Reset()
    {
        for (int i = 0; i < 3; ++i)
        {
            corners[i] = nullptr;
            neighbours[i] = nullptr;
            neighbourEdges[i] = NoNeighbourEdge;
        }
        ClearRegion();
        flags = 0;
        degenerate = 0;
        hiddenEdges = 0;
    }

    // Mean of the corners in single precision: the float sum of each axis times the float nearest 1/3.
    tVector3f GetCentroid() const
    {
        constexpr float third = 1.0f / 3.0f;
        const tVertex<float>& a = *corners[0];
        const tVertex<float>& b = *corners[1];
        const tVertex<float>& c = *corners[2];
        return {(a.x + b.x + c.x) * third, (a.y + b.y + c.y) * third, (a.z + b.z + c.z) * third};
    }

    std::uint32_t GetRegion() const { return region & NoRegion; }
    void SetRegion(std::uint32_t number) { region = (region & ~NoRegion) | (number & NoRegion); }
    std::uint8_t GetRegionLabel() const { return static_cast<std::uint8_t>(region >> 24); }
    void SetRegionLabel(std::uint8_t label) { region = (region & NoRegion) | (std::uint32_t(label) << 24); }
    void ClearRegion() { SetRegion(NoRegion); }
    bool HasRegion() const { return GetRegion() < NoRegion; }

    void ClearFlags() { flags = 0; }
    void Select() { flags |= FlagSelected; }
    void Deselect() { flags &= static_cast<std::uint8_t>(~FlagSelected); }
    bool IsSelected() const { return (flags & (FlagSelected | FlagHidden)) == FlagSelected; }
    bool IsHidden() const { return (flags & FlagHidden) != 0; }
    bool IsVisible() const { return (flags & FlagHidden) == 0; }
    void SetMark() { flags |= FlagMark; }
    void ClearMark() { flags &= static_cast<std::uint8_t>(~FlagMark); }
    bool IsMarked() const { return (flags & FlagMark) != 0; }
    bool IsEdgeHidden(int i) const { return (hiddenEdges >> i) & 1; }

    // Run-time flag bits. The mask is one byte of named shared memory, so every process that
    // loads this code draws its bits from the same mask.
    static std::uint8_t TakeFlagBit();
    static void ReleaseFlagBit(unsigned char bits);
    // The shared mask byte itself (a process-local byte starting at 7 when the shared block is
    // not available).
    static std::uint8_t& UsedFlags();
};

inline void SetTriangleEnabled(cMeshTriangle& t, bool enabled)
{
    if (enabled)
        t.flags &= static_cast<std::uint8_t>(~cMeshTriangle::FlagHidden);
    else
        t.flags |= cMeshTriangle::FlagHidden;
}
inline void SetTriangleEnabled(cMeshTriangle* t, bool enabled) { SetTriangleEnabled(*t, enabled); }
