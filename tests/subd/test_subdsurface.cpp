/*
 * Checks the subdivision surface as a container: its answers through the geometry interface, its
 * cached bounding box and closed state, and how it is reset, copied, appended, transformed and
 * given a working copy. Small cages with known counts come from the shared builders, and CheckCage
 * answers an empty string for a sound cage, which is how the tests judge the links after a
 * structural change. The two caches matter for the order of calls: direct edits of vertices or
 * faces leave them stale until the matching invalidation.
 */
#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
TEST(SubDSurface, ShapeInterfaceAnswersOfAFreeformSurface)
{
    cTestSubDSurface s;
    ST_IGeometry& shape = s;
    // The output is preset to ones before each getter, so reading zeros afterwards proves that the
    // getter wrote the vector rather than leaving it alone.
    tVector3d out(1, 1, 1);
    EXPECT_TRUE(shape.IsValid());
    EXPECT_FALSE(shape.HasDirection());
    EXPECT_FALSE(shape.HasCentre());
    shape.GetDirection(out);
    EXPECT_EQ(out, tVector3d());
    out = tVector3d(1, 1, 1);
    shape.GetCentre(out);
    EXPECT_EQ(out, tVector3d());
    out = tVector3d(1, 1, 1);
    shape.GetAxisPoint(out);
    EXPECT_EQ(out, tVector3d());
    EXPECT_EQ(shape.GetHandleCount(), 0u);
    EXPECT_EQ(shape.GetCapabilityMask(), 0);
    EXPECT_FALSE(shape.Enlarge(0.5));
    EXPECT_FALSE(shape.MatchesFilter(0xFFFFFFFF));
    EXPECT_FALSE(shape.AcceptsPartner1(&s));
    EXPECT_FALSE(shape.IsDevelopable());
    // The getter gives a mutable reference, so this assignment fills the surface's own list, which
    // Reset must then empty along with setting the index back to -1.
    shape.GetSeedTriangles() = {1, 2};
    shape.SetIndex(4);
    shape.Reset();
    EXPECT_TRUE(shape.GetSeedTriangles().empty());
    EXPECT_EQ(shape.GetIndex(), -1);
}

TEST(SubDSurface, QueriesAnswerTheSurfaceIdentifiersAndNothingElse)
{
    cTestSubDSurface s;
    IBase* base = &s;
    EXPECT_EQ(base->Query(ST_CSubDSurface::ClassId), &s);
    EXPECT_EQ(base->Query(ST_IGeometry::ClassId), &s);
    EXPECT_EQ(base->Query(IBase::ClassId), base);
    // A class the surface does not implement gives null, so callers have to test the result of
    // Query.
    EXPECT_EQ(base->Query(cPlane::ClassId), nullptr);
}

TEST(SubDSurface, NewSurfaceIsEmptyOpenAndWithoutSymmetry)
{
    cTestSubDSurface s;
    tAlignedBBox<float> box;
    s.GetBoundingBox(box);
    EXPECT_FALSE(box.IsValid());
    EXPECT_FALSE(s.IsClosed());
    EXPECT_FALSE(s.HasSymmetryPlane());
    EXPECT_EQ(s.GetMeshQuality(), 3u);
}

TEST(SubDSurface, BoundingBoxIsCachedOverVisibleVertices)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    tAlignedBBox<float> box;
    s.GetBoundingBox(box);
    EXPECT_EQ(box.max, tVector3f(2.0f, 2.0f, 0.0f));
    // Vertices are numbered row by row, three per row, so v[8] is the corner at (2, 2).
    v[8]->SetVisible(false);
    s.GetBoundingBox(box);
    EXPECT_EQ(box.max, tVector3f(2.0f, 2.0f, 0.0f)); // cached until invalidated
    s.Invalidate();
    s.GetBoundingBox(box);
    EXPECT_EQ(box.max, tVector3f(2.0f, 2.0f, 0.0f)); // v[2] and v[6] still reach 2
    for (cSubDVertex* u : v)
        u->SetVisible(false);
    s.Invalidate();
    s.GetBoundingBox(box);
    EXPECT_FALSE(box.IsValid());
    EXPECT_FALSE(s.GetVisibleBounds().IsValid());
}

