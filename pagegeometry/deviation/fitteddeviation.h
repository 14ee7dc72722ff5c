#pragma once
// The deviation map of a fitted result (a fitted surface's preview mesh, a fitted shape, or for a
// symmetry plane the scan's own mirror image) on the scan it was fitted to: every evaluated scan
// vertex takes the deviation scale's colour for its signed distance to the result, and the share
// of selected vertices within the tolerance is counted.
//
// The search distance and the colour range are both rangeFactor x tolerance. A vertex with no
// distance within that search is grey 50; a point beyond the range on either side takes the colour
// above +range. Every channel the chunk step writes is brightened by 1.5 (limited to 255), so the
// unmeasured grey shows as 75. With SelectedOnly (the surface fit) unselected vertices are painted
// grey 50 at once, unbrightened, and not measured; with All (the shape fit) every vertex is measured
// and coloured and only selected ones are counted. A vertex exactly at the tolerance is counted
// though its colour is the first one outside it. Only red, green and blue are written.
//
// The vertices are dealt in turn into ProcessorCount chunks and each chunk is one task of a
// parallel loop; the reference and the colour scale are only read, and the counts are summed on
// the calling thread.

#include <cstdint>
#include <string>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tvertex.h"

class cInspectionColouring;
class cMesh;
class cMeshSearchTree;
class cPointEvaluator;
class ZD_Surface;

// What the distance of a vertex is measured to.
class IDeviationReference
{
public:
    virtual ~IDeviationReference() = default;
    // The signed distance of p, FLT_MAX when none lies within searchDistance.
    virtual double Measure(const tVector3d& p, double searchDistance) const = 0;
};

// The closest triangle of a ready search tree (an evaluator's, or one over several meshes),
// positive on the side its normal points to; with a mirror, the distance of p's mirror image (the
// symmetry-plane check of a scan on itself).
class cMeshDeviationReference : public IDeviationReference
{
public:
    explicit cMeshDeviationReference(const cPointEvaluator& evaluator);
    explicit cMeshDeviationReference(const cMeshSearchTree& tree) : m_Tree(tree) {}
    cMeshDeviationReference(const cPointEvaluator& evaluator, const tMatrix34d& mirror);
    double Measure(const tVector3d& p, double searchDistance) const override;

private:
    const cMeshSearchTree& m_Tree;
    tMatrix34d m_Mirror;
    bool m_Mirrored = false;
};

// A fitted shape's own signed distance.
class cShapeDeviationReference : public IDeviationReference
{
public:
    explicit cShapeDeviationReference(const ZD_Surface& shape) : m_Shape(shape) {}
    double Measure(const tVector3d& p, double searchDistance) const override;

private:
    const ZD_Surface& m_Shape;
};

// Another reference's distance with its sign reversed: a scan measured against a mesh made from
// it is positive where the scan lies above the reference's faces.
class cReversedDeviationReference : public IDeviationReference
{
public:
    explicit cReversedDeviationReference(const IDeviationReference& reference) : m_Reference(reference) {}
    double Measure(const tVector3d& p, double searchDistance) const override;

private:
    const IDeviationReference& m_Reference;
};

struct DeviationChunk
{
    std::vector<tVertex<float>*> vertices;
    std::uint32_t inTolerance = 0;
};

enum class eDeviationVertices
{
    SelectedOnly,
    All,
    // Every vertex measured, coloured and counted (the Unroll page's map of a scan on its preview).
    AllCounted,
};

struct stDeviationSummary
{
    std::uint32_t inTolerance = 0;
    std::uint32_t selected = 0; // the vertices counted: the selected ones, or all with AllCounted
    double percentage = 0;      // inTolerance x 100 / selected; 0 without a counted vertex
};

struct stFittedDeviationJob
{
    static constexpr std::uint8_t UnmeasuredGrey = 50;
    static constexpr float Brightness = 1.5f;

    const IDeviationReference* reference = nullptr;
    const cInspectionColouring* colouring = nullptr;
    // What every written channel is multiplied by.
    float brightness = Brightness;
    double tolerance = 0;
    double range = 0; // the search distance and the colour range
    bool countAll = false;
    std::vector<DeviationChunk> chunks;
};

// Colours the scan's vertices and counts them; chunks receives the deal (cleared first).
stDeviationSummary ComputeFittedDeviation(cMesh& scan, const IDeviationReference& reference, double tolerance,
                                          double rangeFactor, eDeviationVertices which,
                                          const cInspectionColouring& colouring, std::vector<DeviationChunk>& chunks);
// The body of the parallel loop: measures, colours and counts one chunk.
void ColourDeviationChunk(stFittedDeviationJob& job, unsigned chunk);
// The page's summary line, translated: "Selected points in tolerance: 12.345%".
std::wstring FormatDeviationSummary(double percentage);
