#pragma once
// What the curve tests share: this system's kernel installed for the whole program, point lists
// from literals and a comparison of vectors.

#include <initializer_list>

#include <gtest/gtest.h>

#include "appkernel/core/math/tvector3.h"
#include "sketch/curves/st_icurve.h"
#include "sketch/kernel/cswkernel.h"

namespace curvetest
{
class cKernelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { SetCADKernel(&m_Kernel); }
    void TearDown() override { ReleaseCADKernel(); }

private:
    cSWKernel m_Kernel;
};

inline ::testing::Environment* const g_pKernelEnvironment = ::testing::AddGlobalTestEnvironment(new cKernelEnvironment);

inline tCurvePolyline Points(std::initializer_list<tVector3d> points)
{
    tCurvePolyline polyline;
    for (const tVector3d& p : points)
        polyline.AddVertex(tVertex<double>(p));
    return polyline;
}

inline void ExpectNear(const tVector3d& actual, const tVector3d& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A rigid placement: a turn about z by angle, then the translation.
inline tMatrix34d TurnedFrame(double angle, const tVector3d& translation)
{
    tMatrix34d frame;
    frame.SetRotationAxisAngle(angle, AxisZ3d);
    frame.SetTranslation(translation);
    return frame;
}
} // namespace curvetest
