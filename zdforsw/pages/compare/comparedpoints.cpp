/*
 * Walks a list of scans twice over: once to hash and count the points, once to gather them. Both
 * walks test for a mesh first and a cloud second and apply the same rule for hidden points, so the
 * count of the first is the size of the second's result. A change to which points take part has to
 * be made in both. Hashing runs in parallel parts, gathering in one ordered loop.
 */
#include "zdforsw/pages/compare/comparedpoints.h"

#include <bit>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"

namespace
{
// FNV-1a over 32-bit words; the parts of a record list are hashed apart and folded in order.
constexpr std::uint64_t kOffsetBasis = 0xCBF29CE484222325ull;
constexpr std::uint64_t kPrime = 0x100000001B3ull;

// The multiply after each xor makes the order of words matter, so two points that swap places
// change the hash.
std::uint64_t Fold(std::uint64_t hash, std::uint64_t word) { return (hash ^ word) * kPrime; }

std::uint64_t Fold(std::uint64_t hash, const tMatrix34d& m)
{
    // Each double goes in as its bit pattern, high half then low half, so even 0.0 and -0.0 hash
    // differently.
    for (double e : m.e)
        hash = Fold(Fold(hash, std::bit_cast<std::uint64_t>(e) >> 32), std::bit_cast<std::uint64_t>(e) & 0xFFFFFFFFu);
    return hash;
}

std::uint64_t Fold(std::uint64_t hash, const tVertex<float>& v, bool withShownState)
{
    hash = Fold(Fold(Fold(hash, std::bit_cast<std::uint32_t>(v.x)), std::bit_cast<std::uint32_t>(v.y)),
                std::bit_cast<std::uint32_t>(v.z));
    // A mesh passes false because its hidden vertices are compared as well; hiding one leaves the
    // fingerprint as it was.
    return withShownState ? Fold(hash, v.IsVisible() ? 1u : 0u) : hash;
}

// The records 0 .. n - 1 hashed in ProcessorCount parts on the parallel loop (n stays below 2^32,
// as the containers' counts do), and how many of them are compared.
template <typename Record>
std::uint64_t FoldRecords(std::uint64_t hash, std::uint32_t n, const Record& record, bool cloud, std::size_t& count)
{
    // One slot per part lets the workers write without a lock. A part that gets no records keeps
    // the starting hash and a count of zero.
    std::vector<std::uint64_t> parts(ProcessorCount, kOffsetBasis);
    std::vector<std::size_t> shown(ProcessorCount, 0);
    ParallelForRanges(n, ProcessorCount, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        std::uint64_t h = kOffsetBasis;
        std::size_t c = 0;
        for (std::uint32_t i = begin; i < end; ++i)
        {
            const tVertex<float>& v = record(i);
            h = Fold(h, v, cloud);
            // For 100 records of which 10 are hidden, a mesh counts 100 and a cloud 90.
            c += !cloud || v.IsVisible() ? 1 : 0;
        }
        parts[k] = h;
        shown[k] = c;
    });
    // Folding by part index makes the result independent of which worker finishes first. It does
    // depend on ProcessorCount, so fingerprints compare only between runs with the same number of
    // parts. The count is added to, not set, and so runs on over all scans.
    for (std::uint32_t k = 0; k < ProcessorCount; ++k)
    {
        hash = Fold(hash, parts[k]);
        count += shown[k];
    }
    return hash;
}
} // namespace

stComparedPointsPrint FingerprintComparedPoints(const std::vector<stSceneObjectLocation>& scans)
{
    stComparedPointsPrint print;
    std::uint64_t hash = kOffsetBasis;
    for (const stSceneObjectLocation& entry : scans)
    {
        // The object's address and location go in before its type is known, so a scan with neither
        // mesh nor cloud still alters the fingerprint while adding no points.
        hash = Fold(Fold(hash, reinterpret_cast<std::uintptr_t>(entry.object)), entry.location);
        if (auto* mesh = dynamic_cast<cMeshObject*>(entry.object); mesh && mesh->GetMesh())
        {
            const cVertexChunkView vertices(*mesh->GetMesh()->GetVertexContainer());
            hash = FoldRecords(
                hash, vertices.GetCount(), [&](std::uint32_t i) -> const tVertex<float>& { return vertices[i]; }, false,
                print.count);
        }
        else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(entry.object); cloud && cloud->GetCloud())
        {
            const std::vector<tVertex<float>>& points = cloud->GetCloud()->m_Points;
            hash = Fold(hash, cloud->GetCloud()->m_matPlacement);
            hash = FoldRecords(
                hash, static_cast<std::uint32_t>(points.size()),
                [&](std::uint32_t i) -> const tVertex<float>& { return points[i]; }, true, print.count);
        }
    }
    print.fingerprint = hash;
    return print;
}

std::vector<tVector3f> CollectComparedPoints(const std::vector<stSceneObjectLocation>& scans, std::size_t count)
{
    std::vector<tVector3f> points;
    // The count just reserves room; a wrong one costs memory or a reallocation but doesn't change
    // the points returned.
    points.reserve(count);
    for (const stSceneObjectLocation& entry : scans)
        if (auto* mesh = dynamic_cast<cMeshObject*>(entry.object); mesh && mesh->GetMesh())
        {
            const cVertexChunkView vertices(*mesh->GetMesh()->GetVertexContainer());
            for (unsigned i = 0, n = vertices.GetCount(); i < n; ++i)
                points.push_back(entry.location.TransformPoint(tVector3f(vertices[i].GetPosition())));
        }
        else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(entry.object); cloud && cloud->GetCloud())
        {
            // The two placements are combined once per cloud, so each point needs a single
            // transform. A mesh has just its scan's location.
            const tMatrix34d m = entry.location.Multiply(cloud->GetCloud()->m_matPlacement);
            for (const tVertex<float>& point : cloud->GetCloud()->m_Points)
                if (point.IsVisible())
                    points.push_back(m.TransformPoint(tVector3f(point.GetPosition())));
        }
    return points;
}
