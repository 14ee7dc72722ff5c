// The helpers through which the add-in exchanges data with the host: the module's folder and
// version, packed array elements, math points and transforms, and a feature's scene identifier.

#include "tests/zdforsw/addintest.h"

#include <cstring>

#include "platform/host/core/variantarrays.h"
#include "platform/host/math/cmathutility.h"
#include "render/view/czdwtransformation.h"
#include "zdforsw/common/getmoduledirectory.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

class HostDataTest : public cPartDocumentTest
{
protected:
    CComPtr<IMathTransform> Transform(const std::vector<double>& values)
    {
        CComPtr<IDispatch> made;
        m_Document->GetMathUtility()->CreateTransform(Owned(MakeDoubleArray(values)), &made);
        return CComQIPtr<IMathTransform>(made);
    }
};

TEST_F(HostDataTest, TheModuleKnowsItsFolderAndItsVersion)
{
    const std::wstring folder = GetModuleDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.back() == L'\\' || folder.back() == L'/');
    EXPECT_EQ(folder.find(L"libzdforsw"), std::wstring::npos);
    std::uint32_t high = 0xFFFFFFFFu, low = 0xFFFFFFFFu;
    ASSERT_TRUE(GetModuleFileVersion(high, low));
    EXPECT_NE(high, 0xFFFFFFFFu);
}

TEST_F(HostDataTest, ArraysAreFilledThroughTheirCursorWithPackedPairsAndDoubles)
{
    SAFEARRAY* array = CreateDoubleSafeArray(2);
    ASSERT_NE(array, nullptr);
    std::uint8_t* cursor = static_cast<std::uint8_t*>(array->pvData);
    AppendIntPairToSafeArray(cursor, 2, 3);
    AppendDoubleToSafeArray(cursor, -1.5);
    EXPECT_EQ(cursor, static_cast<std::uint8_t*>(array->pvData) + 16);
    const std::uint8_t pair[8] = {2, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(std::memcmp(array->pvData, pair, 8), 0);
    double second = 0.0;
    std::memcpy(&second, static_cast<std::uint8_t*>(array->pvData) + 8, 8);
    EXPECT_EQ(second, -1.5);
    EXPECT_EQ(SafeArrayUnlock(array), S_OK);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);

    SAFEARRAY* integers = CreateIntSafeArray(3);
    ASSERT_NE(integers, nullptr);
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(integers, &vt);
    EXPECT_EQ(vt, VT_I4);
    LONG upper = 0;
    SafeArrayGetUBound(integers, 1, &upper);
    EXPECT_EQ(upper, 2);
    SafeArrayUnlock(integers);
    SafeArrayDestroy(integers);
}

TEST_F(HostDataTest, HostTransformsBecomeMatricesWithTheRotationTransposedAndTheTranslationInColumnFour)
{
    // A quarter turn about z (the host's rows: the images of the axes), moved by (10, 20, 30), scale 2.
    cZDWTransformation placement;
    ASSERT_TRUE(MathTransformToMatrix(Transform({0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30, 2, 7, 8, 9}),
                                      placement.Values(), m_Document->GetArrayUtility()));
    const std::array<double, 16> expected = {0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 7, 8, 9, 2};
    EXPECT_EQ(placement.Values(), expected);
    tMatrix34d matrix;
    placement.GetMatrix(matrix);
    EXPECT_EQ(matrix.GetTranslation(), tVector3d(10, 20, 30));
    EXPECT_EQ(matrix.TransformPoint(tVector3d(1, 0, 0)), tVector3d(10, 21, 30));

    cZDWTransformation identity;
    ASSERT_TRUE(MathTransformToMatrix(Transform({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}), identity.Values(),
                                      m_Document->GetArrayUtility()));
    EXPECT_EQ(identity.Values(), cZDWTransformation().Values());

    // Without a transform or an array utility the matrix keeps what it had.
    EXPECT_FALSE(MathTransformToMatrix(nullptr, placement.Values(), m_Document->GetArrayUtility()));
    EXPECT_FALSE(MathTransformToMatrix(Transform(std::vector<double>(16, 1.0)), placement.Values(), nullptr));
    EXPECT_EQ(placement.Values(), expected);
}

TEST_F(HostDataTest, MathPointsAreMadeReadAndMovedByTheHost)
{
    const CComPtr<IMathPoint> point = CreateHostMathPoint(1.0, -2.0, 3.5, m_Document);
    ASSERT_TRUE(point);
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(ReadHostMathPointXYZ(point, x, y, z, m_Document->GetArrayUtility()));
    EXPECT_EQ(tVector3d(x, y, z), tVector3d(1.0, -2.0, 3.5));
    EXPECT_FALSE(CreateHostMathPoint(1, 2, 3, nullptr));
    EXPECT_FALSE(ReadHostMathPointXYZ(point, x, y, z, nullptr));

    const double p[3] = {1.0, 0.0, 0.0};
    const CComPtr<IMathTransform> turn = Transform({0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30, 1, 0, 0, 0});
    EXPECT_EQ(TransformPointBySwTransform(p, turn, m_Document->GetMathUtility()), tVector3d(10, 21, 30));
    EXPECT_EQ(TransformPointBySwTransform(p, nullptr, m_Document->GetMathUtility()), tVector3d(0, 0, 0));
}

TEST_F(HostDataTest, OnlyTheSystemsMacroFeaturesGiveAnIdentifier)
{
    // A reference plane of the new part, and a macro feature of another kind without "zdID".
    cFeature* plane = m_Part->Features().All().front();
    ASSERT_NE(plane->TypeName(), L"MacroFeature");
    EXPECT_EQ(GetFeatureZdID(plane), L"");
    EXPECT_EQ(GetFeatureZdID(static_cast<IFeature*>(nullptr)), L"");

    CComPtr<IDispatch> managerObject;
    m_Part->get_FeatureManager(&managerObject);
    CComQIPtr<IFeatureManager> manager(managerObject);
    CComPtr<IDispatch> foreign;
    manager->InsertMacroFeature3(CComBSTR(L"Other"), CComBSTR(L"ZDForSW.CMeshMacroFeature"), CComVariant(),
                                 Owned(MakeTextArray({L"other"})), Owned(MakeLongArray({0})),
                                 Owned(MakeTextArray({L"value"})), CComVariant(), CComVariant(), CComVariant(),
                                 CComVariant(), 0, &foreign);
    ASSERT_TRUE(foreign);
    EXPECT_EQ(GetFeatureZdID(CComQIPtr<IFeature>(foreign)), L"");
}

} // namespace
