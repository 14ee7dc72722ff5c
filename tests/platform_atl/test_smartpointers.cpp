/*
 * Checks who owns references and strings in the smart pointers and value wrappers. cShape exposes
 * its count, so copies, moves and queries can be followed as numbers, and a final count of 1 shows
 * that takes and releases balance.
 */
#include "platform/atl/atlbase.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct IShape : IUnknown
{
};
ZYLDOR_DECLARE_IID(IShape, "1E6F3B2A-90C4-4D7E-8A15-3C9B2F4E6D01");
struct IOther : IUnknown
{
};
ZYLDOR_DECLARE_IID(IOther, "1E6F3B2A-90C4-4D7E-8A15-3C9B2F4E6D02");

// Lives on the stack, so Release only counts down. The initial 1 stands for the test's own
// reference.
class cShape final : public IShape
{
public:
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (riid != IID_IUnknown && riid != IID_IShape)
            return *out = nullptr, E_NOINTERFACE;
        *out = static_cast<IShape*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    ULONG references = 1;
};

TEST(SmartPointerTest, ReleasesOnEveryPath)
{
    cShape shape;
    {
        CComPtr<IShape> a(&shape);
        CComPtr<IShape> b = a;
        // The test's own reference, a and b.
        EXPECT_EQ(shape.references, 3u);
        b = nullptr;
        EXPECT_EQ(shape.references, 2u);
        CComPtr<IShape> c(std::move(a));
        EXPECT_EQ(shape.references, 2u);
        EXPECT_FALSE(a);
        IShape* copy = nullptr;
        EXPECT_EQ(c.CopyTo(&copy), S_OK);
        // CopyTo gave copy a reference that no smart pointer will return.
        copy->Release();
        CComQIPtr<IShape> queried(static_cast<IUnknown*>(c));
        // The test's own, c and queried; a is empty since the move.
        EXPECT_EQ(shape.references, 3u);
        CComQIPtr<IOther> other(static_cast<IUnknown*>(c));
        EXPECT_FALSE(other);
        EXPECT_TRUE(c.IsEqualObject(queried));
    }
    EXPECT_EQ(shape.references, 1u);
}

TEST(SmartPointerTest, TextAndValueWrappers)
{
    CComBSTR text(L"Mesh");
    EXPECT_EQ(text.Length(), 4u);
    EXPECT_EQ(text.Append(L" Tools"), S_OK);
    EXPECT_TRUE(text == L"Mesh Tools");
    CComBSTR copy = text;
    // Different buffers, because each wrapper frees its own.
    EXPECT_NE(copy.m_str, text.m_str);
    // Ownership passes to the caller, who has to free the string.
    BSTR detached = copy.Detach();
    EXPECT_FALSE(copy);
    SysFreeString(detached);

    CComVariant flag(true);
    EXPECT_EQ(flag.vt, VT_BOOL);
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
    CComVariant name(L"zdID");
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(name.Detach(&out), S_OK);
    EXPECT_EQ(name.vt, VT_EMPTY);
    EXPECT_EQ(std::wstring(out.bstrVal), L"zdID");
    VariantClear(&out);
    CComVariant number(3);
    ASSERT_EQ(number.ChangeType(VT_R8), S_OK);
    EXPECT_EQ(number.dblVal, 3.0);
}

} // namespace
