// The thickness dialog of the freeform editor on a part in millimetres: the thickness shown and
// returned in the document's unit, each preview made again from the surface as it was, no
// thickening for zero, and Outward thickening the other way.
#include "tests/zdforsw/addintest.h"

#include <algorithm>
#include <cfloat>

#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/subd/cagebuilders.h"
#include "zdforsw/dialogs/cthickensubddialog.h"

namespace
{

class ThickenDialogTest : public cPartDocumentTest
{
protected:
    void SetUp() override
    {
        cPartDocumentTest::SetUp();
        BuildGrid(m_Surface, 2, 2);
        ASSERT_TRUE(m_Surface.Update(2, true, false, false));
    }
    // The lowest and highest z of the cage.
    std::pair<float, float> HeightRange()
    {
        float low = FLT_MAX, high = -FLT_MAX;
        for (const cSubDVertex& v : m_Surface.GetVertices())
        {
            low = std::min(low, v.m_point.z);
            high = std::max(high, v.m_point.z);
        }
        return {low, high};
    }
    void AnswerOk(const wchar_t* thickness, const wchar_t* outward)
    {
        stAnswer answer;
        answer.button = IDOK;
        answer.controls = {{CThickenSubDDialog::kThickness, thickness}, {CThickenSubDDialog::kOutward, outward}};
        m_Answers.Push(answer);
    }
    ZD_SubDSurface m_Surface;
};

TEST_F(ThickenDialogTest, TheThicknessIsShownInTheDocumentUnitAndThickensTheSurfaceOnce)
{
    const std::uint32_t faces = m_Surface.GetFaces().GetCount();
    CThickenSubDDialog dialog(m_Document, &m_Surface);
    dialog.m_Thickness = 0.002; // metres
    AnswerOk(L"3", L"0");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dialog.m_Thickness, 3.0); // millimetres
    EXPECT_GT(m_Surface.GetFaces().GetCount(), 2 * faces);
    const auto [low, high] = HeightRange();
    EXPECT_NEAR(high - low, 0.003f, 1e-6f); // the 3 mm preview, not 2 + 3 mm
}

TEST_F(ThickenDialogTest, ZeroLeavesTheSurfaceAsItWasAndOutwardGoesTheOtherWay)
{
    const std::uint32_t faces = m_Surface.GetFaces().GetCount();
    {
        CThickenSubDDialog dialog(m_Document, &m_Surface);
        AnswerOk(L"0", L"0");
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(m_Surface.GetFaces().GetCount(), faces);
    }
    std::pair<float, float> ranges[2];
    for (int outward = 0; outward < 2; ++outward)
    {
        ZD_SubDSurface original;
        original.CopyFrom(m_Surface);
        CThickenSubDDialog dialog(m_Document, &m_Surface);
        AnswerOk(L"1", outward ? L"1" : L"0");
        ASSERT_EQ(dialog.DoModal(), IDOK);
        ranges[outward] = HeightRange();
        m_Surface.CopyFrom(original);
    }
    EXPECT_NEAR(ranges[0].second - ranges[0].first, 0.001f, 1e-6f);
    EXPECT_NEAR(ranges[1].second - ranges[1].first, 0.001f, 1e-6f);
    EXPECT_NE(ranges[0].first + ranges[0].second, ranges[1].first + ranges[1].second);
}

} // namespace
