// The bundled sample scan (build/sample/part.stl, in millimetres) imported where it was scanned,
// with the designed part shown beside it as the CAD side: a cylinder fitted on the boss, the scan
// moved off by typed offsets of 2 mm and 1 degree, fine-aligned with the boss selected, and the
// boss fitted again lies on the first axis.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "pagegeometry/primitives/primitivefitting.h"
#include "tests/zdforsw/aligntocadpagetest.h"
#include "zdforsw/dialogs/cobjoptionsdlg.h"

namespace
{

constexpr double kBossX = 0.020, kBossY = 0.020, kBlockTop = 0.030, kBossRadius = 0.012, kBossHeight = 0.015;
const tVector3d kUnset(FLT_MAX, FLT_MAX, FLT_MAX);

class SampleAlignmentTest : public AlignToCADPageTest
{
protected:
    // The designed part (the sample without noise or holes) as another shown mesh: the CAD side.
    void AddDesignedPart()
    {
        auto* part = new cMeshObject(ProcessorCount);
        cSTLFile stl;
        const std::wstring path = std::filesystem::path(ZYLDOR_SAMPLE_DIR "/part-reference.stl").wstring();
        ASSERT_TRUE(stl.ImportSTLFile(part->GetMesh(), path.c_str(), nullptr)) << stl.GetError();
        part->GetMesh()->Scale(0.001f);
        part->GetMesh()->FinishMesh(true);
        part->SetTitle(L"Designed");
        AddScanObject(part);
    }
    cMeshObject* ImportSample()
    {
        stAnswer units;
        units.button = IDOK;
        units.controls = {
            {COBJOptionsDlg::kUnits, L"0"}, {COBJOptionsDlg::kCentre, L"0"}, {COBJOptionsDlg::kMapZToY, L"0"}};
        m_Answers.Push(units);
        const std::wstring path = std::filesystem::path(ZYLDOR_SAMPLE_DIR "/part.stl").wstring();
        EXPECT_TRUE(m_Document->ImportFile(path, false, false));
        std::vector<stSceneObjectLocation> objects;
        m_Document->GetAllSceneObjects(objects);
        return objects.size() == 1 ? dynamic_cast<cMeshObject*>(objects[0].object) : nullptr;
    }
    // The boss's side, clear of its foot and of the dome: the triangles within 1 mm of its surface.
    static void SelectBoss(cMeshObject& scan)
    {
        cMesh& mesh = *scan.GetMesh();
        for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        {
            cMeshTriangle& t = *mesh.GetTriangle(i);
            const tVector3f c = t.GetCentroid();
            const double r = std::hypot(c.x - kBossX, c.y - kBossY);
            if (std::abs(r - kBossRadius) < 0.001 && c.z > kBlockTop + 0.001 && c.z < kBlockTop + kBossHeight - 0.001)
                t.Select();
            else
                t.Deselect();
        }
        scan.InvalidateStatus();
    }
};

} // namespace

TEST_F(SampleAlignmentTest, TheBossFittedAgainAfterAnOffsetAndAFineAlignmentLiesOnItsFirstAxis)
{
    cMeshObject* scan = ImportSample();
    ASSERT_NE(scan, nullptr);
    SelectBoss(*scan);
    ASSERT_TRUE(scan->HasSelection());
    const std::unique_ptr<ZD_Cylinder> first = FitCylinderToSelection(*scan->GetMesh(), kUnset, kUnset, 1.0);
    ASSERT_TRUE(first);
    const tCylinder<double> before = first->GetCylinder();
    ASSERT_NEAR(before.radius, kBossRadius, 1e-4);

    Open();
    AddDesignedPart();
    SetNumber(tPage::kOffsetX, 0.002);
    SetNumber(tPage::kRotateY, std::numbers::pi / 180.0);
    Press(tPage::kOffsetsApply);
    Expand(L"Fine Alignment", true);
    SetNumber(tPage::kSearchTolerance, 0.01);
    // The selected side of the boss fits it across its axis, but nothing along it: the page moves
    // the scan and says that it could still slide along the axis.
    m_Answers.Push(stAnswer{IDOK, {}, L"", 0});
    Press(tPage::kFineAlignApply);
    const std::vector<stPrompt> shown = m_Answers.Shown();
    ASSERT_EQ(shown.size(), 2u) << "the units, then the fit's message";
    // Along the boss's axis, which is the part's Z axis.
    const std::wstring& text = shown[1].text;
    EXPECT_NE(text.find(L"could still slide along ("), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"0.00, 1.00)"), std::wstring::npos) << std::string(text.begin(), text.end());

    // The typed motion moved the selection along; it is still the boss's side.
    const std::unique_ptr<ZD_Cylinder> second = FitCylinderToSelection(*scan->GetMesh(), kUnset, kUnset, 1.0);
    ASSERT_TRUE(second);
    const tCylinder<double> after = second->GetCylinder();
    tVector3d a = before.direction, b = after.direction;
    a.Normalize();
    b.Normalize();
    const double angle = std::acos(std::min(1.0, std::abs(a.Dot(b))));
    EXPECT_LT(angle, 0.1 * std::numbers::pi / 180.0);
    // The second axis's point at the first axis point's height, off the first axis.
    const tVector3d offset = after.axisPoint - before.axisPoint;
    const tVector3d across = offset - a * offset.Dot(a);
    EXPECT_LT(across.Length(), 0.00005);
}
