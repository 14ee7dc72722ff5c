// The host's VARIANT arrays: what callers may pass for an array of doubles or integers, and the
// references object arrays hold and hand out.
#include "platform/host/core/thostobject.h"
#include "platform/host/core/variantarrays.h"
#include "tests/platform_host/hostarrays.h"

#include <gtest/gtest.h>

namespace
{
class cCounted final : public tHostObject<IDispatch>
{
public:
    // The references held, without changing them.
    ULONG References()
    {
        AddRef();
        return Release();
    }
};
} // namespace

TEST(VariantArrays, DoublesAreReadFromEveryFormACallerMayPass)
{
    CComVariant doubles = Owned(MakeDoubleArray({1.5, -2.0}));
    CComVariant longs = Owned(MakeLongArray({3, 4}));
    CComVariant floats = Owned(MakeFloatArray({0.5f, 8.0f}));
    // A plain VARIANT that refers to another one and owns nothing; `doubles` has to outlive it.
    VARIANT byReference;
    VariantInit(&byReference);
    byReference.vt = VT_BYREF | VT_VARIANT;
    byReference.pvarVal = &doubles;

    struct stCase
    {
        const VARIANT* value;
        std::vector<double> expected;
    };
    // The floats 0.5 and 8 are exact in binary, so they can be compared with doubles for equality.
    const stCase cases[] = {
        {&doubles, {1.5, -2.0}}, {&longs, {3, 4}}, {&floats, {0.5, 8.0}}, {&byReference, {1.5, -2.0}}};
    for (const stCase& c : cases)
    {
        std::vector<double> out;
        EXPECT_TRUE(ReadDoubleArray(*c.value, out));
        EXPECT_EQ(out, c.expected);
    }
    // The list starts with a value to show that a failed read empties it. A single double is not
    // taken for an array of one.
    std::vector<double> out = {7};
    EXPECT_FALSE(ReadDoubleArray(CComVariant(2.0), out));
    EXPECT_TRUE(out.empty());
}

TEST(VariantArrays, PackedIntegerPairsComeOutInTheirOrder)
{
    // One element carries two 32-bit integers, the first argument coming out first. With all bits
    // of -1 set, a slip in the sign handling would spoil the 7 beside it.
    stOwnedVariant packed({PackedPair(4, 3), PackedPair(-1, 7)});
    std::vector<std::int32_t> out;
    ASSERT_TRUE(ReadPackedIntegers(packed.v, out));
    EXPECT_EQ(out, (std::vector<std::int32_t>{4, 3, -1, 7}));
    // An array of longs is taken too, one integer for each element; texts are refused even when
    // they spell a number.
    CComVariant longs = Owned(MakeLongArray({5, 6}));
    ASSERT_TRUE(ReadPackedIntegers(longs, out));
    EXPECT_EQ(out, (std::vector<std::int32_t>{5, 6}));
    CComVariant texts = Owned(MakeTextArray({L"5"}));
    EXPECT_FALSE(ReadPackedIntegers(texts, out));
}

TEST(VariantArrays, ObjectArraysHoldAndHandOutReferencesOfTheirOwn)
{
    CComPtr<cCounted> object(new cCounted);
    std::vector<CComPtr<IDispatch>> read;
    {
        // The null entry must keep its place, so that positions in the list read match those in
        // the array.
        CComVariant list = Owned(MakeDispatchArray({object.p, nullptr}));
        ASSERT_TRUE(ReadDispatchArray(list, read));
    }
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].p, static_cast<IDispatch*>(object.p));
    EXPECT_EQ(read[1].p, nullptr);
    // The array is gone; what was read keeps the object alive.
    EXPECT_EQ(object->References(), 2u);

    // No objects give VT_EMPTY instead of an array of length zero. Reading that fails and clears
    // the two entries left from before.
    VARIANT empty = MakeDispatchArray({});
    EXPECT_EQ(empty.vt, VT_EMPTY);
    EXPECT_FALSE(ReadDispatchArray(empty, read));
    EXPECT_TRUE(read.empty());
}
