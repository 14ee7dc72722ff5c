/*
 * Exercises strings, variants and arrays of the automation kind, above all who owns what they
 * hold. Ownership of interfaces is measured with a counting object that starts at one reference
 * and must be back at one when the containers are gone; strings are checked through separate
 * copies. The remaining tests cover conversions between variant types, and the bounds, locking and
 * raw bytes of arrays.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// An interface object that only counts its references.
class cCounted final : public IUnknown
{
public:
    // Answers any interface id with itself and adds the reference that the caller must release.
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    // Never deletes, because the tests keep the object on the stack.
    ULONG Release() override { return --references; }
    // The one reference at the start stands for the test's own hold on the object.
    ULONG references = 1;
};

TEST(BstrTest, CountsWholeCharactersAndBridgesToUtf16)
{
    BSTR text = SysAllocString(L"Gr\u00FC\u00DFe \U0001F600");
    // Four letters, e.g. G and r, then e, a space and the emoji: seven in all, since one wchar_t
    // holds the whole emoji here.
    EXPECT_EQ(SysStringLen(text), 7u);
    EXPECT_EQ(SysStringByteLen(text), 7u * sizeof(wchar_t));
    const std::u16string units = BstrToUtf16(text);
    EXPECT_EQ(units.size(), 8u); // the emoji is a surrogate pair
    BSTR back = SysAllocStringFromUtf16(units.data(), static_cast<UINT>(units.size()));
    EXPECT_EQ(std::wstring(back), std::wstring(text));
    SysFreeString(back);
    SysFreeString(text);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    // The length is passed along, so the zero in the middle counts as a character and does not end
    // the string.
    BSTR embedded = SysAllocStringLen(L"a\0b", 3);
    EXPECT_EQ(SysStringLen(embedded), 3u);
    // The address is passed because reallocation may replace the pointer; the old one must not be
    // used afterwards.
    EXPECT_TRUE(SysReAllocString(&embedded, L"xyz!"));
    EXPECT_EQ(std::wstring(embedded), L"xyz!");
    SysFreeString(embedded);
}

TEST(VariantTest, CopyAndClearOwnWhatTheyHold)
{
    cCounted object;
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_UNKNOWN;
    a.punkVal = &object;
    // Storing the pointer in the variant adds no reference, so the one that VariantClear(&a) gives
    // back is taken by hand: 1 becomes 2, and the copy makes it 3.
    object.AddRef();
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_EQ(object.references, 3u);
    VariantClear(&a);
    VariantClear(&b);
    EXPECT_EQ(object.references, 1u);
    EXPECT_EQ(b.vt, VT_EMPTY);

    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(L"path");
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    // Different pointers mean two separate strings, so clearing both variants frees each one once.
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_EQ(std::wstring(b.bstrVal), L"path");
    VariantClear(&a);
    VariantClear(&b);
}

TEST(VariantTest, ChangeTypeConvertsAsAutomationDoes)
{
    struct stCase
    {
        VARIANT from;
        VARTYPE to;
        HRESULT hr;
        // Not looked at when hr is a failure.
        double expected;
    };
    auto make = [](VARTYPE vt, double value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = vt;
        if (vt == VT_I2)
            v.iVal = static_cast<SHORT>(value);
        else if (vt == VT_I4)
            v.lVal = static_cast<LONG>(value);
        else if (vt == VT_R8)
            v.dblVal = value;
        else if (vt == VT_BOOL)
            v.boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return v;
    };
    // Automation's true is -1, not 1, which is why the boolean rows expect -1. 70000 is above the
    // 32767 that VT_I2 can hold.
    const stCase cases[] = {
        {make(VT_I4, 7), VT_R8, S_OK, 7},    {make(VT_R8, 2.5), VT_I4, S_OK, 2}, // half to even
        {make(VT_R8, 3.5), VT_I4, S_OK, 4},  {make(VT_R8, 70000), VT_I2, DISP_E_OVERFLOW, 0},
        {make(VT_BOOL, 1), VT_I4, S_OK, -1}, {make(VT_I2, -1), VT_BOOL, S_OK, -1},
        {make(VT_EMPTY, 0), VT_I4, S_OK, 0}, {make(VT_R8, 1e300), VT_R4, DISP_E_OVERFLOW, 0},
    };
    for (const stCase& c : cases)
    {
        VARIANT out;
        VariantInit(&out);
        EXPECT_EQ(VariantChangeType(&out, &c.from, 0, c.to), c.hr) << "from " << c.from.vt << " to " << c.to;
        if (SUCCEEDED(c.hr))
        {
            EXPECT_EQ(out.vt, c.to);
            // For a VT_BOOL result iVal reads the same 16 bits of the union as boolVal. The VT_I2
            // and VT_R4 rows expect failure and do not get here.
            const double got = c.to == VT_R8 ? out.dblVal : c.to == VT_I4 ? out.lVal : out.iVal;
            EXPECT_EQ(got, c.expected);
        }
    }
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    // Blanks around the number are accepted.
    text.bstrVal = SysAllocString(L" 42 ");
    VARIANT number;
    VariantInit(&number);
    ASSERT_EQ(VariantChangeType(&number, &text, 0, VT_I4), S_OK);
    EXPECT_EQ(number.lVal, 42);
    SysReAllocString(&text.bstrVal, L"forty-two");
    EXPECT_EQ(VariantChangeType(&number, &text, 0, VT_I4), DISP_E_TYPEMISMATCH);
    VariantClear(&text);
}

TEST(SafeArrayTest, PackedIntegerPairsKeepTheirBytes)
{
    // The host's packed properties: two 32-bit integers in one double, the first in the low half.
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 4);
    ASSERT_NE(array, nullptr);
    const std::int32_t pair[2] = {2, 3};
    double packed = 0;
    // Copying bytes keeps both integers as they are; an assignment would convert a value instead.
    std::memcpy(&packed, pair, sizeof(packed));
    LONG index = 1;
    ASSERT_EQ(SafeArrayPutElement(array, &index, &packed), S_OK);

    double* data = nullptr;
    // Access locks the array, so the destroy below is refused and the array stays usable until the
    // matching unaccess.
    ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)), S_OK);
    const unsigned char expected[8] = {0x02, 0, 0, 0, 0x03, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&data[1], expected, 8), 0);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnaccessData(array), S_OK);

    double back = 0;
    ASSERT_EQ(SafeArrayGetElement(array, &index, &back), S_OK);
    std::int32_t unpacked[2] = {};
    std::memcpy(unpacked, &back, sizeof(back));
    EXPECT_EQ(unpacked[0], 2);
    EXPECT_EQ(unpacked[1], 3);

    LONG lower = -1, upper = -1;
    EXPECT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 3);
    // Dimensions count from 1, and this array has only one.
    EXPECT_EQ(SafeArrayGetUBound(array, 2, &upper), DISP_E_BADINDEX);
    for (LONG bad : {-1, 4})
        EXPECT_EQ(SafeArrayGetElement(array, &bad, &back), DISP_E_BADINDEX);
    VARTYPE vt = 0;
    EXPECT_EQ(SafeArrayGetVartype(array, &vt), S_OK);
    EXPECT_EQ(vt, VT_R8);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArrayTest, OwnsStringsAndInterfaces)
{
    cCounted object;
    SAFEARRAY* objects = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
    LONG index = 0;
    // Interfaces and strings are passed as the pointer itself, whereas the doubles above went in
    // by address. The array adds its own reference.
    ASSERT_EQ(SafeArrayPutElement(objects, &index, &object), S_OK);
    EXPECT_EQ(object.references, 2u);
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(objects, &copy), S_OK);
    EXPECT_EQ(object.references, 3u);
    VARIANT holder;
    VariantInit(&holder);
    // The variant takes over the copied array, so clearing it destroys the copy and drops the
    // count from 3 to 2; destroying the original leaves 1.
    holder.vt = VT_ARRAY | VT_DISPATCH;
    holder.parray = copy;
    VariantClear(&holder);
    SafeArrayDestroy(objects);
    EXPECT_EQ(object.references, 1u);

    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 1);
    BSTR name = SysAllocString(L"zdID");
    ASSERT_EQ(SafeArrayPutElement(names, &index, name), S_OK);
    SysFreeString(name); // the array keeps its own copy
    BSTR read = nullptr;
    // The caller gets a string of its own and must free it.
    ASSERT_EQ(SafeArrayGetElement(names, &index, &read), S_OK);
    EXPECT_EQ(std::wstring(read), L"zdID");
    SysFreeString(read);
    SafeArrayDestroy(names);

    // Arrays of more than one dimension are refused with a null result.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_R8, 2, bounds), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_VOID, 0, 2), nullptr);
}

} // namespace