TEST(SubDSurface, ClosedStateIsCachedUntilInvalidated)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildCube(s);
    EXPECT_TRUE(s.IsClosed());
    // The face is detached before it leaves the list. Neither step touches the cached closed
    // state, so IsClosed still answers true for a cube with a hole until InvalidateClosed is
    // called.
    cSubDFace* f = s.FindEdge(v[0], v[2])->m_face[0];
    f->Detach();
    s.GetFaces().Remove(f);
    EXPECT_TRUE(s.IsClosed());
    s.InvalidateClosed();
    EXPECT_FALSE(s.IsClosed());
    // A cage without faces counts as open, although it has no boundary edge either.
    cTestSubDSurface points;
    AddPoint(points, 0, 0, 0);
    EXPECT_FALSE(points.IsClosed());
}

TEST(SubDSurface, ResetEmptiesTheCageAndKeepsPlaneAndQuality)
{
    cTestSubDSurface s;
    BuildHalfCube(s);
    s.SetSymmetryPlane(PlaneX0());
    s.SetMeshQuality(5);
    s.Reset();
    EXPECT_EQ(s.GetVertices().GetCount(), 0u);
    EXPECT_EQ(s.GetFaces().GetCount(), 0u);
    EXPECT_TRUE(s.HasSymmetryPlane());
    EXPECT_EQ(s.GetMeshQuality(), 5u);
    // The recycled nodes make a sound cage again.
    BuildCube(s);
    EXPECT_EQ(CheckCage(s), "");
}

TEST(SubDSurface, CopyFromKeepsOrderOrientationAndFlags)
{
    cTestSubDSurface source;
    std::vector<cSubDVertex*> v = BuildGrid(source, 3, 2);
    v[5]->SetFixed();
    v[5]->m_state = 1;
    source.FindEdge(v[0], v[1])->SetCrease(true);
    source.GetFaces().begin()->m_region = 4;
    source.SetMeshQuality(6);
    cTestSubDSurface copy;
    // The target starts with a cube so that the equal counts below also prove that CopyFrom
    // replaces the old cage instead of adding to it.
    BuildCube(copy);
    copy.CopyFrom(source);
    EXPECT_EQ(CheckCage(copy), "");
    EXPECT_EQ(copy.GetMeshQuality(), 6u);
    ASSERT_EQ(copy.GetVertices().GetCount(), source.GetVertices().GetCount());
    ASSERT_EQ(copy.GetFaces().GetCount(), source.GetFaces().GetCount());
    // Both lists are walked in step, which works only because the copy keeps the order of the
    // source.
    auto a = source.GetVertices().begin();
    for (const cSubDVertex& c : copy.GetVertices())
    {
        EXPECT_EQ(c.m_point.GetPosition(), a->m_point.GetPosition());
        EXPECT_EQ(c.m_fixed, a->m_fixed);
        EXPECT_EQ(c.m_state, a->m_state);
        ++a;
    }
    auto f = source.GetFaces().begin();
    for (const cSubDFace& c : copy.GetFaces())
    {
        // Corners are compared slot by slot: a copied face that started at another corner or ran
        // the other way round would fail, even with the same four vertices.
        const std::array<cSubDVertex*, 4> mine = c.GetCorners(), theirs = f->GetCorners();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(mine[k]->m_point.GetPosition(), theirs[k]->m_point.GetPosition());
        EXPECT_EQ(c.m_region, f->m_region);
        ++f;
    }
    EXPECT_TRUE(copy.GetEdges().begin()->IsCrease());
    // The copy pointer on the source's edge must be null again afterwards, or it would keep
    // pointing into another surface's cage.
    EXPECT_EQ(source.GetEdges().begin()->m_copy, nullptr);
}

TEST(SubDSurface, CopyFromASymmetricCageGivesTheSameMirroredHalf)
{
    cTestSubDSurface source;
    BuildHalfCube(source);
    source.SetSymmetryPlane(PlaneX0());
    source.RebuildMirroredHalf();
    cTestSubDSurface copy;
    copy.CopyFrom(source);
    EXPECT_EQ(CheckCage(copy), "");
    // Four seam vertices are shared and each half adds four of its own: 4 + 4 + 4 = 12. Duplicated
    // seam vertices would give 16 and leave the cage open.
    EXPECT_EQ(copy.GetVertices().GetCount(), 12u);
    EXPECT_EQ(copy.GetFaces().GetCount(), 10u);
    // The flag is 0 or 1, so the sum counts the mirrored faces: five of the ten.
    std::uint32_t mirrored = 0;
    for (const cSubDFace& f : copy.GetFaces())
        mirrored += f.m_mirrored;
    EXPECT_EQ(mirrored, 5u);
    EXPECT_TRUE(copy.IsClosed());
}

