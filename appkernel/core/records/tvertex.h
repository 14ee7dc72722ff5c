#pragma once
// The point record of meshes, point clouds and polylines: position first (so a record is usable
// where a point is expected), flag word, normal, a 32-bit index/label word, a double deviation
// value (FLT_MAX = not computed) and RGBA colour bytes. Plain data: no virtual operations, always
// copied whole.

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "appkernel/core/math/tvector3.h"

// The next free bits of a used-bit mask: mask + 1, doubled until it no longer collides; 0 only
// when every bit is taken. Several bits may come back together (after an out-of-order release);
// they are handed out and released as one. When the doubling runs off the top while a bit is
// still free (0xF7), the lowest free bit is taken instead of reporting none.
template <typename U>
constexpr U NextFreeFlagBits(U mask)
{
    if (mask == static_cast<U>(~U(0)))
        return 0;
    U candidate = static_cast<U>(mask + 1);
    while (candidate != 0)
    {
        if ((candidate & mask) == 0)
            return candidate;
        candidate = static_cast<U>(candidate << 1);
    }
    const U free = static_cast<U>(~mask);
    return static_cast<U>(free & static_cast<U>(~free + 1));
}

// Takes free bits from a mask shared between threads (or processes); 0 when none is left.
template <typename U>
U TakeFlagBitsFrom(std::atomic_ref<U> mask)
{
    U current = mask.load();
    for (;;)
    {
        const U bits = NextFreeFlagBits(current);
        if (bits == 0)
            return 0;
        if (mask.compare_exchange_weak(current, static_cast<U>(current | bits)))
            return bits;
    }
}
template <typename U>
void ReleaseFlagBitsTo(std::atomic_ref<U> mask, U bits)
{
    mask.fetch_and(static_cast<U>(~bits));
}

template <typename T>
struct tVertex : t3DPoint<T>
{
    using tPoint = t3DPoint<T>;

    // Fixed flag bits; 16 and 32 are reserved, 64 and up are handed out by TakeFlagBit.
    static constexpr std::uint32_t FlagInvalid = 1; // deleted, or the empty result of a pick
    static constexpr std::uint32_t FlagSelected = 2;
    static constexpr std::uint32_t FlagMark = 4;
    static constexpr std::uint32_t FlagHidden = 8;
    static constexpr std::uint32_t InitialUsedFlags = 0x3F;

    std::uint32_t flags = 0;
    T nx = 0;
    T ny = 0;
    T nz = 0;
    // One word, two readings: the record's position in its container (point sets renumber it) or
    // a region label (all ones = unassigned) in the point-cloud algorithms.
    union {
        std::uint32_t index = 0;
        std::uint32_t label;
    };
    double deviation = FLT_MAX;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    constexpr tVertex() = default;
    constexpr explicit tVertex(const tVector3f& p) : tPoint(p.x, p.y, p.z) {}
    constexpr explicit tVertex(const tVector3d& p) : tPoint(p.x, p.y, p.z) {}
    constexpr tVertex(T ax, T ay, T az) : tPoint(ax, ay, az) {}

    constexpr const tPoint& GetPosition() const { return *this; }
    constexpr tPoint& GetPosition() { return *this; }
    constexpr void SetPosition(const tPoint& p) { static_cast<tPoint&>(*this) = p; }
    constexpr tPoint GetNormal() const { return tPoint(nx, ny, nz); }
    constexpr void SetNormal(const tPoint& n)
    {
        nx = n.x;
        ny = n.y;
        nz = n.z;
    }

    constexpr bool IsVisible() const { return (flags & (FlagInvalid | FlagHidden)) == 0; }
    constexpr bool IsSelected() const { return (flags & FlagSelected) != 0; }
    // A deleted record never counts as marked, even with its mark left set.
    constexpr bool IsMarked() const { return (flags & (FlagInvalid | FlagMark)) == FlagMark; }
    constexpr bool IsInvalid() const { return (flags & FlagInvalid) != 0; }
    constexpr void Select() { flags |= FlagSelected; }
    constexpr void Deselect() { flags &= ~FlagSelected; }
    constexpr void SetSelected(bool on) { on ? Select() : Deselect(); }
    constexpr void SetVisible(bool on) { on ? flags &= ~FlagHidden : flags |= FlagHidden; }
    constexpr void SetInvalid(bool on) { on ? flags |= FlagInvalid : flags &= ~FlagInvalid; }
    constexpr void SetMarked() { flags |= FlagMark; }
    constexpr void ClearMark() { flags &= ~FlagMark; }
    constexpr void SetMarkedFlag(bool on) { on ? SetMarked() : ClearMark(); }
    // Any bits of the flag word, typically a mask handed out by TakeFlagBit.
    constexpr void SetFlags(std::uint32_t mask) { flags |= mask; }
    constexpr void ClearFlags(std::uint32_t mask) { flags &= ~mask; }
    constexpr bool HasAnyFlag(std::uint32_t mask) const { return (flags & mask) != 0; }

    static constexpr double DistanceSquared(const tVertex& a, const tVertex& b)
    {
        const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
        return dx * dx + dy * dy + dz * dz;
    }
    static double Distance(const tVertex& a, const tVertex& b) { return std::sqrt(DistanceSquared(a, b)); }
    // Length within FLT_EPSILON of 1.
    static bool IsUnitLength(const tVector3d& v) { return std::fabs(v.Length() - 1.0) < FLT_EPSILON; }

    // Run-time flag bits for traversals: one mask per process, shared by every thread.
    static inline std::uint32_t s_UsedFlags = InitialUsedFlags;
    static std::uint32_t TakeFlagBit() { return TakeFlagBitsFrom(std::atomic_ref<std::uint32_t>(s_UsedFlags)); }
    static void ReleaseFlagBit(const unsigned& bits)
    {
        ReleaseFlagBitsTo(std::atomic_ref<std::uint32_t>(s_UsedFlags), static_cast<std::uint32_t>(bits));
    }
};

// The "not set" records: positions at FLT_MAX, which IsUndefinedFloat reports as unset.
inline constexpr tVertex<float> UnsetVertex3f{UnsetPoint3f};
inline constexpr tVertex<double> UnsetVertex3d{UnsetPoint3f};
