/*
 * Checks that partial and full rebuilds of a surface leave exactly the same derived data, by
 * flattening that data to a list of doubles and comparing the lists. A test surface supplies a
 * display factory that samples the patch it is given and logs the patch and the calling thread.
 * Most tests run Update first, then move a vertex, call ClearLimitCache on it and run Rebuild,
 * after which m_dirtyFaces and m_dirtyVertices show how far the change reached.
 */
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/system/parallelfor.h"
#include "subd/patch/patchevaluation.h"
#include "tests/subd/cagebuilders.h"

namespace
{
// A tessellation of 5 x 5 evaluated points, made by the test surface's display factory.
struct stSampleDisplay : ISubDFaceDisplay
{
    std::vector<tVector3d> points;
};

// A surface whose display factory samples the patch, appends the four border curves and logs
// which face it ran for on which thread.
class cDisplaySurface : public cTestSubDSurface
{
public:
    // May run on several threads at once, so it builds local objects, fills the lines passed in
    // and takes the lock only for the shared log. The patch is taken to span 0 to 9 in both
    // parameters.
    std::unique_ptr<ISubDFaceDisplay> CreateFaceDisplay(const cImageMem& patch, std::uint32_t,
                                                        tPolylineCollection<tPolyline<tVertex<float>>>& lines) override
    {
        auto display = std::make_unique<stSampleDisplay>();
        for (int a = 0; a <= 4; ++a)
            for (int b = 0; b <= 4; ++b)
                display->points.push_back(EvaluatePatch(patch, 9.0 * b / 4.0, 9.0 * a / 4.0).point);
        // Start and end parameters of the four sides, each beginning where the one before ended,
        // so the curves close a loop. Side 0 at i = 2 has t = 0.5 and is evaluated at (0, 4.5).
        const double uv[4][2][2] = {{{0, 0}, {0, 9}}, {{0, 9}, {9, 9}}, {{9, 9}, {9, 0}}, {{9, 0}, {0, 0}}};
        for (const auto& side : uv)
        {
            tPolyline<tVertex<float>> line;
            for (int i = 0; i <= 4; ++i)
            {
                const double t = i / 4.0;
                line.AddVertex(tVertex<float>(EvaluatePatch(patch, side[0][0] + (side[1][0] - side[0][0]) * t,
                                                            side[0][1] + (side[1][1] - side[0][1]) * t)
                                                  .point));
            }
            lines.Add(line);
        }
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_log.push_back({&patch, std::this_thread::get_id()});
        return display;
    }

    struct stCall
    {
        const cImageMem* patch;
        std::thread::id thread;
    };
    // Read by the tests without the lock, once Update has returned. Entries are added at the end
    // of each call, so their order is sure to follow the face order only when one thread does the
    // work.
    std::vector<stCall> m_log;

private:
    std::mutex m_logMutex;
};

std::vector<cSubDVertex*> BuildWavyGrid(ST_CSubDSurface& s, int n)
{
    std::vector<cSubDVertex*> v = BuildGrid(s, n, n);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i]->m_point.z = float(std::sin(0.37 * double(i)) * 0.5);
    return v;
}

// Copies the values in list order, so two snapshots match only if the lists agree in order and
// size as well as in numbers; vector equality allows no tolerance. A face without a
// stSampleDisplay adds just its patch grid.
std::vector<double> Snapshot(ST_CSubDSurface& s)
{
    std::vector<double> out;
    for (cSubDFace& f : s.GetFaces())
    {
        const cPointImage& g = f.m_patch.GetGrid();
        const double* p = g.GetPixel(0, 0);
        out.insert(out.end(), p, p + g.GetByteSize() / sizeof(double));
        if (const auto* d = dynamic_cast<const stSampleDisplay*>(f.m_displayData.get()))
            for (const tVector3d& q : d->points)
                out.insert(out.end(), {q.x, q.y, q.z});
    }
    for (cSubDVertex& v : s.GetVertices())
        out.insert(out.end(), {v.m_limitPoint.x, v.m_limitPoint.y, v.m_limitPoint.z, v.m_limitPoint.nx,
                               v.m_limitPoint.ny, v.m_limitPoint.nz, v.m_point.nx, v.m_point.ny, v.m_point.nz});
    for (cSubDEdge& e : s.GetEdges())
        for (const tVertex<float>& q : e.m_displayPolyline.vertices)
            out.insert(out.end(), {q.x, q.y, q.z});
    return out;
}

