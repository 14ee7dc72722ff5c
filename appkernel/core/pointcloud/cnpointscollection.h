#pragma once
// The points the user picks on the scan or on the CAD model for the N-point alignment: a point
// set with one mark byte per point (addressed through each point's index word) and the list of
// all triangles of its points, which alignment compares with those of another collection.
//
// In a collection the colour bytes of a point, read as one 32-bit word, hold its merge count: the
// number of picked points averaged into it.

#include <cstdint>
#include <deque>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/records/ttriangle.h"

struct stTriangleEntry
{
    tTriangle<tVertex<float>> triangle;
    // 1 when all three points are marked.
    std::uint8_t fixed = 0;
};

// One candidate alignment found by the registrations, with its score (its meaning is the
// registration's own).
struct stRegistrationCandidate
{
    tMatrix34d transformation;
    float score = 0.0f;
};

class cNPointsCollection : public cPointCloud
{
public:
    // BuildTriangles refuses more points than this: the list grows with the cube of the count
    // (256 points already give 2.7 million triangles).
    static constexpr unsigned MaxTrianglePoints = 256;

    cNPointsCollection() = default;
    cNPointsCollection(const cNPointsCollection&) = delete;
    cNPointsCollection& operator=(const cNPointsCollection&) = delete;
    ~cNPointsCollection() override = default;

    static std::uint32_t GetMergeCount(const tVertex<float>& v);
    static void SetMergeCount(tVertex<float>& v, std::uint32_t count);

    // The record standing for one picked point, its mark set to `mark` (an earlier point's mark is
    // overwritten): FindOrAddVertex, then the triangle list is emptied. Null only when the point
    // store cannot grow.
    tVertex<float>* AddPoint(const tVector3f& position, const tVector3f& normal, std::uint8_t mark, float tolerance);
    // With a tolerance above 0 the point welds to the existing record within it (inclusive): the
    // lowest index when the points are scanned, the indexed one inside a welding phase; a found
    // record with a zero normal takes the normal. At 0 or below, or with nothing in reach, a new
    // record with the normal, its index word and a merge count of 1 is appended.
    tVertex<float>* FindOrAddVertex(const tVector3f& position, const tVector3f& normal, float tolerance);
    // Empties the points with their boxes, the marks, the triangles and the candidate list.
    void Clear() override;

    // Merges the other's points into this collection: each is welded to the nearest existing point
    // within the tolerance (positions and normals averaged by merge count, the mark kept only when
    // both are marked) or appended. Into an empty collection the points are copied as they are.
    // Points appended during the merge are not welded to one another. Empties the triangle list.
    void MergePoints(const cNPointsCollection& other, float tolerance);
    // The same with every incoming position and normal mapped by the transformation first (the
    // normal is not renormalised).
    void MergePointsTransformed(const cNPointsCollection& other, const tMatrix34d& transformation, float tolerance);

    // Every triangle of three points i < j < k, oriented so that point i's normal does not point
    // against it (the stored normal is the one of the triple (i, j, k) in either case), with the
    // fixed flags from the marks. Answers the number of triangles; 0 (and an empty list) below 3
    // points or above MaxTrianglePoints.
    unsigned BuildTriangles();
    void UpdateTriangleFixedFlags();

    // Similarity of two triangles in [0, 1] (0: no match) and the transformation from A onto B:
    // corners paired by side length, sizes within the tolerance, normals within about 45 degrees,
    // mapped corners within the tolerance; only scores above 0.5 count.
    double ScoreTriangleMatch(const tTriangle<tVertex<float>>& a, const tTriangle<tVertex<float>>& b, double tolerance,
                              tMatrix34d& transformation) const;
    // Fit of A onto B in [0, 1] (0: no match), corners paired through sides whose ends are marked
    // (A's marks from this collection, B's from otherMarks), normals not opposed.
    double ScoreTriangleCorrespondence(const tTriangle<tVertex<float>>& a, const tTriangle<tVertex<float>>& b,
                                       const std::deque<std::uint8_t>& otherMarks, double tolerance,
                                       tMatrix34d& transformation) const;

    std::deque<stTriangleEntry>& GetTriangles() { return m_Triangles; }
    const std::deque<stTriangleEntry>& GetTriangles() const { return m_Triangles; }
    std::deque<std::uint8_t>& GetMarks() { return m_Marks; }
    // The registrations' candidate alignments, best first.
    std::deque<stRegistrationCandidate>& GetCandidates() { return m_Candidates; }
    const std::deque<stRegistrationCandidate>& GetCandidates() const { return m_Candidates; }
    const std::deque<std::uint8_t>& GetMarks() const { return m_Marks; }

private:
    void MergeFrom(const cNPointsCollection& other, const tMatrix34d* transformation, float tolerance);
    // The mark of a point by its index word; 0 for a point beyond the list.
    std::uint8_t GetMark(const tVertex<float>& v) const;

    std::deque<stTriangleEntry> m_Triangles;
    std::deque<std::uint8_t> m_Marks;
    std::deque<stRegistrationCandidate> m_Candidates;
};
