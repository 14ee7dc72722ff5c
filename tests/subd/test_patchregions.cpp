#include <vector>

#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"

namespace
{
TEST(PatchRegions, ComponentsOfSeparateAndClosedCages)
{
    cTestSubDSurface two;
    BuildGrid(two, 2, 2);
    BuildFan(two, 5, true, AddPoint(two, 10.0f, 0.0f, 0.0f));
    EXPECT_EQ(two.LabelComponents(), 2u);
    cTestSubDSurface cube;
    BuildCube(cube);
    EXPECT_EQ(cube.LabelComponents(), 1u);
    for (const cSubDFace& f : cube.GetFaces())
        EXPECT_EQ(f.m_component, 0);
}

struct stRegionCase
{
    const char* name;
    void (*build)(ST_CSubDSurface&);
    std::uint32_t regions;
    std::uint32_t borderEdges;
};

TEST(PatchRegions, RegionsAreBoundedByBoundaryCreasesAndExtraordinaryLoops)
{
    const stRegionCase cases[] = {
        // One region bounded by the 14 boundary edges of a 4 x 3 grid.
        {"grid", [](ST_CSubDSurface& s) { BuildGrid(s, 4, 3); }, 1, 14},
        // No marked edge at all: no region.
        {"torus", [](ST_CSubDSurface& s) { BuildTorus(s, 6, 6); }, 0, 0},
        // The loops out of the valence-3 corners cut the cube into its six sides.
        {"refined cube", [](ST_CSubDSurface& s) { BuildRefinedCube(s, 3); }, 6, 36},
        // A crease loop around the torus cuts it open into one region; the faces on both sides of
        // the loop stay in it, so no edge separates regions.
        {"creased torus",
         [](ST_CSubDSurface& s) {
             const std::vector<cSubDVertex*> v = BuildTorus(s, 6, 6);
             cSubDEdge* e = s.FindEdge(v[0], v[1]);
             e->SetCrease(true);
         },
         1, 0},
    };
    for (const stRegionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cTestSubDSurface s;
        c.build(s);
        s.BuildPatchRegions();
        EXPECT_EQ(s.m_regionCount, c.regions);
        std::uint32_t borders = 0;
        for (const cSubDEdge& e : s.GetEdges())
        {
            borders += e.IsRegionBorder() ? 1 : 0;
            EXPECT_FALSE(e.HasMark(1));
            if (!e.IsBoundary() && c.regions > 0)
            {
                EXPECT_EQ(e.IsRegionBorder(), e.m_face[0]->m_region != e.m_face[1]->m_region);
            }
        }
        EXPECT_EQ(borders, c.borderEdges);
        for (const cSubDFace& f : s.GetFaces())
        {
            EXPECT_FALSE(f.HasMark(1));
            EXPECT_EQ(f.m_region >= 0, c.regions > 0);
        }
    }
}
} // namespace