TEST(Rebuild, MovingOneVertexRebuildsTheFaceAndVertexBlocksAroundIt)
{
    cDisplaySurface s;
    const int n = 30;
    const std::vector<cSubDVertex*> v = BuildWavyGrid(s, n);
    ASSERT_TRUE(s.Update(2, true, false, false));
    EXPECT_EQ(s.m_dirtyFaces.size(), std::size_t(n * n));
    // A row holds n + 1 = 31 vertices, so this is entry 480 at (15, 15), far enough inside for the
    // dirty block not to be cut off by the boundary.
    cSubDVertex* moved = v[15 * (n + 1) + 15];
    moved->m_point.z += 0.5f;
    moved->ClearLimitCache();
    ASSERT_TRUE(s.Rebuild(2, true, false));
    // The change reaches two faces out on each side: lower corners 13 to 16 give 4 x 4 = 16 faces,
    // and their corners 13 to 17 give 5 x 5 = 25 vertices.
    ASSERT_EQ(s.m_dirtyFaces.size(), 16u);
    ASSERT_EQ(s.m_dirtyVertices.size(), 25u);
    EXPECT_EQ(s.m_dirtyVertices[0], moved);
    std::set<const cSubDVertex*> vertices(s.m_dirtyVertices.begin(), s.m_dirtyVertices.end());
    for (int j = 13; j <= 17; ++j)
        for (int i = 13; i <= 17; ++i)
            EXPECT_TRUE(vertices.count(v[std::size_t(j * (n + 1) + i)])) << i << "," << j;
    for (const cSubDFace* f : s.m_dirtyFaces)
    {
        const tVector3f c = f->GetCorner(0)->m_point.GetPosition();
        EXPECT_GE(c.x, 13.0f);
        EXPECT_LE(c.x, 16.0f);
        EXPECT_GE(c.y, 13.0f);
        EXPECT_LE(c.y, 16.0f);
    }
    // The incremental result equals a fresh full rebuild of the same cage.
    const std::vector<double> incremental = Snapshot(s);
    // Nothing is dirty any more, so it is the third argument that makes this Update rebuild all
    // the faces; without it the incremental data would be compared with itself.
    ASSERT_TRUE(s.Update(2, true, true, false));
    EXPECT_EQ(Snapshot(s), incremental);
}

TEST(Rebuild, IncrementalNextToAnExtraordinaryVertexEqualsAFullRebuild)
{
    cDisplaySurface s;
    BuildRefinedCube(s, 6);
    ASSERT_TRUE(s.Update(4, true, true, false));
    // A neighbour of a valence-3 corner, so the corner's stages run in the dirty region.
    cSubDVertex* corner = nullptr;
    for (cSubDVertex& v : s.GetVertices())
        if (!corner && v.GetEdgeCount() == 3)
            corner = &v;
    ASSERT_NE(corner, nullptr);
    cSubDVertex* moved = corner->m_edges[0]->GetOtherVertex(corner);
    moved->m_point.x += 0.1f;
    moved->m_point.z -= 0.05f;
    moved->ClearLimitCache();
    ASSERT_TRUE(s.Rebuild(4, true, false));
    // If the whole cage were dirty, the comparison below would only set one full rebuild against
    // another.
    EXPECT_LT(s.m_dirtyFaces.size(), s.GetFaces().GetCount());
    const std::vector<double> incremental = Snapshot(s);
    ASSERT_TRUE(s.Update(4, true, true, false));
    EXPECT_EQ(Snapshot(s), incremental);
}

