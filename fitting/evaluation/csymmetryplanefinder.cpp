/*
 * Scores a candidate plane by reflecting sampled mesh vertices across it and measuring how far the
 * images land from the mesh, then lets a simplex search adjust the plane's parameters. Find
 * prepares everything the scoring reads: vertex flags, the search tree, the samples dealt into
 * shares, and the start frame. Each trial then passes from ScoreParameters through
 * ParametersToMatrix and ScoreFrame to EvaluateShare, which runs once per share in parallel. The
 * shares and the best score so far are the common state; the best score cuts hopeless trials
 * short, so it must be reset before a new search.
 */
#include "fitting/evaluation/csymmetryplanefinder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "appservices/localise.h"
#include "fitting/evaluation/thinmarkedvertices.h"
#include "fitting/evaluation/workerwait.h"
#include "fitting/minimizesimplex.h"
#include "polylines/geometryutilities.h"
#include "scene/cmeshobject.h"

namespace
{
// The parameters are stored shifted: 10 for the offset and pi/2 for an angle mean no movement, so
// an offset parameter of 10.25 moves the plane 0.25 along the start normal.
constexpr double kOffset = 10.0;
constexpr double kAngleOffset = std::numbers::pi / 2;
constexpr int kMaxEvaluations = 1000;
constexpr float kStep = 0.0002f;
constexpr unsigned kTickMilliseconds = 100;
constexpr auto kReadyPoll = std::chrono::milliseconds(50);
constexpr std::uint32_t kSampleFlag = tVertex<float>::FlagMark;
constexpr std::uint32_t kUnusedFlag = tVertex<float>::FlagHidden;

// Vertices are shared between triangles, so the last triangle written decides a corner's bits;
// callers depend on the order of their passes.
void SetCornerFlags(cMeshTriangle& t, std::uint32_t bits, bool on)
{
    for (tVertex<float>* corner : t.corners)
        corner->flags = on ? (corner->flags | bits) : (corner->flags & ~bits);
}
} // namespace

cSymmetryPlaneFinder::cSymmetryPlaneFinder(const cPlane& startPlane, cMeshObject* sceneObject)
    : m_StartPlane(startPlane), m_SceneObject(sceneObject)
{
}

cSymmetryPlaneFinder::~cSymmetryPlaneFinder() = default;

unsigned cSymmetryPlaneFinder::GetSampleCount() const
{
    unsigned n = 0;
    for (const stSymmetryShare& share : m_Shares)
        n += static_cast<unsigned>(share.points.size());
    return n;
}

tMatrix34d cSymmetryPlaneFinder::ParametersToMatrix(const cDenseVector& p) const
{
    tMatrix34d m = m_Frame;
    m.SetTranslation(m.GetTranslation() + m.GetAxisZ() * (p[0] - kOffset));
    // The three angles are ignored here, so changing them leaves the score as it is.
    if (m_OffsetOnly)
        return m;
    // Turning about the normal does not change the plane itself; it only chooses the in-plane axes
    // that the next two turns tilt about.
    m.RotateAxisAngle(p[3] - kAngleOffset, m.GetAxisZ());
    m.RotateAxisAngle(p[2] - kAngleOffset, m.GetAxisY());
    m.RotateAxisAngle(p[1] - kAngleOffset, m.GetAxisX());
    return m;
}

void cSymmetryPlaneFinder::EvaluateShare(stSymmetryShare& share, const tMatrix34d& mirror)
{
    share.sumOfSquares = 0;
    share.largestDistance = -FLT_MAX;
    share.counted = 0;
    if (!share.treeSource)
        return;
    const cMeshSearchTree& tree = share.treeSource->GetTree();
    for (const tVertex<float>* v : share.points)
    {
        if (!TakesPart(*v))
            continue;
        const tVector3f image = mirror.TransformPoint(v->GetPosition());
        const tVector3f tip = v->GetPosition() + v->GetNormal();
        // Subtracting the two mirrored points cancels the translation, leaving the reflected
        // normal as a pure direction.
        const tVector3f normal = mirror.TransformPoint(tip) - image;
        double distance = share.searchDistance;
        std::uint8_t region = 0;
        tVector3d closest;
        const auto* slot = tree.FindClosest(image, distance, region, closest);
        if (!slot)
            continue;
        if ((*slot)->triangle && tVector3d((*slot)->triangle->normal).Dot(tVector3d(normal)) < 0)
            continue; // the image lands on a surface that faces the other way
        if (distance == FLT_MAX)
            continue;
        // Squaring drops the sign, so images behind and in front of a face count alike: -0.002 at
        // a scale of 1000 becomes -2 and adds 4.
        const double scaled = distance * m_DistanceScale;
        share.sumOfSquares += scaled * scaled;
        share.largestDistance = std::max(share.largestDistance, std::fabs(scaled));
        ++share.counted;
        // The share's partial sum already exceeds the best score: this plane cannot win.
        if (share.sumOfSquares > m_BestScore)
            return;
    }
}

