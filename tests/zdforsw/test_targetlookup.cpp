// Where fitted primitives go: the active part, or the part an assembly edits in context with the
// placement and select-by-ID string of its component, and components found by path.

#include "tests/zdforsw/geometryoutputtest.h"

#include "zdforsw/swdocument/targetlookup.h"

namespace
{

// The lookups take and return COM interface pointers, so the tests compare the raw pointers of one
// interface type, which are equal when they mean the same document.
class TargetLookupTest : public cGeometryOutputTest
{
protected:
    CComPtr<IModelDoc2> Model(cModelDoc* document) { return CComPtr<IModelDoc2>(static_cast<IModelDoc2*>(document)); }
    // CComQIPtr asks the model for IPartDoc and is null if it has none; the returned pointer takes
    // its own reference before the temporary gives up its one.
    CComPtr<IPartDoc> PartOf(cModelDoc* document) { return CComQIPtr<IPartDoc>(Model(document)).p; }
};

TEST_F(TargetLookupTest, APartIsItsOwnTargetAtTheIdentityWithoutQualifier)
{
    tMatrix34d placement;
    // The placement and the name start with wrong values, so the checks show that the lookup
    // resets both and does not rely on its caller to clear them.
    placement.SetTranslation({1, 2, 3});
    std::wstring name = L"stale";
    EXPECT_EQ(GetPrimitiveTargetDocument(Model(m_Part), placement, name).p, PartOf(m_Part).p);
    EXPECT_TRUE(placement.IsIdentity(0.0));
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(IsPrimitiveTargetAvailable(Model(m_Part)).p, PartOf(m_Part).p);
}

TEST_F(TargetLookupTest, TheEditedInContextPartResolvesItsComponentsPlacementAndName)
{
    const stMathTransform placement = stMathTransform::Translation(0.25, -0.5, 1.0);
    cModelDoc* assembly = AssemblyEditingPart(placement);
    tMatrix34d matrix;
    std::wstring name;
    EXPECT_EQ(GetPrimitiveTargetDocument(Model(assembly), matrix, name).p, PartOf(m_Part).p);
    // The part is shown twice: the component met last gives the placement and the name.
    EXPECT_EQ(name, m_Edited->Name());
    EXPECT_EQ(matrix.GetTranslation(), tVector3d(0.25, -0.5, 1.0));
    EXPECT_EQ(IsPrimitiveTargetAvailable(Model(assembly)).p, PartOf(m_Part).p);
    EXPECT_EQ(QualifyNameForComponent(L"Plane1", name), L"Plane1@" + m_Edited->Name());
}

TEST_F(TargetLookupTest, AnAssemblyEditingItselfAndADrawingHaveNoTarget)
{
    cModelDoc* assembly = AssemblyEditingPart(stMathTransform());
    // Editing no component means the assembly edits itself, so there is no part to receive the
    // primitives.
    assembly->EditInContext(nullptr);
    std::string error;
    cModelDoc* drawing = m_App->NewDocument(kDrawingTemplate, error);
    ASSERT_NE(drawing, nullptr) << error;
    for (cModelDoc* model : {assembly, drawing})
    {
        tMatrix34d placement;
        std::wstring name;
        EXPECT_FALSE(GetPrimitiveTargetDocument(Model(model), placement, name));
        EXPECT_FALSE(IsPrimitiveTargetAvailable(Model(model)));
        EXPECT_TRUE(placement.IsIdentity(0.0));
    }
}

TEST_F(TargetLookupTest, AComponentWhoseDocumentIsNotTheTargetLeavesTheOutputsAlone)
{
    cModelDoc* assembly = AssemblyEditingPart(stMathTransform::Translation(1, 0, 0));
    cModelDoc* other = NewPart();
    tMatrix34d placement;
    std::wstring name;
    // The walk starts at the root component and meets only components of other documents, so it
    // must write neither output.
    FindComponentOfDocument(CComPtr<IComponent2>(&assembly->RootComponent()), PartOf(other), placement, name, nullptr);
    EXPECT_TRUE(placement.IsIdentity(0.0));
    EXPECT_TRUE(name.empty());
}

TEST(QualifyNameForComponentTest, AnEmptyQualifierLeavesNamesUnchangedAndAnotherJoinsWithOneAt)
{
    // The name already holds an "@" of its own, and an empty qualifier must not add a trailing
    // one.
    EXPECT_EQ(QualifyNameForComponent(L"Line1@Sketch2", L""), L"Line1@Sketch2");
    EXPECT_EQ(QualifyNameForComponent(L"Axis1", L"plate-2"), L"Axis1@plate-2");
}

TEST_F(TargetLookupTest, ComponentPathsResolveLevelByLevelIgnoringWhatFollowsAnAt)
{
    cModelDoc* assembly = AssemblyEditingPart(stMathTransform());
    std::string error;
    ASSERT_TRUE(assembly->SaveTo(PathOf("sub.sldasm"), true, error)) << error;
    cModelDoc* top = m_App->NewDocument(kAssemblyTemplate, error);
    ASSERT_NE(top, nullptr) << error;
    cComponent* sub = top->AddComponent(*assembly, stMathTransform());
    const CComPtr<IAssemblyDoc> topAssembly = CComQIPtr<IAssemblyDoc>(Model(top)).p;
    const std::wstring subName = sub->Name();
    EXPECT_EQ(FindComponentFeatureByName(topAssembly, subName).p, static_cast<IComponent2*>(sub));
    // The path is split at the slashes and each level is cut at its "@", so "@top" and "@sub" play
    // no part: the first level finds the sub-assembly, the second the edited component inside it.
    EXPECT_EQ(FindComponentFeatureByName(topAssembly, subName + L"@top/" + m_Edited->Name() + L"@sub").p,
              static_cast<IComponent2*>(m_Edited));
    // An empty path, a level naming nothing, and a feature that is no component give nothing.
    for (const std::wstring& path :
         {std::wstring(), subName + L"/nothing", subName + L"/Front Plane", subName + L"//" + m_Edited->Name()})
        EXPECT_FALSE(FindComponentFeatureByName(topAssembly, path)) << WideToUtf8(path);
}

} // namespace
