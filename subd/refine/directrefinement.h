#pragma once
// The finer cage of Increase Resolution built from numbers known up front, in parallel, instead
// of point by point through the position index and face by face through AddFace. Each new vertex
// comes from an old face, an old edge or an old vertex (or from an old vertex of a copied face),
// each new edge from a half of an old edge, the inside of an old face or a copied side, so every
// element's list place, links and slots follow from counts. It is taken only when the tolerant
// index would merge exactly the points of one source: the points of one source are bit for bit the
// same, and the index's order over the distinct points is a strict order in which no two are
// equivalent. The cage then comes out as the face-by-face build makes it: the same elements in the
// same list order and nodes, with the same records, flags, links, slots, directions and creases.

#include <cstdint>
#include <functional>
#include <vector>

#include "appkernel/core/math/tvector3.h"

class ST_CSubDSurface;
class cSubDFace;
class cSubDVertex;

enum class eDirectRefinement
{
    Built,
    // Nothing was changed: the face-by-face build decides.
    NotTaken,
    // The element lists could not grow; the new elements made so far stay behind the old cage.
    NoMemory
};

struct stDirectRefinement
{
    // The old faces in list order, and per face whether it is cut into four (else copied).
    const std::vector<cSubDFace*>& faces;
    const std::vector<std::uint8_t>& refine;
    // The positions of a refined face's nine new vertices in row order. Their records are made
    // from these, except at the corners with cornersKeepRecords, which take the old corners'
    // records (and positions); copied corners always take them.
    std::function<void(const cSubDFace&, tVector3f*)> points;
    bool cornersKeepRecords;
    // The merge tolerances of the refined faces' points and of the copied faces' corners.
    float refineTolerance;
    float copyTolerance;
};

// On Built, newVertices holds the new vertices in list order.
eDirectRefinement BuildRefinedCageDirectly(ST_CSubDSurface& s, const stDirectRefinement& in,
                                           std::vector<cSubDVertex*>& newVertices);
