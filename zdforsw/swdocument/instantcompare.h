#pragma once
// The colouring of the instant compare: scan points coloured by their deviation from the CAD
// triangles of a point evaluator, and the keeper that gives a scan its own colours back when the
// compare ends.
//
// A point's deviation is minus its signed distance to the nearest CAD triangle (positive behind
// the triangle's face normal). The search reaches 5 tolerances; the colour scale ends at 5
// tolerances as well. A point with no CAD surface in reach is grey 50. Every channel is then
// brightened as the Compare page brightens it (1.4 in single precision, capped at 255), so the grey
// shows as 70.

#include <cstdint>
#include <vector>

#include "appkernel/core/records/tvertex.h"
#include "pagegeometry/deviation/comparedeviation.h"
#include "pagegeometry/deviation/cvertexcolourkeeper.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "scene/iattachedproperty.h"

class cInspectionColouring;
class cPointEvaluator;

// The Compare page's scale, so that both show a deviation in one colour.
constexpr double kInstantCompareReach = kDeviationRangeFactor;          // search radius and colour range, in tolerances
constexpr std::uint8_t kInstantCompareGrey = stCompareChunk::NoHitGrey; // no CAD surface in reach
constexpr float kInstantCompareBrightness = stCompareChunk::Brightness; // on every channel

// The colour of a deviation on the scale, brightened; without a surface (hasSurface false), the
// brightened grey.
void InstantCompareColour(bool hasSurface, float deviation, double tolerance, const cInspectionColouring& scale,
                          std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);

// Colours every point (red, green, blue; nothing else is written) against the evaluator, which
// must be ready. The points are cut into listCount work lists of consecutive points (at least
// one), so that each list keeps neighbouring scan points together and each search starts from
// the face found for the point before; each list is one task of a parallel loop that writes only
// its own points.
void ColourPointsByInstantCompare(const cPointEvaluator& evaluator, const cInspectionColouring& scale, double tolerance,
                                  std::vector<tVertex<float>>& points, std::uint32_t listCount);

// The scan's own colours, hung on its mesh object while the instant compare paints over them,
// so that they die with the object. The first compare keeps them; later runs find them kept.
class cInstantCompareColours : public IAttachedProperty
{
public:
    static constexpr const wchar_t* kPropertyName = L"InstantCompareColours";

    cInstantCompareColours(const wchar_t* name, ISceneObject* owner) : IAttachedProperty(name, owner) {}

    cVertexColourKeeper& GetKeeper() { return m_Keeper; }

private:
    cVertexColourKeeper m_Keeper;
};
