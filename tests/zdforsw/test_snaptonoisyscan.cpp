// Edit Model's Snap To Mesh, and the refining and smoothing that snap, on noisy scans of known
// surfaces (in metres): the scan points carry the scan's noise, so the snapped surface must
// average it, not follow it, and the refits tell of no stopped-short fit over noise alone.
#include "tests/zdforsw/editmodelscantest.h"

#include <cfloat>
#include <cstdio>
#include <string>
#include <vector>

#include "appkernel/core/spatial/meshclosestpoint.h"
#include "appservices/cregistrysettings.h"
#include "platform/mfc/messagebox.h"
#include "tests/subd/noisyscans.h"
#include "zdforsw/application/czdforswapp.h"

namespace
{
constexpr double Millimetre = 0.001;

class SnapToNoisyScanTest : public cEditModelScanTest
{
protected:
    // The scan registered and shown, New Freeform with snapping on and a cells x cells grid on the
    // true surface.
    void Open(const cKnownSurface& surface, double noise, int cells, unsigned seed = 1)
    {
        theApp.GetSettings()->SetInt(L"Preferences\\Freeform", L"Snap Mode", 1);
        auto* object = new cMeshObject(ProcessorCount);
        BuildNoisyScan(*object->GetMesh(), surface, noise, seed);
        object->SetTitle(L"scan");
        Register(object, L"scan", true);
        ASSERT_EQ(m_Addin->OnNewFreeForm(), S_OK);
        ASSERT_TRUE(Page()->IsSnapping());
        BuildCageOn(Cage(), surface, cells);
        ASSERT_NE(Page()->GetReadySearchTree(), nullptr);
    }
    // Every vertex to the scan point closest to its limit point, as Snap To Mesh aims them, reached
    // to a micrometre or in the five passes alone.
    void FitTargets(bool exactly)
    {
        std::vector<std::vector<stFitTarget>> targets(1);
        for (cSubDVertex& v : Cage().GetVertices())
        {
            double distance = FLT_MAX;
            tVector3d closest;
            ASSERT_TRUE(FindClosestPointOnMesh(*Page()->GetReadySearchTree(),
                                               tVector3d(v.GetReferencePosition().GetPosition()), distance, closest));
            targets[0].push_back({&v, tVector3f(closest)});
        }
        if (exactly)
            Cage().FitToTargetPoints(targets, 2, 1e-6);
        else
            Cage().FitToScanPoints(targets, 2, 1e-6, DBL_MAX);
    }
    // The cage put back to where it was before the snap, and fitted to its targets.
    stFitMeasure Refit(ZD_SubDSurface& start, const cKnownSurface& surface, bool exactly)
    {
        Cage().CopyFrom(start);
        Cage().Update(2, true, true, false);
        FitTargets(exactly);
        return MeasureFit(Cage(), surface);
    }
    std::size_t MessagesShown() const { return m_Answers.Shown().size(); }
    void PushOk()
    {
        stAnswer ok;
        ok.button = IDOK;
        m_Answers.Push(ok);
    }
};
} // namespace

// Each case against the same cage fitted through the targets Snap To Mesh aims at, exactly and in
// the five passes alone, and against the noise itself; a noise-free scan is met as closely as the exact fit meets it.
TEST_F(SnapToNoisyScanTest, SnapToMeshAveragesTheScansNoise)
{
    for (const eKnownSurface kind : {eKnownSurface::Dome, eKnownSurface::Saddle, eKnownSurface::WavedPanel})
    {
        double noiseFree = 0.0;
        for (const double noise : {0.0, 0.02, 0.05, 0.1, 0.2})
        {
            const std::string name = std::string(Name(kind)) + " at " + std::to_string(noise) + " mm";
            const cKnownSurface surface(kind, Millimetre);
            Open(surface, noise, 20);
            ASSERT_FALSE(HasFatalFailure()) << name;
            ZD_SubDSurface start;
            start.CopyFrom(Cage());
            PushOk();
            const std::size_t shown = MessagesShown();
            Page()->OnButtonPress(CPMPEditModelPage::kSnapToMesh);
            EXPECT_EQ(MessagesShown(), shown) << name << ": a noisy scan is no stopped-short fit";
            const stFitMeasure snapped = MeasureFit(Cage(), surface);
            const stFitMeasure exact = Refit(start, surface, true);
            const stFitMeasure five = Refit(start, surface, false);
            std::printf("%-22s rms %.4f / %.4f / %.4f  largest %.4f / %.4f / %.4f  roughness %.4f / %.4f / %.4f mm "
                        "(snapped / five passes / exact)\n",
                        name.c_str(), snapped.rms / Millimetre, five.rms / Millimetre, exact.rms / Millimetre,
                        snapped.largest / Millimetre, five.largest / Millimetre, exact.largest / Millimetre,
                        snapped.roughness / Millimetre, five.roughness / Millimetre, exact.roughness / Millimetre);
            if (noise == 0.0)
            {
                noiseFree = snapped.rms;
                EXPECT_NEAR(snapped.rms, exact.rms, 0.02 * exact.rms) << name;
                EXPECT_NEAR(snapped.largest, exact.largest, 0.02 * exact.largest) << name;
            }
            else
            {
                EXPECT_LT(snapped.rms, exact.rms) << name;
                EXPECT_LE(snapped.largest, exact.largest) << name;
                EXPECT_LT(snapped.roughness, exact.roughness) << name;
                EXPECT_LE(snapped.rms, five.rms) << name << ": no noise chased beyond the five passes";
                EXPECT_LE(snapped.largest, five.largest) << name;
                EXPECT_LE(snapped.roughness, five.roughness) << name;
                EXPECT_LT(snapped.rms, noiseFree + 0.8 * noise * Millimetre) << name << ": the noise averaged";
            }
            TearDown();
            SetUp();
        }
    }
}

// Open grids refined and smoothed while snapping, on scans of every noise level: no refit tells
// of a gap, since each leaves every limit point within the page's tolerance of its scan point.
TEST_F(SnapToNoisyScanTest, RefitsOfOpenGridsOnNoisyScansTellOfNoGap)
{
    int refits = 0;
    for (const eKnownSurface kind : {eKnownSurface::Dome, eKnownSurface::Saddle, eKnownSurface::WavedPanel})
        for (const double noise : {0.02, 0.05, 0.1, 0.2})
            for (unsigned seed = 1; seed <= 3; ++seed)
            {
                const std::string name =
                    std::string(Name(kind)) + " at " + std::to_string(noise) + " mm, seed " + std::to_string(seed);
                Open(cKnownSurface(kind, Millimetre), noise, 6, seed);
                ASSERT_FALSE(HasFatalFailure()) << name;
                for (int i = 0; i < 6; ++i)
                    PushOk();
                const std::size_t shown = MessagesShown();
                for (const int tool : {CPMPEditModelPage::kSnapToMesh, CPMPEditModelPage::kIncreaseResolution,
                                       CPMPEditModelPage::kSmooth, CPMPEditModelPage::kIncreaseResolution,
                                       CPMPEditModelPage::kSmooth, CPMPEditModelPage::kSnapToMesh})
                {
                    Page()->OnButtonPress(tool);
                    ++refits;
                }
                EXPECT_EQ(MessagesShown(), shown) << name;
                TearDown();
                SetUp();
            }
    EXPECT_GE(refits, 200);
}