TEST(SubDSurface, AppendCopyOfAddsAnIndependentCage)
{
    cTestSubDSurface target;
    BuildGrid(target, 1, 1);
    cTestSubDSurface other;
    std::vector<cSubDVertex*> v = BuildCube(other);
    other.FindEdge(v[0], v[2])->SetCrease(true);
    target.AppendCopyOf(other);
    EXPECT_EQ(CheckCage(target), "");
    // The quad brings 4 vertices and 1 face, the cube 8 and 6. Nothing is merged, so the sums are
    // 12 and 7, and the cube's one crease comes along.
    EXPECT_EQ(target.GetVertices().GetCount(), 12u);
    EXPECT_EQ(target.GetFaces().GetCount(), 7u);
    EXPECT_EQ(other.GetFaces().GetCount(), 6u);
    std::uint32_t creases = 0;
    for (const cSubDEdge& e : target.GetEdges())
        creases += e.m_crease;
    EXPECT_EQ(creases, 1u);
}

TEST(SubDSurface, TransformMovesVerticesAndMarksThemDirty)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 1, 1);
    // A dummy entry makes each limit cache non-empty; without it the check after Transform would
    // pass even if nothing was cleared.
    for (cSubDVertex* u : v)
        u->m_limitCache.push_back(tVector3f());
    tMatrix34d m;
    m.SetTranslation(1.0, 2.0, 3.0);
    s.Transform(m);
    // v[3] is the corner (1, 1, 0), moved by (1, 2, 3).
    EXPECT_EQ(v[3]->m_point.GetPosition(), tVector3f(2.0f, 3.0f, 3.0f));
    EXPECT_FALSE(v[0]->HasLimitCache());
    tAlignedBBox<float> box;
    s.GetBoundingBox(box);
    EXPECT_EQ(box.min, tVector3f(1.0f, 2.0f, 3.0f));
}

TEST(SubDSurface, PatchCornerNormals)
{
    cTestSubDSurface s;
    cPointImage grid;
    // Three columns by two rows: the unequal sizes expose a mix-up of the two, and GetPixel takes
    // the column first.
    ASSERT_TRUE(grid.Allocate(3, 2, 0));
    for (unsigned r = 0; r < 2; ++r)
        for (unsigned c = 0; c < 3; ++c)
        {
            double* p = grid.GetPixel(c, r);
            p[0] = c;
            p[1] = r;
            p[2] = 0.0;
        }
    tVector3f normals[4];
    s.GetPatchCornerNormals(grid, normals);
    // Columns run along x and rows along y: every corner turns its two neighbours into +z.
    for (const tVector3f& n : normals)
        EXPECT_EQ(n, tVector3f(0.0f, 0.0f, 1.0f));
    // The normals still hold +z from the first call, so a zero here shows that an empty grid
    // overwrites the outputs.
    cPointImage empty;
    s.GetPatchCornerNormals(empty, normals);
    EXPECT_EQ(normals[2], tVector3f());
}

TEST(SubDSurface, WorkingCopyIsAnEmptySurfaceOfTheSameClass)
{
    cTestSubDSurface s;
    BuildCube(s);
    s.SetMeshQuality(7);
    ST_CSubDSurface* copy = s.CreateWorkingCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<cTestSubDSurface*>(copy), nullptr);
    EXPECT_EQ(copy->GetVertices().GetCount(), 0u);
    EXPECT_EQ(copy->GetMeshQuality(), 7u);
    // Until this call the surface owns the working copy and the raw pointer only refers to it.
    // Releasing hands ownership to the caller and leaves the surface with none.
    std::unique_ptr<ST_CSubDSurface> released = s.ReleaseWorkingCopy();
    EXPECT_EQ(released.get(), copy);
    EXPECT_EQ(s.GetWorkingCopy(), nullptr);
}
} // namespace
