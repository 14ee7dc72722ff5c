// The fine alignment of the Align Interactively page: a scan sampled from the box and moved off
// it comes back onto the body (or onto another shown scan), driven only by its selected or visible
// triangles, and a fit that finds nothing says so and leaves the scan.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/mfc/messagebox.h"
#include "tests/zdforsw/aligntocadpagetest.h"

namespace
{

constexpr unsigned kGrid = 12;
constexpr double kTolerance = 0.01;

// 2 mm and 1 degree off the body.
tMatrix34d OffsetMotion()
{
    tMatrix34d motion;
    tVector3d axis(0.2, -0.4, 1.0);
    axis.Normalize();
    motion.SetRotationAxisAngle(std::numbers::pi / 180.0, axis);
    motion.SetTranslation(0.0012, 0.0010, -0.0012);
    return motion;
}

class FineAlignmentTest : public AlignToCADPageTest
{
protected:
    // The page in its Fine Alignment group with the search tolerance typed.
    void OpenForFineAlignment(double tolerance = kTolerance)
    {
        Open();
        Expand(L"Fine Alignment", true);
        SetNumber(tPage::kSearchTolerance, tolerance);
    }
    // The RMS distance of the vertices from where the unmoved sample has them.
    static double RmsFromTruth(cMeshObject* scan, const std::vector<bool>* only = nullptr)
    {
        const std::unique_ptr<cMeshObject> truth(MakeSampledBoxScan(tMatrix34d(), kGrid));
        double sum = 0.0;
        unsigned counted = 0;
        for (unsigned i = 0; i < scan->GetMesh()->GetVertexCount(); ++i)
            if (!only || (*only)[i])
            {
                sum += (VertexOf(scan, i) - VertexOf(truth.get(), i)).LengthSquared();
                ++counted;
            }
        return counted ? std::sqrt(sum / counted) : 0.0;
    }
};

} // namespace

TEST_F(FineAlignmentTest, AScanMovedOffTheBodyComesBackAndOneUndoReturnsIt)
{
    AddBoxBody();
    cMeshObject* scan = AddScanObject(MakeSampledBoxScan(OffsetMotion(), kGrid));
    OpenForFineAlignment();
    const std::vector<std::uint8_t> moved = MeshBytes(scan);
    ASSERT_GT(RmsFromTruth(scan), 0.001);

    Press(tPage::kFineAlignApply);
    EXPECT_TRUE(m_Answers.Shown().empty());
    EXPECT_LT(RmsFromTruth(scan), 2e-5);
    EXPECT_EQ(m_Page->GetUndoKind(), tPage::kUndoMesh);
    EXPECT_TRUE(m_Page->GetPickedPoints().empty());
    // The scan's running numbers are as they were.
    for (unsigned i = 0; i < scan->GetMesh()->GetVertexCount(); ++i)
        ASSERT_EQ(scan->GetMesh()->GetVertex(i)->index, i);

    Undo();
    EXPECT_EQ(MeshBytes(scan), moved);
}

// Vertices of the unselected (or hidden) part are pushed 1 mm off the body, within the search
// distance: were they taken, the fit would land elsewhere.
TEST_F(FineAlignmentTest, OnlyTheSelectedOrElseTheVisibleTrianglesDriveTheFit)
{
    AddBoxBody();
    for (const bool bySelection : {true, false})
    {
        SCOPED_TRACE(bySelection ? "selection" : "hidden");
        cMeshObject* scan = AddScanObject(MakeSampledBoxScan(OffsetMotion(), kGrid));
        cMesh& mesh = *scan->GetMesh();
        // Faces 0, 2 and 4 (the low x, y and z sides) drive; the other three are spoilt.
        const unsigned perFace = 2 * kGrid * kGrid;
        std::vector<bool> driving(mesh.GetVertexCount(), false);
        for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        {
            cMeshTriangle& t = *mesh.GetTriangle(i);
            const bool drives = (i / perFace) % 2 == 0;
            if (drives)
                for (const tVertex<float>* corner : t.corners)
                    driving[corner->index] = true;
            if (bySelection && drives)
                t.Select();
            if (!bySelection && !drives)
                t.flags |= cMeshTriangle::FlagHidden;
        }
        const tVector3f push = tVector3f(OffsetMotion().GetAxisZ()) * 0.001f;
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
            if (!driving[i])
                mesh.GetVertex(i)->GetPosition() = mesh.GetVertex(i)->GetPosition() + push;
        scan->InvalidateStatus();
        OpenForFineAlignment();

        Press(tPage::kFineAlignApply);
        EXPECT_TRUE(m_Answers.Shown().empty());
        EXPECT_LT(RmsFromTruth(scan, &driving), 2e-5);
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
            ASSERT_EQ(mesh.GetVertex(i)->index, i);

        std::string error;
        ASSERT_TRUE(m_Host->UserClose(swPropertyManagerPageClose_Okay, error)) << error;
        m_Document->GetScene().DeleteObject(scan);
    }
}

