/*
 * Checks the numbers behind smooth limit surfaces: the eigenvalue, tangent weight and tangent
 * scale per valence, the tangents of a vertex ring, and the record that holds a Bezier net.
 * Expected values come from closed forms worked out in the tests. The ring test feeds one fan
 * through three argument forms of RingTangents and compares the results, so the single and double
 * precision paths stay in step.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "subd/cage/cimagemem.h"
#include "subd/patch/limittangents.h"
#include "subd/patch/patchnet.h"
#include "tests/subd/cagebuilders.h"

namespace
{
struct stValenceCase
{
    double n;
    double lambda;
    double weight;
    double scale;
};

TEST(LimitNumerics, EigenvalueWeightAndScaleByValence)
{
    const double lambda3 = (4.5 + std::sqrt(4.25)) / 16.0;
    const double c5 = std::cos(2.0 * std::numbers::pi / 5.0);
    const double lambda5 = (5.0 + c5 + std::sqrt((c5 + 9.0) * (c5 + 1.0))) / 16.0;
    // Valence 3 is the exception in the scale column: 1 / (4 * lambda) would give about 0.6096,
    // but 0.53 is expected. The 3 + 1e-8 row requires the same value, so the valence must be
    // matched with a tolerance, not by exact equality.
    const stValenceCase cases[] = {
        {3.0, lambda3, 16.0 * lambda3 - 4.0, 0.53},
        {3.0 + 1e-8, lambda3, 16.0 * lambda3 - 4.0, 0.53},
        {4.0, 0.5, 4.0, 0.5},
        {5.0, lambda5, 16.0 * lambda5 - 4.0, 1.0 / (4.0 * lambda5)},
        {6.0, (5.5 + std::sqrt(9.5 * 1.5)) / 16.0, 1.5 + std::sqrt(9.5 * 1.5), 16.0 / (4.0 * (5.5 + std::sqrt(14.25)))},
    };
    for (const stValenceCase& c : cases)
    {
        SCOPED_TRACE(c.n);
        EXPECT_NEAR(CatmullClarkSubdominantEigenvalue(c.n), c.lambda, 1e-7);
        EXPECT_NEAR(CatmullClarkTangentWeight(c.n), c.weight, 1e-6);
        EXPECT_NEAR(CatmullClarkTangentScale(c.n), c.scale, 1e-6);
    }
    EXPECT_NEAR(CatmullClarkSubdominantEigenvalue(3.0), 0.41010, 1e-5);
}

TEST(LimitNumerics, RingTangentFormsAgreeUpToSinglePrecision)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> fan = BuildFan(s, 5, true);
    std::vector<cSubDVertex*> e(fan.begin() + 1, fan.begin() + 6), f(fan.begin() + 6, fan.end());
    // Heights from 0.3 to 0.7 take the edge points out of the plane, so the z terms of the
    // tangents are compared too.
    for (std::size_t i = 0; i < e.size(); ++i)
        e[i]->m_point.z = 0.1f * float(i) + 0.3f;
    std::vector<const tVector3f*> ef, ff;
    std::vector<tVector3d> ed, fd;
    for (std::size_t i = 0; i < e.size(); ++i)
    {
        ef.push_back(&e[i]->m_point.GetPosition());
        ff.push_back(&f[i]->m_point.GetPosition());
        ed.emplace_back(e[i]->m_point.GetPosition());
        fd.emplace_back(f[i]->m_point.GetPosition());
    }
    tVector3d a1, b1, a2, b2, a3, b3;
    RingTangents(ef, ff, a1, b1);
    RingTangents(e, f, a2, b2);
    RingTangents(ed, fd, a3, b3);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(b1, b2);
    EXPECT_NEAR((a1 - a3).Length(), 0.0, 1e-6);
    EXPECT_NEAR((b1 - b3).Length(), 0.0, 1e-6);
    // A fan on the unit circle: the tangents span the plane of the ring, with no z part for a
    // flat ring.
    std::vector<tVector3d> flatE, flatF;
    for (std::size_t i = 0; i < e.size(); ++i)
    {
        flatE.emplace_back(ed[i].x, ed[i].y, 0.0);
        flatF.push_back(fd[i]);
    }
    RingTangents(flatE, flatF, a3, b3);
    EXPECT_GT(a3.Length(), 0.1);
    EXPECT_NEAR(CrossProduct(a3, b3).x, 0.0, 1e-12);
    EXPECT_NEAR(CrossProduct(a3, b3).y, 0.0, 1e-12);
    // An empty ring gives zero tangents rather than non-finite ones.
    RingTangents(std::vector<tVector3d>{}, std::vector<tVector3d>{}, a3, b3);
    EXPECT_EQ(a3, tVector3d());
}

TEST(LimitNumerics, BezierRecordKeepsItsMemoryAndPoints)
{
    cImageMem record;
    InitBezierPatchRecord(record);
    ASSERT_EQ(record.GetGrid().GetWidth(), 4u);
    ASSERT_EQ(record.GetGrid().GetByteSize(), 384u);
    EXPECT_EQ(record.GetRowBytes(), 96u);
    const std::vector<double> knots{0, 0, 0, 0, 9, 9, 9, 9};
    EXPECT_EQ(record.m_knotsU, knots);
    EXPECT_EQ(record.m_knotsV, knots);
    SetNetPoint(record, 2, 1, tVector3d(1.0, 2.0, 3.0));
    const double* memory = NetPoint(record, 0, 0);
    record.m_knotsU = {1.0};
    // The second initialisation must restore the knots overwritten above, yet keep both the
    // allocation and the stored point. The 384 bytes are 4 x 4 points of three doubles, 96 per
    // row.
    InitBezierPatchRecord(record);
    EXPECT_EQ(NetPoint(record, 0, 0), memory);
    EXPECT_EQ(GetNetPoint(record, 2, 1), tVector3d(1.0, 2.0, 3.0));
    EXPECT_EQ(record.m_knotsU, knots);
}
} // namespace
