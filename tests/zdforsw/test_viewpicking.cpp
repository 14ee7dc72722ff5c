// A click in the view selects the feature of the front-most shown mesh under the cursor.
#include <gtest/gtest.h>

#include "platform/host/features/cfeature.h"
#include "platform/host/views/cmodelview.h"
#include "tests/zdforsw/scanfeaturetest.h"
#include "zdforsw/views/cdocview.h"

namespace
{

class ViewPicking : public cScanFeatureTest
{
protected:
    void SetUp() override
    {
        cScanFeatureTest::SetUp();
        m_Part->View().SetSize(200, 200);
        m_Part->View().ShowNamedView(L"*Front");
        m_Part->View().ZoomToFit({-1, -1, -1, 5, 5, 2});
        m_View = m_Document->GetActiveDocView();
        ASSERT_NE(m_View, nullptr);
    }
    // A square of 4 x 4 units in the plane z = depth, two triangles per unit cell.
    cMeshObject* AddSquare(const wchar_t* name, float z, bool withFeature = true)
    {
        cMeshObject* object = MakeGridMesh(5, name);
        cMesh& mesh = *object->GetMesh();
        for (unsigned v = 0; v < mesh.GetVertexCount(); ++v)
            mesh.GetVertex(v)->z = z;
        mesh.FinishMesh(true);
        if (withFeature)
        {
            Register(object, name, true);
            m_Document->SetSceneObjectFeature(object, m_Features[name]);
        }
        else
            EXPECT_TRUE(m_Document->GetScene().AddObject(object));
        return object;
    }
    // Clicks the pixel of the world point; the selected feature's name ("" unless exactly one).
    std::wstring ClickAt(const tVector3d& world)
    {
        std::int32_t x = 0, y = 0;
        m_View->GetTransformation().WorldToScreen(world, x, y);
        m_Part->View().Mouse(eMouseAction::LeftClick, x, y);
        return Selected();
    }
    std::wstring Selected()
    {
        const std::vector<stSelectedItem>& items = m_Part->Selection().Items();
        CComQIPtr<IFeature> feature(items.size() == 1 ? items.front().object.p : nullptr);
        return feature ? static_cast<cFeature*>(feature.p)->Name() : L"";
    }
    // Whether the first point lies nearer the viewer (smaller screen depth).
    bool Nearer(const tVector3d& a, const tVector3d& b) const
    {
        tMatrix34d m;
        m_View->GetTransformation().GetMatrix(m);
        return m.TransformPoint(a).z < m.TransformPoint(b).z;
    }

    CDocView* m_View = nullptr;
};

const tVector3d kInside(1.3, 2.6, 0.0);

} // namespace

TEST_F(ViewPicking, SelectsTheFrontMeshAndOnlyTheFirstOfEquallyDeepOnes)
{
    ASSERT_TRUE(Nearer({0, 0, 1}, {0, 0, 0})) << "the front view looks down -z";
    AddSquare(L"back", 0.0f);
    AddSquare(L"front", 1.0f);
    EXPECT_EQ(ClickAt(kInside), L"front");
    // The click replaces the selection.
    EXPECT_EQ(ClickAt(kInside), L"front");

    AddSquare(L"twin", 1.0f);
    EXPECT_EQ(ClickAt(kInside), L"front");
}

TEST_F(ViewPicking, LooksPastHiddenTrianglesHiddenMeshesCloudsAndClippedGeometry)
{
    AddSquare(L"back", 0.0f);
    cMeshObject* front = AddSquare(L"front", 1.0f);
    for (unsigned t = 0; t < front->GetMesh()->GetTriangleCount(); ++t)
        SetTriangleEnabled(front->GetMesh()->GetTriangle(t), false);
    EXPECT_EQ(ClickAt(kInside), L"back");

    AddSquare(L"hidden", 2.0f)->SetVisible(false);
    AddCloud(L"cloud", true);
    EXPECT_EQ(ClickAt(kInside), L"back");

    AddSquare(L"clipped", 1.5f);
    // Keeps z <= 1.2: the nearer square is cut away and cannot be clicked.
    m_Part->View().SetSectionPlanes({{0, 0, 1.2, 0, 0, -1}});
    EXPECT_EQ(ClickAt(kInside), L"back");
    m_Part->View().SetSectionPlanes({});
    EXPECT_EQ(ClickAt(kInside), L"clipped");
}

TEST_F(ViewPicking, LooksPastWhatTheClippingBoxCutsAway)
{
    AddSquare(L"back", 0.0f);
    AddSquare(L"front", 1.0f);
    ASSERT_EQ(ClickAt(kInside), L"front");
    // A box turned about z that holds the back square's middle and ends below the front one.
    cScene::stClippingBox& box = m_Document->GetScene().GetClippingBox();
    box.frame.SetRotationAxisAngle(0.3, tVector3d(0, 0, 1));
    box.frame.SetTranslation(2.0, 2.0, 0.0);
    box.halfExtents[0] = box.halfExtents[1] = 1.5;
    box.halfExtents[2] = 0.5;
    box.Enable(1);
    EXPECT_EQ(ClickAt(kInside), L"back");
    // Outside the box sideways nothing is left to click: the selection stays.
    EXPECT_EQ(ClickAt({0.2, 0.2, 0.0}), L"back");
    box.active = false;
    EXPECT_EQ(ClickAt(kInside), L"front");
}

TEST_F(ViewPicking, ChangesNothingWithoutAHitOrAFeature)
{
    AddSquare(L"back", 0.0f);
    EXPECT_EQ(ClickAt(kInside), L"back");
    EXPECT_EQ(ClickAt({-0.8, -0.8, 0.0}), L"back") << "the background keeps the selection";
    AddSquare(L"no feature", 1.0f, false);
    EXPECT_EQ(ClickAt(kInside), L"back");
}
