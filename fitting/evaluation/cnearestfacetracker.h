#pragma once
// The distance from each of a fixed set of points to the nearest face of reference search trees,
// for points that move little from one query to the next (the poses a minimiser scores). Each point
// keeps the faces that can be nearest anywhere near where they were gathered: all faces whose
// distance from that centre lies within a limit. A face not kept then lies farther than the limit
// less how far the point has moved, so while that exceeds the nearest kept face's distance the
// answer is the least of the kept faces'; otherwise, unless the faces of its gathering before
// cover it so, they are gathered again around the point. The answer is the least
// PointToTriangleComparator::Distance over all faces of the trees; where two faces measure within
// rounding of each other it is either one's.
//
// A scan of a point's faces also notes how near any other face can measure where it was made: a
// later query whose nearest face stays nearer than that less how far the point has strayed since
// needs no scan, and reads nothing but the point's record.
//
// The faces of all points lie in one array, each point's side by side in the order of their
// distances from its centre, so that a scan reads little besides the nearest face and its close
// rivals.

#include <cstdint>
#include <utility>
#include <vector>

#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appkernel/core/spatial/facelowerbound.h"

class cNearestFaceTracker
{
public:
    // Points 0 .. count - 1 near the faces of trees, none with faces yet: each gathers them at its
    // first query. The faces gathered leave a point room to move in any direction before it
    // gathers again (more when it comes nearer the reference). The trees are not owned and must
    // not change while in use.
    void Reset(std::vector<const cMeshSearchTree*> trees, double room, std::uint32_t count);

    // The unsigned distance from p, the position of point i, to the nearest face; FLT_MAX when the
    // trees hold none.
    double Distance(std::uint32_t i, const tVector3f& p);

    // Asks for the memory the query of point i reads first.
    void Prefetch(std::uint32_t i) const;

private:
    // The other corners of a kept face, apart: only the faces measured read them.
    struct stFarCorners
    {
        tVector3f b, c;
    };
    // The faces of one gathering: all that lie within limit of the centre.
    struct stFaceSet
    {
        tVector3f centre;
        // None gathered when negative.
        float limit = -1;
        // How far a distance measured near the point may lie off the exact one, and a lower bound
        // off the exact distance.
        float slack = 0;
        float boundSlack = 0;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::uint32_t capacity = 0;
        std::uint32_t nearest = 0; // the face nearest at the last query, by its place among count
        // Where the last scan of the faces was made, and how near any face but the nearest one can
        // measure there (-FLT_MAX: no scan since the gathering). Any face measures at a point no
        // nearer than that less how far the point lies from there, kept or not.
        tVector3f scanned;
        float rival = -FLT_MAX;
        // The corners of the nearest face, so that a query that keeps it reads no face.
        tVector3f nearestCorners[3];
    };
    // A point keeps the faces of its last gathering and of the one before: a minimiser's pose often
    // steps out of reach of the last and back.
    struct stPoint
    {
        stFaceSet current;
        stFaceSet previous;
    };

    // The distance from p to the face of set nearest at its last query.
    double MeasureLastNearest(const stFaceSet& set, const tVector3f& p) const;
    // The least distance from p to the faces of set, which covers p; best is the distance to its
    // last nearest face and moved how far p lies from its centre.
    double Nearest(stFaceSet& set, const tVector3f& p, double best, double moved) const;
    // Gathers the faces of point around p in place of its previous ones, which then become its
    // current ones; upper is at least the distance from p to the reference (FLT_MAX: unknown).
    // Answers the distance at p.
    double Gather(stPoint& point, const tVector3f& p, double upper);
    // Places count faces for set at the end of the array, first packing the array when most of
    // it is left behind by earlier gatherings.
    void MakeRoom(stFaceSet& set, std::uint32_t count);
    // Keeps of items, one per perItem places of the array, only those of the places that points
    // hold room for.
    template <typename T>
    void Pack(std::vector<T>& items, std::uint32_t perItem) const;

    std::vector<const cMeshSearchTree*> m_Trees;
    double m_Room = 0;
    std::vector<stPoint> m_Points;
    // Per four places of the array, their bounds: each point's faces start at a multiple of four.
    std::vector<stFaceBoundGroup> m_Bounds;
    std::vector<stFarCorners> m_Corners;
    // Per face, its distance from its point's centre: apart from the faces, so that the scan for
    // the faces in reach reads little memory.
    std::vector<float> m_FromCentre;
    std::size_t m_Live = 0; // the faces of the array that points hold room for
    // What a gathering collects and measures, kept to reuse their memory.
    std::vector<const PointToTriangleComparator::cInspectionFace*> m_Gathered;
    std::vector<std::pair<double, const PointToTriangleComparator::cInspectionFace*>> m_Measured;
};