double cSymmetryPlaneFinder::ScoreFrame(const tMatrix34d& frame)
{
    tMatrix34d flip;
    flip.e[10] = -1;
    tMatrix34d inverse = frame;
    inverse.Invert();
    // Read from right to left: into the frame's coordinates, negate Z, and back. With the plane at
    // z = 2, a point at z = 5 has local height 3, becomes -3 and lands at z = -1.
    const tMatrix34d mirror = frame * flip * inverse;
    const auto n = static_cast<std::uint32_t>(m_Shares.size());
    // One range per share, so each call writes only its own share and needs no lock. The best
    // score is only read while they run and is updated after all have returned.
    ParallelForRanges(n, n, [&](std::uint32_t k, std::uint32_t, std::uint32_t) { EvaluateShare(m_Shares[k], mirror); });
    // Shares without samples (fewer samples than workers) say nothing about the plane.
    double score = 0;
    bool anyCounted = false;
    for (const stSymmetryShare& share : m_Shares)
    {
        if (share.points.empty())
            continue;
        // Without this, a plane whose images find no matching surface would add nothing to the sum
        // and look like a perfect fit.
        if (share.counted == 0)
            return FLT_MAX;
        anyCounted = true;
        score += share.sumOfSquares;
    }
    if (!anyCounted)
        return FLT_MAX;
    // A share that stopped early returns a sum already above the best score, so a truncated total
    // can never lower it.
    m_BestScore = std::min(m_BestScore, score);
    return score;
}

double cSymmetryPlaneFinder::ScoreParameters(const cDenseVector& parameters, void* object)
{
    auto& self = *static_cast<cSymmetryPlaneFinder*>(object);
    if (self.m_Cancel.load())
        return FLT_MAX;
    return self.ScoreFrame(self.ParametersToMatrix(parameters));
}