TEST(Rebuild, NothingDirtyReturnsFalseAndKeepsTheDerivedData)
{
    cDisplaySurface s;
    BuildWavyGrid(s, 4);
    ASSERT_TRUE(s.Update(1, true, false, false));
    const std::vector<double> before = Snapshot(s);
    const ISubDFaceDisplay* display = s.GetFaces().begin()->m_displayData.get();
    // Both caches are given values other than their reset states, 0 and -1, to show that Rebuild
    // resets them even when it returns false.
    s.m_bboxValid = 1;
    s.m_closedState = 0;
    EXPECT_FALSE(s.Rebuild(1, true, false));
    EXPECT_EQ(s.m_bboxValid, 0);
    EXPECT_EQ(s.m_closedState, -1);
    EXPECT_EQ(Snapshot(s), before);
    EXPECT_EQ(s.GetFaces().begin()->m_displayData.get(), display);
    // removeOrphans rebuilds every face although nothing was dirty.
    EXPECT_TRUE(s.Update(1, true, true, false));
    EXPECT_EQ(s.m_dirtyFaces.size(), 16u);
}

TEST(Rebuild, WithoutDisplayTheFacesKeepTheirTessellation)
{
    cDisplaySurface s;
    const std::vector<cSubDVertex*> v = BuildWavyGrid(s, 4);
    ASSERT_TRUE(s.Update(1, true, false, false));
    cSubDFace* last = nullptr;
    for (cSubDFace& f : s.GetFaces())
        last = &f;
    cSubDFace& far = *last;
    const ISubDFaceDisplay* display = far.m_displayData.get();
    const std::vector<tVertex<float>> curve = far.m_edges[1]->m_displayPolyline.vertices;
    ASSERT_FALSE(curve.empty());
    v[0]->m_point.z += 1.0f;
    v[0]->ClearLimitCache();
    ASSERT_TRUE(s.Rebuild(1, false, false));
    // From the grid corner the change reaches two faces each way, 2 x 2 = 4 of the 16, which
    // leaves the last face outside.
    EXPECT_EQ(s.m_dirtyFaces.size(), 4u);
    // The faces outside the dirty region keep their tessellation, and the edge curves are matched
    // again from their polylines.
    EXPECT_EQ(far.m_displayData.get(), display);
    EXPECT_EQ(far.m_edges[1]->m_displayPolyline.GetCount(), curve.size());
}

TEST(Rebuild, ResultsAreBitIdenticalWithOneAndEightWorkers)
{
    std::vector<double> results[3];
    for (int run = 0; run < 3; ++run)
    {
        cDisplaySurface s;
        BuildRefinedCube(s, 6);
        // Run 0 asks for 8 threads with no limit, run 1 asks for 8 under a limit of one worker,
        // and run 2 asks for 1. The limit object dies at the end of its pass, so it does not carry
        // over into run 2.
        std::unique_ptr<cParallelWorkerLimit> limit;
        if (run == 1)
            limit = std::make_unique<cParallelWorkerLimit>(1);
        const std::uint32_t threads = run == 2 ? 1 : 8;
        ASSERT_TRUE(s.Update(threads, true, true, true));
        results[run] = Snapshot(s);
        if (run > 0)
        {
            // One worker: every display step on the calling thread, bucket by bucket.
            for (const auto& call : s.m_log)
                EXPECT_EQ(call.thread, std::this_thread::get_id());
        }
        if (run == 2)
        {
            ASSERT_EQ(s.m_log.size(), s.m_dirtyFaces.size());
            for (std::size_t i = 0; i < s.m_log.size(); ++i)
                EXPECT_EQ(s.m_log[i].patch, &s.m_dirtyFaces[i]->m_patch);
        }
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}
} // namespace
