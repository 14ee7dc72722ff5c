/*
 * Runs the smoothers of cMeshSmoother on small flat grids, where results can be worked out by hand
 * or compared with a second mesh. A typical test builds a grid, raises a vertex or adds seeded
 * noise, selects what may move, smooths, and compares positions with a snapshot taken before.
 * Several tests pin side effects that callers have to know about, such as vertex normals used as
 * storage for new positions and triangle marks that are changed. The smoothers treat a pass count
 * below one differently, and the tests fix that for each of them.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmeshsmoother.h"
#include "tests/support/meshbuilders.h"

namespace
{
// An n x n grid of unit squares in z = 0, finished with normals and links.
void BuildGrid(cMesh& mesh, unsigned n)
{
    // n counts squares, so vertex coordinates run from 0 to n, and the boundary checks further
    // down compare x and y with those two values.
    meshtest::BuildWeldedGrid(mesh, n);
    mesh.FinishMesh(true);
}

// The vertex at grid position (i, j).
tVertex<float>* At(cMesh& mesh, float i, float j)
{
    // Exact comparison works because the grid coordinates are small whole numbers. z is ignored,
    // so a raised vertex is still found, but one moved sideways is not and gives null; tests
    // therefore fetch a vertex before shifting it.
    for (unsigned k = 0; k < mesh.GetVertexCount(); ++k)
    {
        tVertex<float>* v = mesh.GetVertex(k);
        if (v->x == i && v->y == j)
            return v;
    }
    return nullptr;
}

// Copies the positions in vertex order, so two snapshots can be compared only while that order
// stays the same.
std::vector<tVector3f> Positions(cMesh& mesh)
{
    std::vector<tVector3f> out;
    for (unsigned k = 0; k < mesh.GetVertexCount(); ++k)
        out.push_back(mesh.GetVertex(k)->GetPosition());
    return out;
}

double SumAbsZ(cMesh& mesh)
{
    double sum = 0.0;
    for (unsigned k = 0; k < mesh.GetVertexCount(); ++k)
        sum += std::fabs(mesh.GetVertex(k)->z);
    return sum;
}

// The same seed on the same grid gives the same noise, which lets a test build two equal meshes. x
// and y stay whole, so At still finds every vertex; the normals are refreshed because the surface
// has changed.
void AddNoiseAlongZ(cMesh& mesh, float amplitude, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-amplitude, amplitude);
    for (unsigned k = 0; k < mesh.GetVertexCount(); ++k)
        mesh.GetVertex(k)->z += noise(random);
    mesh.ComputeVertexNormals(true);
}

// Reports a cancel from the first poll on and counts how often it was asked.
class cCancelAtOnce : public cProcProgressNull
{
public:
    int Poll() override
    {
        ++polls;
        return PollCancelled;
    }
    int polls = 0;
};
} // namespace

TEST(LaplacianSmoothing, APassOrNoneRunsOnePassAndFlatGridsStayFlat)
{
    // Here 0 and negative counts still run one pass, whereas BilateralSmooth and
    // TriangleCentroidSmooth do nothing for 0.
    for (int passes : {0, -3, 1})
    {
        cMesh mesh;
        BuildGrid(mesh, 6);
        mesh.SelectAllVertices();
        At(mesh, 3, 3)->z = 1.0f;
        cMeshSmoother smoother;
        smoother.SmoothSelected(mesh, FLT_MAX, false, passes, true, nullptr, nullptr);
        // One pass: the raised vertex drops to the mean of its flat ring, its six neighbours rise
        // to a sixth.
        EXPECT_EQ(At(mesh, 3, 3)->z, 0.0f) << passes;
        // This vertex has the raised one at 1 and five neighbours at 0, so its mean is 1/6.
        // Together with the 0 at the raised vertex, this requires a pass to compute its new
        // positions from the old ones: moving vertices in place would spoil one of the two values,
        // whichever came first.
        EXPECT_NEAR(At(mesh, 4, 3)->z, 1.0f / 6, 1e-6) << passes;
        EXPECT_EQ(At(mesh, 1, 1)->z, 0.0f);
        EXPECT_EQ(At(mesh, 2, 2)->x, 2.0f);
    }
}

TEST(LaplacianSmoothing, OnlySelectedVerticesMoveToTheMeanOfTheirNeighbours)
{
    cMesh mesh;
    BuildGrid(mesh, 6);
    tVertex<float>* v = At(mesh, 2, 3);
    v->x = 2.5f;
    v->z = 0.6f;
    v->Select();
    const std::vector<tVector3f> before = Positions(mesh);
    cMeshSmoother smoother;
    // Only this vertex is selected, so its ring stays on the grid. The first pass puts it at the
    // mean (2, 3, 0) and the other two leave it there.
    smoother.SmoothSelected(mesh, FLT_MAX, true, 3, true, nullptr, nullptr);
    EXPECT_NEAR(v->x, 2.0f, 1e-6);
    EXPECT_EQ(v->z, 0.0f);
    for (unsigned k = 0; k < mesh.GetVertexCount(); ++k)
        if (mesh.GetVertex(k) != v)
        {
            EXPECT_EQ(mesh.GetVertex(k)->GetPosition(), before[k]);
        }
    // Normals recomputed.
    EXPECT_NEAR(v->GetNormal().Length(), 1.0, 1e-6);
}

TEST(LaplacianSmoothing, BoundaryVerticesMoveOnlyWhenAskedAndWhenTheBoundaryTurnsOutward)
{
    for (bool smoothBoundary : {false, true})
    {
        cMesh mesh;
        BuildGrid(mesh, 6);
        // A bump out of the bottom edge and a dent into the top edge.
        tVertex<float>* bump = At(mesh, 2, 0);
        tVertex<float>* dent = At(mesh, 3, 6);
        bump->y = -0.5f;
        dent->y = 5.5f;
        bump->Select();
        dent->Select();
        mesh.ComputeVertexNormals(true);
        cMeshSmoother smoother;
        smoother.SmoothSelected(mesh, FLT_MAX, smoothBoundary, 1, true, nullptr, nullptr);
        if (!smoothBoundary)
        {
            EXPECT_EQ(bump->y, -0.5f);
            EXPECT_EQ(dent->y, 5.5f);
            continue;
        }
        // Exactly one of the two passes the turn test; it moves halfway toward its neighbours.
        const bool bumpMoved = bump->y != -0.5f, dentMoved = dent->y != 5.5f;
        // The bump and the dent bend the rim in opposite ways, so one must move and the other
        // stay; the test does not say which.
        EXPECT_NE(bumpMoved, dentMoved);
        if (bumpMoved)
        {
            // The neighbours along the rim lie at y = 0, so halfway from -0.5 is -0.25. Inner
            // neighbours have no part in it, or the mean would lie above 0. The dent goes from 5.5
            // to 5.75 by the same rule.
            EXPECT_FLOAT_EQ(bump->y, -0.25f);
        }
        if (dentMoved)
        {
            EXPECT_FLOAT_EQ(dent->y, 5.75f);
        }
        EXPECT_EQ(bump->x, 2.0f);
    }
}

TEST(LaplacianSmoothing, ReferenceLimitIsolatedVerticesAndParkedNormals)
{
    cMesh mesh;
    BuildGrid(mesh, 6);
    mesh.SelectAllVertices();
    // Belongs to no triangle and so has no neighbours to average; although selected, it must keep
    // both position and normal.
    tVertex<float>* lonely = mesh.AddVertex(20.0f, 20.0f, 20.0f, false, 0.0f);
    lonely->Select();
    lonely->SetNormal(tVector3f(0, 1, 0));
    mesh.IndexVertices();
    tVertex<float>* raised = At(mesh, 3, 3);
    raised->z = 1.0f;
    // Taken after the vertex was raised, so the limit is measured from the raised position.
    cPointCloud reference(mesh);

    cMeshSmoother smoother;
    // The raised vertex would move by 1, beyond the limit 0.5; its neighbours move by 1/6.
    smoother.SmoothSelected(mesh, 0.5f, false, 1, false, &reference, nullptr);
    EXPECT_EQ(raised->z, 1.0f);
    EXPECT_NEAR(At(mesh, 4, 3)->z, 1.0f / 6, 1e-6);
    EXPECT_EQ(lonely->GetPosition(), tVector3f(20, 20, 20));
    EXPECT_EQ(lonely->GetNormal(), tVector3f(0, 1, 0));
    // Without recomputation the visited vertices' normals hold their new positions or the marker.
    EXPECT_EQ(raised->nx, FLT_MAX);
    // The normals serve as storage during a pass: a vertex that moves has its new position there,
    // and FLT_MAX in nx marks one that stays, such as the raised vertex over the limit or a corner
    // with boundary smoothing off.
    EXPECT_EQ(At(mesh, 1, 1)->GetNormal(), tVector3f(1, 1, 0));
    EXPECT_EQ(At(mesh, 0, 0)->nx, FLT_MAX);
    // A caller that turns recomputation off has to do this before using the normals again.
    mesh.ComputeVertexNormals(true);
    EXPECT_NEAR(At(mesh, 1, 1)->GetNormal().Length(), 1.0, 1e-6);
}

TEST(LaplacianSmoothing, ACancelEndsTheCallAfterThePassInProgress)
{
    cMesh once, cancelled;
    for (cMesh* mesh : {&once, &cancelled})
    {
        BuildGrid(*mesh, 8);
        mesh->SelectAllVertices();
        AddNoiseAlongZ(*mesh, 0.3f, 5);
    }
    cMeshSmoother smoother;
    smoother.SmoothSelected(once, FLT_MAX, true, 1, true, nullptr, nullptr);
    cCancelAtOnce progress;
    // Five passes are asked for, but the first poll cancels. The pass under way is still applied
    // in full, so the mesh equals the one smoothed once and is never left half moved.
    smoother.SmoothSelected(cancelled, FLT_MAX, true, 5, true, nullptr, &progress);
    EXPECT_EQ(progress.polls, 1);
    EXPECT_EQ(Positions(once), Positions(cancelled));
}

TEST(BilateralSmoothing, NoiseAlongTheNormalShrinksAndFarSpikesStay)
{
    cMesh mesh;
    BuildGrid(mesh, 12);
    AddNoiseAlongZ(mesh, 0.1f, 3);
    const double before = SumAbsZ(mesh);
    cMeshSmoother smoother;
    // Nothing is selected here, and the whole mesh is smoothed; a selected triangle would confine
    // the work to its own vertices.
    smoother.BilateralSmooth(mesh, FLT_MAX, 2, nullptr, nullptr);
    EXPECT_LT(SumAbsZ(mesh), 0.6 * before);

    // A spike far above its neighbours compared with the mean edge length: every weight
    // underflows, so it keeps its place.
    cMesh spiky;
    BuildGrid(spiky, 12);
    tVertex<float>* spike = At(spiky, 6, 6);
    spike->z = 100.0f;
    spiky.ComputeVertexNormals(true);
    smoother.BilateralSmooth(spiky, FLT_MAX, 1, nullptr, nullptr);
    EXPECT_EQ(spike->z, 100.0f);

    // Passes <= 0 do nothing.
    const std::vector<tVector3f> kept = Positions(mesh);
    smoother.BilateralSmooth(mesh, FLT_MAX, 0, nullptr, nullptr);
    EXPECT_EQ(Positions(mesh), kept);
}

TEST(BilateralSmoothing, WithASelectedTriangleOnlyItsVerticesMove)
{
    cMesh mesh;
    BuildGrid(mesh, 8);
    AddNoiseAlongZ(mesh, 0.2f, 11);
    cMeshTriangle* chosen = nullptr;
    // Stops at the first triangle whose first corner is (4, 4), the middle of the grid, so its
    // corners lie away from the rim.
    for (unsigned i = 0; i < mesh.GetTriangleCount() && !chosen; ++i)
    {
        cMeshTriangle* t = mesh.GetTriangle(i);
        if (t->corners[0]->x == 4 && t->corners[0]->y == 4)
            chosen = t;
    }
    ASSERT_NE(chosen, nullptr);
    chosen->Select();

    double edges = 0;
    for (int j = 0; j < 3; ++j)
        edges += Distance(chosen->corners[j]->GetPosition(), chosen->corners[(j + 1) % 3]->GetPosition());
    // With true, only selected triangles count, so the mean is that of this triangle's three
    // edges.
    EXPECT_NEAR(cMeshSmoother::MeanEdgeLength(mesh, true), edges / 3, 1e-12);

    const std::vector<tVector3f> before = Positions(mesh);
    cMeshSmoother smoother;
    smoother.BilateralSmooth(mesh, FLT_MAX, 1, nullptr, nullptr);
    unsigned moved = 0;
    for (unsigned k = 0; k < mesh.GetVertexCount(); ++k)
    {
        tVertex<float>* v = mesh.GetVertex(k);
        const bool corner = v == chosen->corners[0] || v == chosen->corners[1] || v == chosen->corners[2];
        if (!corner)
        {
            EXPECT_EQ(v->GetPosition(), before[k]);
        }
        moved += v->GetPosition() != before[k];
    }
    EXPECT_EQ(moved, 3u);
    // The call changes triangle marks: afterwards triangle 0, outside the selection, is marked and
    // the chosen one is not. Marks set earlier cannot be relied on to survive it.
    EXPECT_FALSE(chosen->IsMarked());
    EXPECT_TRUE(mesh.GetTriangle(0)->IsMarked());
}

TEST(CentroidSmoothing, LimitsAndBoundaries)
{
    cMesh mesh;
    BuildGrid(mesh, 8);
    mesh.SelectAllVertices();
    AddNoiseAlongZ(mesh, 0.2f, 9);
    const std::vector<tVector3f> before = Positions(mesh);
    cMeshSmoother smoother;

    // A limit of 0 allows no move at all, whatever the pass count.
    smoother.TriangleCentroidSmooth(mesh, 0.0f, 2);
    EXPECT_EQ(Positions(mesh), before);
    smoother.TriangleCentroidSmooth(mesh, FLT_MAX, 0);
    EXPECT_EQ(Positions(mesh), before);

    const double noisy = SumAbsZ(mesh);
    smoother.TriangleCentroidSmooth(mesh, FLT_MAX, 2);
    EXPECT_LT(SumAbsZ(mesh), noisy);
    for (unsigned k = 0; k < mesh.GetVertexCount(); ++k)
    {
        const tVertex<float>& v = *mesh.GetVertex(k);
        const bool boundary = v.x == 0 || v.y == 0 || v.x == 8 || v.y == 8;
        if (boundary)
        {
            EXPECT_EQ(v.GetPosition(), before[k]);
        }
    }
}

TEST(CentroidSmoothing, TheStandAloneStepAgreesWithThePass)
{
    cMesh mesh;
    BuildGrid(mesh, 6);
    AddNoiseAlongZ(mesh, 0.2f, 4);
    tVertex<float>* v = At(mesh, 3, 2);
    v->Select();
    // Copied after the selection and before smoothing, so the step below starts from the same
    // state as the pass. The mean edge length is taken before smoothing for the same reason.
    cMesh copy(mesh);
    const double m = cMeshSmoother::MeanEdgeLength(mesh, false);
    cMeshSmoother smoother;
    smoother.TriangleCentroidSmooth(mesh, FLT_MAX, 1);

    tVertex<float>* w = At(copy, 3, 2);
    for (unsigned i = 0; i < copy.GetTriangleCount(); ++i)
    {
        cMeshTriangle* t = copy.GetTriangle(i);
        for (unsigned char k = 0; k < 3; ++k)
            if (t->corners[k] == w)
            {
                // The step does not move the vertex but leaves the new position in its normal,
                // which is why a normal is compared with a position. The factors 1.5 and 0.35 have
                // to match those the pass uses, or the two results part. Any triangle around the
                // vertex will do as the start, so the first one found ends the test.
                smoother.TriangleCentroidStep(copy, k, t, FLT_MAX, 1.5 * m, 0.35 * m);
                EXPECT_EQ(w->GetNormal(), v->GetPosition());
                return;
            }
    }
    FAIL() << "vertex not found";
}

TEST(TwoStageSmoothing, WeightsBoundariesAndIsolatedVertices)
{
    cMesh mesh;
    BuildGrid(mesh, 6);
    mesh.SelectAllVertices();
    AddNoiseAlongZ(mesh, 0.2f, 21);
    tVertex<float>* lonely = mesh.AddVertex(20.0f, 20.0f, 20.0f, false, 0.0f);
    lonely->Select();
    const std::vector<tVector3f> before = Positions(mesh);
    cMeshSmoother smoother;

    // Weight 1 keeps every vertex.
    for (unsigned k = 0; k < mesh.GetVertexCount(); ++k)
        mesh.GetVertex(k)->deviation = 1.0;
    smoother.TwoStageLaplacianSmooth(mesh, true, 2, false, true);
    EXPECT_EQ(Positions(mesh), before);

    // Unset weights count as 0.5, the blend without weights.
    cMesh weighted(mesh), plain(mesh);
    for (unsigned k = 0; k < weighted.GetVertexCount(); ++k)
        weighted.GetVertex(k)->deviation = FLT_MAX;
    smoother.TwoStageLaplacianSmooth(weighted, true, 1, false, true);
    // A count of 0 runs one pass here, or this could not match the weighted mesh. The weights of 1
    // copied from the first mesh are ignored because the last argument is false.
    smoother.TwoStageLaplacianSmooth(plain, true, 0, false, false);
    EXPECT_EQ(Positions(weighted), Positions(plain));
    EXPECT_NE(Positions(plain), before);

    // Boundary vertices keep their place unless asked, and the lonely vertex never moves.
    cMesh fixedRim(mesh);
    smoother.TwoStageLaplacianSmooth(fixedRim, false, 3, true, false);
    for (unsigned k = 0; k < fixedRim.GetVertexCount(); ++k)
    {
        const tVertex<float>& v = *fixedRim.GetVertex(k);
        const bool boundary = v.x == 0 || v.y == 0 || v.x == 6 || v.y == 6;
        if (boundary)
        {
            EXPECT_EQ(v.GetPosition(), before[k]);
        }
    }
    // The copy keeps the vertex order, so the index from the first mesh finds the same vertex.
    EXPECT_EQ(fixedRim.GetVertex(lonely->index)->GetPosition(), tVector3f(20, 20, 20));
    EXPECT_NEAR(fixedRim.GetVertex(10)->GetNormal().Length(), 1.0, 1e-6);
}

TEST(TwoStageSmoothing, WeightZeroMovesToTheUmbrellaPointPlusTheCorrection)
{
    // A flat grid with one raised interior vertex: L of the raised vertex is 0 (its ring is flat),
    // and each ring neighbour's umbrella point is lifted by 1/6 of the raise.
    cMesh mesh;
    BuildGrid(mesh, 8);
    tVertex<float>* raised = At(mesh, 4, 4);
    raised->z = 6.0f;
    // Only this vertex may move, yet the correction needs the umbrella points of its unselected
    // neighbours, so those must be computed as well.
    raised->Select();
    raised->deviation = 0.0;
    cMeshSmoother smoother;
    smoother.TwoStageLaplacianSmooth(mesh, true, 1, false, true);
    // D = mean over its six neighbours of (L[n] - n) = 1, so L + D = (4, 4, 1).
    EXPECT_NEAR(raised->x, 4.0f, 1e-6);
    // The umbrella point alone would flatten the vertex to 0; the correction gives back 1 of the
    // 6, which is how this smoother limits shrinking.
    EXPECT_NEAR(raised->z, 1.0f, 1e-6);
}
