#pragma once
// Holds the search structure that the point evaluator builds over the triangles of meshes to find
// the nearest triangle of any point: the octree of inspection faces with the face records its
// buckets point into, and the ready flag that the background re-evaluation and the pages waiting
// for it poll. Filling and querying the structure is the evaluator's business.
//
// A rebuild runs as SwapFlag(false), empty and refill, SwapFlag(true); readers use the structure
// only while the flag is 1. The ready and stop flags are the only state shared with the rebuilding
// thread; a set stop flag asks a running build to leave its octree empty.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "appkernel/core/spatial/pointtotrianglecomparator.h"
#include "appkernel/core/spatial/tbucketoctreeex.h"

class cMesh;

// The cells a query walked down through from the root to the deepest one holding its point, kept
// for the next query of a run of nearby points: that one walks on from the deepest of them that
// still holds its point. For one tree while it is unchanged.
struct stMeshSearchPath
{
    using tNode = stBucketOcTreeNodeEx<PointToTriangleComparator::cInspectionFace*, 8>;
    static constexpr unsigned MaximumDepth = 64;

    struct stLevel
    {
        const tNode* node;
        // The points that take this level's octant and every octant above it alone: open per axis.
        double low[3], high[3];
        // Per axis, the bound of the other half of the cell nearest the octant taken.
        double sibling[3];
        std::uint8_t taken;
    };

    const tNode* root = nullptr;
    unsigned depth = 0;
    std::array<stLevel, MaximumDepth> levels;
};

// The nearest face in the subtree of node strictly nearer than |distance| (FLT_MAX: no bound), or
// null with distance, region and closest untouched. On a hit distance is the signed distance and
// the answer is the bucket slot holding the face. With skipHidden, faces without a triangle or
// with a hidden one are passed over. Between equally near faces the first met wins. hint, when
// given, is a face likely near p (the answer for the previous of a run of nearby points): it only
// speeds the search up, the answer is the same.
PointToTriangleComparator::cInspectionFace* const* FindClosestInBucketOcTree(
    const stBucketOcTreeNodeEx<PointToTriangleComparator::cInspectionFace*, 8>* node, const tVector3f& p,
    double& distance, std::uint8_t& region, tVector3d& closest, bool skipHidden, std::uint8_t* edgeBits = nullptr,
    const PointToTriangleComparator::cInspectionFace* hint = nullptr);

// FindClosestInBucketOcTree from node, its walk down taken up from path and left in it.
PointToTriangleComparator::cInspectionFace* const* FindClosestInBucketOcTree(
    const stBucketOcTreeNodeEx<PointToTriangleComparator::cInspectionFace*, 8>* node, const tVector3f& p,
    double& distance, std::uint8_t& region, tVector3d& closest, bool skipHidden, std::uint8_t* edgeBits,
    const PointToTriangleComparator::cInspectionFace* hint, stMeshSearchPath& path);

// Appends every usable face of node's subtree whose box lies within radius of p (bounds included),
// each once, in no particular order. A caller that finds the nearest of them to points near p
// needs no further descent for each.
void CollectFacesNear(const stBucketOcTreeNodeEx<PointToTriangleComparator::cInspectionFace*, 8>* node,
                      const tVector3d& p, double radius, bool skipHidden,
                      std::vector<const PointToTriangleComparator::cInspectionFace*>& faces);

class cMeshSearchTree
{
public:
    using cInspectionFace = PointToTriangleComparator::cInspectionFace;
    using tOctree = tBucketOcTreeEx<cInspectionFace*, PointToTriangleComparator, 8>;

    // Empty, ready.
    cMeshSearchTree() : m_Octree(false) {}
    cMeshSearchTree(const cMeshSearchTree&) = delete;
    cMeshSearchTree& operator=(const cMeshSearchTree&) = delete;
    virtual ~cMeshSearchTree() { Reset(); }

    // Empties the octree's pools (its root goes with them) and sets the flag to 1; the face records
    // and the mesh list keep their contents.
    void Reset()
    {
        m_Octree.Clear();
        m_Ready.store(1);
    }

    // Empties the face records and makes room for n of them, their memory backed by huge pages and
    // mapped on all cores: a first build would otherwise fault in hundreds of megabytes one page at
    // a time on one thread. Records are then appended or resized in without further allocation.
    void ReserveFaces(std::size_t n);

    // Fills the octree over the triangles of every listed mesh (only the unhidden ones with
    // onlyVisible): the box of all of them grown by 0.01 on each side, cells down to cellSize and
    // no deeper than maximumDepth. Empties the octree and the face records first; leaves them empty
    // without a triangle, and leaves the octree empty when a stop was requested. The ready flag is
    // the caller's.
    void Build(bool onlyVisible, float cellSize, int maximumDepth);

    // Stores the value (1 or 0) and answers the one it replaced, as one atomic exchange.
    std::uint32_t SwapFlag(bool value) { return m_Ready.exchange(value ? 1u : 0u); }
    bool IsReady() const { return m_Ready.load() != 0; }

    // Sets the stop flag and answers its previous value; it stays set until ClearStop.
    std::uint32_t RequestStop() { return m_Stop.exchange(1u); }
    bool IsStopRequested() const { return m_Stop.load() != 0; }
    void ClearStop() { m_Stop.store(0u); }

    // The evaluator's lock; none of the holder's operations takes it.
    std::mutex& GetLock() { return m_Lock; }
    tOctree& GetOctree() { return m_Octree; }
    const tOctree& GetOctree() const { return m_Octree; }
    std::vector<cInspectionFace>& GetFaces() { return m_Faces; }
    const std::vector<cInspectionFace>& GetFaces() const { return m_Faces; }
    std::vector<cMesh*>& GetMeshes() { return m_Meshes; }

    // The nearest usable face of the octree: FindClosestInBucketOcTree from the root with the
    // tree's own skip-hidden setting.
    PointToTriangleComparator::cInspectionFace* const* FindClosest(const tVector3f& p, double& distance,
                                                                   std::uint8_t& region, tVector3d& closest,
                                                                   std::uint8_t* edgeBits = nullptr,
                                                                   const cInspectionFace* hint = nullptr) const;

    // CollectFacesNear from the root with the tree's own skip-hidden setting, each face met once:
    // marks holds a bit per face record, clear before and left clear (sized here when short).
    void CollectFacesNear(const tVector3d& p, double radius, std::vector<const cInspectionFace*>& faces,
                          std::vector<std::uint64_t>& marks) const;

    // FindClosest for one of a run of nearby points, the walk down shared through path.
    PointToTriangleComparator::cInspectionFace* const* FindClosest(stMeshSearchPath& path, const tVector3f& p,
                                                                   double& distance, std::uint8_t& region,
                                                                   tVector3d& closest,
                                                                   const cInspectionFace* hint = nullptr) const;

private:
    std::mutex m_Lock;
    std::atomic<std::uint32_t> m_Ready{1};
    std::atomic<std::uint32_t> m_Stop{0};
    tOctree m_Octree;
    std::vector<cInspectionFace> m_Faces;
    std::vector<cMesh*> m_Meshes;
};
