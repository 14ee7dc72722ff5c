#pragma once
// The nearest faces of a mesh search tree for the points of a scan taken in the order a scanner
// gives them, each near the points before it. A point far from every face (a scan before its
// alignment) finds its nearest face only after measuring nearly every face about as near, and
// its neighbours measure the same faces again. Points that lie close together compared with how
// far they lie from the faces share instead one gathering of the faces any of them can be nearest
// to: the faces within their centre's nearest distance and twice their spread of it. A few
// neighbours at a time then keep of those the faces whose lower bounds (by box, and by plane and
// sides) leave them a chance at any of them in the same way, and each point bounds the faces kept
// and measures only those that could beat its nearest so far. Near the faces every point runs its
// own search of the tree, and a few of those decide when points are worth taking together again.
//
// The answers are FindClosest's: the signed distance of the nearest usable face strictly nearer
// than the radius, negative behind it; between faces measuring within rounding of each other it
// may be the other one's. One object for one thread at a time; it keeps its scratch and where the
// last search ended for the next call. The tree must not change while it is in use.

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appkernel/core/spatial/facelowerbound.h"
#include "appkernel/core/spatial/facesearchreach.h"

class cPointRunSearch
{
public:
    // The answer where no face lies strictly nearer than the radius.
    static constexpr double NotFound = std::numeric_limits<double>::infinity();

    explicit cPointRunSearch(const cMeshSearchTree& tree) : m_Tree(tree) {}

    // For every k, the signed distance of points[indices[k]] into distances[k] (the spans of
    // indices and distances are as long), NotFound where no face lies strictly nearer than
    // radius.
    void Search(std::span<const tVector3f> points, std::span<const std::uint32_t> indices, double radius,
                std::span<double> distances);
    // How many of the points searched so far were answered together with their neighbours.
    std::size_t GetSharedCount() const { return m_Shared; }

private:
    using cInspectionFace = cMeshSearchTree::cInspectionFace;

    // Faces with their bounds and boxes four to a group (the boxes one row per coordinate);
    // lanes past the last face bound everything away.
    struct stFaceSet
    {
        struct stBoxGroup
        {
            facesearch::tFloat4 low[3], high[3];
        };

        std::vector<const cInspectionFace*> faces;
        std::vector<stFaceBoundGroup> bounds;
        std::vector<stBoxGroup> boxes;

        void Clear();
        void Add(const cInspectionFace& face, const stFaceBound& bound, const tVector3f& low, const tVector3f& high);
        // Adds face k of set.
        void AddFrom(const stFaceSet& set, std::size_t k);
        // Fills the last group's lanes past the last face.
        void Close();
    };

    void SearchSingly(std::span<const tVector3f> points, std::span<const std::uint32_t> indices, double radius,
                      std::span<double> distances);
    // Searches the window through one gathering of faces and answers true, or answers false when
    // its points spread too wide for one and leaves the distances unwritten; fitting is then how
    // many of them would likely not (0 when not even two).
    bool SearchTogether(std::span<const tVector3f> points, std::span<const std::uint32_t> indices, double radius,
                        std::span<double> distances, std::size_t& fitting);
    // Gathers the faces within reach of centre into m_Gathered, for points at most spread from it.
    void Gather(const tVector3f& centre, double reach, double spread);
    // The squared lower bounds from p of the faces of set, into m_Bounds.
    void BoundFaces(const stFaceSet& set, const tVector3f& p);
    // The signed distance from p to the nearest face of set strictly nearer than radius, NotFound
    // where none; the faces' bounds from p are left in m_Bounds.
    double Nearest(const stFaceSet& set, const tVector3f& p, double radius);

    const cMeshSearchTree& m_Tree;
    stMeshSearchPath m_Path;
    const cInspectionFace* m_Hint = nullptr;
    std::size_t m_Shared = 0;
    // The faces gathered for a window and the ones kept of them for a few of its points; how far
    // a bound worked out in float may lie above the exact one for the window's points.
    stFaceSet m_Gathered;
    stFaceSet m_Kept;
    double m_BoundSlack = 0;
    std::vector<float> m_Bounds;
    std::vector<const cInspectionFace*> m_Collected;
    std::vector<std::uint64_t> m_Marks;
};