cPlane& cSymmetryPlaneFinder::Find(cPlane& result, int maxPoints, float, float distanceScale, int workerCount,
                                   bool selectedOnly, IProcProgress& progress)
{
    const int workers = std::max(1, workerCount);
    m_Succeeded = false;
    m_DistanceScale = distanceScale;
    progress.SetMessage(0, Localise(L"Preparing ..."));
    cPlane plane(m_StartPlane);
    cMesh* mesh = m_SceneObject ? m_SceneObject->GetMesh() : nullptr;
    if (!mesh)
    {
        result = plane;
        return result;
    }
    mesh->ClearAllVertexMarks();

    // Samples: vertices of visible triangles, all of them or the selected ones; flag 8 ends on the
    // vertices no visible triangle uses.
    const unsigned triangleCount = mesh->GetTriangleCount();
    // Remembers the visibility found on entry, since hidden bits may be changed below and are
    // restored from this at the end.
    std::vector<bool> visible(triangleCount);
    bool hiddenParts = false;
    for (unsigned i = 0; i < triangleCount; ++i)
    {
        cMeshTriangle& t = *mesh->GetTriangle(i);
        SetCornerFlags(t, kUnusedFlag, true);
        visible[i] = !t.IsHidden();
        hiddenParts = hiddenParts || !visible[i];
        if (visible[i] && !selectedOnly)
            SetCornerFlags(t, kSampleFlag, true);
    }
    for (unsigned i = 0; i < triangleCount; ++i)
    {
        cMeshTriangle& t = *mesh->GetTriangle(i);
        if (!visible[i])
            continue;
        // This needs a pass of its own: in the first loop, a hidden neighbour handled later would
        // set the flag again on a shared corner.
        SetCornerFlags(t, kUnusedFlag, false);
        // Without selectedOnly this removes the mark, so the corners of selected triangles drop
        // out, even those shared with unselected ones.
        if (t.IsSelected())
            SetCornerFlags(t, kSampleFlag, selectedOnly);
    }
    if (selectedOnly)
        for (unsigned i = 0; i < triangleCount; ++i)
        {
            cMeshTriangle& t = *mesh->GetTriangle(i);
            if (!(visible[i] && t.IsSelected()))
            {
                // Hidden for now so that the private tree, built over visible triangles only,
                // holds just the selected surface.
                t.flags |= cMeshTriangle::FlagHidden;
                hiddenParts = true;
            }
        }

    const cPointEvaluator* tree = nullptr;
    if (!hiddenParts)
        tree = dynamic_cast<cPointEvaluator*>(m_SceneObject->GetProperty(L"PointEvaluator"));
    if (tree)
        while (!tree->IsReady())
            std::this_thread::sleep_for(kReadyPoll);
    else
    {
        m_PrivateTree = std::make_unique<cPointEvaluator>(L"PointEvaluator", nullptr);
        // A scale of 1000 gives a cell size of 0.0005. Evaluate leaves the ready flag alone, hence
        // the explicit SwapFlag after it.
        m_PrivateTree->Evaluate(*mesh, 0.5f / distanceScale, true, cPointEvaluator::DefaultMaximumDepth);
        m_PrivateTree->GetTree().SwapFlag(true);
        tree = m_PrivateTree.get();
    }

    ThinMarkedVertices(*mesh, static_cast<unsigned>(std::max(0, maxPoints)));
    m_Shares.assign(static_cast<std::size_t>(workers), stSymmetryShare());
    std::size_t k = 0;
    for (stSymmetryShare& share : m_Shares)
        share.treeSource = tree;
    for (unsigned i = 0; i < mesh->GetVertexCount(); ++i)
    {
        tVertex<float>* v = mesh->GetVertex(i);
        if (!TakesPart(*v))
            continue;
        m_Shares[k].points.push_back(v);
        // Deals samples out in turn, so share sizes differ by at most one: 5 samples over 2 shares
        // give 3 and 2.
        k = (k + 1) % m_Shares.size();
    }

    BuildLocalFrame(m_Frame, m_StartPlane.GetOrigin(), m_StartPlane.GetNormal(), m_StartPlane.GetYDirection());
    m_Parameters[0] = kOffset;
    for (int i = 1; i < 4; ++i)
        m_Parameters[i] = kAngleOffset;
    progress.SetMessage(0, Localise(L"Initializing ..."));
    m_BestScore = FLT_MAX;
    // Scoring the unmoved start plane first gives the early exit a bound before the search begins.
    ScoreParameters(m_Parameters, this);

    progress.SetMessage(0, Localise(L"Finding the symmetry plane ..."));
    if (!IsNullProgress(progress))
    {
        progress.SetRange(0, 100);
        progress.SetCancellable(true, 0);
    }
    int status = SimplexNothingDone;
    RunWhileWaiting(
        [&] {
            status = MinimizeSimplex(m_Parameters, &cSymmetryPlaneFinder::ScoreParameters, this, 1e-10, kMaxEvaluations,
                                     double(kStep), nullptr);
        },
        progress, m_Cancel, kTickMilliseconds);
    m_Succeeded = status != SimplexNothingDone && !m_Cancel.load() && m_BestScore < FLT_MAX;
    if (m_Succeeded)
    {
        const tMatrix34d m = ParametersToMatrix(m_Parameters);
        const tVector3d n = m.GetAxisZ(), o = m_StartPlane.GetOrigin();
        // Drops the start origin perpendicularly onto the found plane, so the result stays centred
        // near the start: origin z = 0 and a plane at z = 0.3 with normal Z give z = 0.3.
        const tVector3d origin = o - n * (o - m.GetTranslation()).Dot(n);
        plane.Set(origin, n, m.GetAxisX(), m_StartPlane.GetWidth(), m_StartPlane.GetHeight());
    }
    for (unsigned i = 0; i < triangleCount; ++i)
        SetTriangleEnabled(*mesh->GetTriangle(i), visible[i]);
    // Cleared before the private tree is destroyed so no share keeps a dangling pointer; the
    // points stay, and GetSampleCount still works after the search.
    for (stSymmetryShare& share : m_Shares)
        share.treeSource = nullptr;
    m_PrivateTree.reset();
    result = plane;
    return result;
}