TEST_F(FineAlignmentTest, AnotherShownScanIsTheReferenceAndAHiddenOneIsNot)
{
    for (const bool shown : {true, false})
    {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        cMeshObject* scan = AddScanObject(MakeSampledBoxScan(OffsetMotion(), kGrid));
        OpenForFineAlignment();
        cMeshObject* other = AddScanObject(MakeSampledBoxScan(tMatrix34d(), kGrid));
        other->SetVisible(shown);
        const std::vector<std::uint8_t> moved = MeshBytes(scan);

        if (!shown)
            Answer(IDOK);
        Press(tPage::kFineAlignApply);
        if (shown)
        {
            EXPECT_TRUE(m_Answers.Shown().empty());
            EXPECT_LT(RmsFromTruth(scan), 2e-5);
        }
        else
        {
            // Nothing to align to: the scan stays, and the box says why.
            ASSERT_EQ(m_Answers.Shown().size(), 1u);
            EXPECT_EQ(m_Answers.Shown()[0].text,
                      L"There is nothing to align the scan to. The part needs a body or another shown scan.");
            EXPECT_EQ(MeshBytes(scan), moved);
        }

        std::string error;
        ASSERT_TRUE(m_Host->UserClose(swPropertyManagerPageClose_Okay, error)) << error;
        m_Document->GetScene().DeleteObject(other);
        m_Document->GetScene().DeleteObject(scan);
    }
}

TEST_F(FineAlignmentTest, AFitThatFindsNothingSaysSoAndLeavesTheScan)
{
    AddBoxBody();
    tMatrix34d far;
    far.SetTranslation(0.05, 0.0, 0.0);
    cMeshObject* scan = AddScanObject(MakeSampledBoxScan(far, kGrid));
    OpenForFineAlignment(0.0005);
    const std::vector<std::uint8_t> before = MeshBytes(scan);
    Answer(IDOK);

    Press(tPage::kFineAlignApply);
    ASSERT_EQ(m_Answers.Shown().size(), 1u);
    EXPECT_EQ(m_Answers.Shown()[0].title, L"Fine Alignment");
    EXPECT_EQ(m_Answers.Shown()[0].text, L"Failed to align. Check if the points are close enough to the reference CAD "
                                         L"surfaces or increase the search distance.");
    EXPECT_EQ(m_Answers.Shown()[0].style, UINT(MB_OK));
    EXPECT_EQ(MeshBytes(scan), before);
    EXPECT_EQ(m_Page->GetUndoKind(), tPage::kUndoNone);
}

// A component's scan is part of the reference where the component places it.
TEST_F(FineAlignmentTest, AnAssemblyComponentsScanIsTakenAtItsPlacement)
{
    std::string error;
    cModelDoc* part = NewPart();
    CSwDocument* partDocument = m_Addin->FindDocument(static_cast<IModelDoc2*>(part));
    ASSERT_NE(partDocument, nullptr);
    ASSERT_TRUE(partDocument->GetScene().AddObject(MakeBoxScan(tMatrix34d())));
    cModelDoc* assembly = m_App->NewDocument(kAssemblyTemplate, error);
    ASSERT_NE(assembly, nullptr) << error;
    assembly->AddComponent(*part, stMathTransform::Translation(0.1, 0, 0));
    std::vector<stSceneObjectLocation> objects;
    m_Addin->FindDocument(static_cast<IModelDoc2*>(assembly))->GetAllSceneObjects(objects);
    ASSERT_EQ(objects.size(), 1u);
    objects[0].object->Show();

    const std::unique_ptr<cMesh> reference = m_Page->BuildReferenceMesh(true);
    ASSERT_NE(reference, nullptr);
    tAlignedBBox<float> box;
    for (unsigned i = 0; i < reference->GetVertexCount(); ++i)
        box.AddPoint(reference->GetVertex(i)->GetPosition());
    EXPECT_NEAR(box.min.x, 0.1f, 1e-6f);
    EXPECT_NEAR(box.max.x, 0.1f + float(kSize[0]), 1e-6f);
}
