/*
 * Implements one-dimensional arrays whose elements may own strings, interfaces or variants.
 * SafeArrayCreate allocates a block holding the element type beside the SAFEARRAY, and callers get
 * a pointer to the inner array; Block steps back from it to find the type. That type decides how
 * CopyElement duplicates a value and ReleaseElement disposes of it, and element access, copying
 * and destruction all go through these two. A lock count keeps SafeArrayDestroy from freeing data
 * that is in use.
 */
#include "platform/com/safearray.h"

#include "platform/com/variant.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{

// Recorded in fFeatures by SafeArrayCreate; copying and releasing here go by the block's vt
// instead.
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

// The array and its element type in one block, so SafeArrayGetVartype can answer.
struct stArrayBlock
{
    VARTYPE vt;
    SAFEARRAY array;
};

// Valid only for arrays made by SafeArrayCreate, since any other SAFEARRAY has no type stored in
// front of it.
stArrayBlock* Block(SAFEARRAY* array)
{
    return reinterpret_cast<stArrayBlock*>(reinterpret_cast<char*>(array) - offsetof(stArrayBlock, array));
}

// Returns 0 for an unsupported type, which SafeArrayCreate refuses.
ULONG ElementSize(VARTYPE vt)
{
    switch (vt)
    {
    case VT_I2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_R4:
        return 4;
    case VT_R8:
        return 8;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return sizeof(void*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

// Does no checking, so call InBounds first. With lower bound 5 and 4-byte elements, index 7 is at
// byte (7 - 5) * 4 = 8.
void* Element(SAFEARRAY* array, LONG index)
{
    return static_cast<char*>(array->pvData) + std::size_t(index - array->rgsabound[0].lLbound) * array->cbElements;
}

bool InBounds(SAFEARRAY* array, const LONG* indices)
{
    if (!indices)
        return false;
    // Computed in 64 bits because index 2147483647 with lower bound -1 would overflow 32.
    const long long offset = static_cast<long long>(*indices) - array->rgsabound[0].lLbound;
    return offset >= 0 && offset < static_cast<long long>(array->rgsabound[0].cElements);
}

// Leaves the slot's bytes as they are for strings and interfaces, so the caller must overwrite or
// free the slot afterwards. Plain numbers need nothing.
void ReleaseElement(VARTYPE vt, void* element)
{
    if (vt == VT_BSTR)
        SysFreeString(*static_cast<BSTR*>(element));
    else if ((vt == VT_DISPATCH || vt == VT_UNKNOWN) && *static_cast<IUnknown**>(element))
        (*static_cast<IUnknown**>(element))->Release();
    else if (vt == VT_VARIANT)
        VariantClear(static_cast<VARIANT*>(element));
}

// Copies one element in as a new owned value.
HRESULT CopyElement(VARTYPE vt, void* to, const void* from, ULONG size)
{
    // Whatever the target held is overwritten without being released, so it must own nothing. A
    // null string stays null and is not an error.
    if (vt == VT_BSTR)
    {
        BSTR text = *static_cast<const BSTR*>(from);
        BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
        if (text && !copy)
            return E_OUTOFMEMORY;
        *static_cast<BSTR*>(to) = copy;
        return S_OK;
    }
    if (vt == VT_VARIANT)
    {
        VariantInit(static_cast<VARIANT*>(to));
        return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
    }
    std::memcpy(to, from, size);
    // Interfaces are shared, not duplicated: the copied pointer gets its own reference.
    if ((vt == VT_DISPATCH || vt == VT_UNKNOWN) && *static_cast<IUnknown* const*>(from))
        (*static_cast<IUnknown* const*>(from))->AddRef();
    return S_OK;
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* bounds)
{
    const ULONG size = ElementSize(vt);
    // Keeps the data size within 0x7FFFFFFF bytes; with 8-byte elements the limit is 268435455
    // elements.
    if (cDims != 1 || !bounds || size == 0 || bounds->cElements > (0x7FFFFFFFu / size))
        return nullptr;
    auto* block = new (std::nothrow) stArrayBlock{};
    if (!block)
        return nullptr;
    SAFEARRAY& array = block->array;
    array.cDims = 1;
    array.cbElements = size;
    array.rgsabound[0] = *bounds;
    array.fFeatures = vt == VT_BSTR       ? FADF_BSTR
                      : vt == VT_UNKNOWN  ? FADF_UNKNOWN
                      : vt == VT_DISPATCH ? FADF_DISPATCH
                      : vt == VT_VARIANT  ? FADF_VARIANT
                                          : 0;
    block->vt = vt;
    // Zeroed memory makes each new element a null pointer, a zero or an empty variant, so it can
    // be released before it was ever set. Asking for at least one element keeps a null result
    // meaning failure, even for an empty array.
    array.pvData = std::calloc(bounds->cElements ? bounds->cElements : 1, size);
    if (!array.pvData)
    {
        delete block;
        return nullptr;
    }
    return &array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements)
{
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    // A locked array is left untouched, so the caller still owns it and can retry after unlocking.
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    // The elements go first, then their storage, and last the block, which contains the array
    // header itself.
    const VARTYPE vt = Block(array)->vt;
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
        ReleaseElement(vt, static_cast<char*>(array->pvData) + std::size_t(i) * array->cbElements);
    std::free(array->pvData);
    delete Block(array);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks == 0xFFFF)
        return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    // Refusing an unmatched unlock keeps the unsigned count from wrapping below zero.
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data)
        return E_INVALIDARG;
    // The lock stays held on success, so each successful call needs a SafeArrayUnaccessData before
    // the array can be destroyed.
    const HRESULT hr = SafeArrayLock(array);
    *data = SUCCEEDED(hr) ? array->pvData : nullptr;
    return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }
UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (!array || !vt)
        return E_INVALIDARG;
    *vt = Block(array)->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT nDim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (nDim != 1)
        return DISP_E_BADINDEX;
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT nDim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    // Dimensions are numbered from 1.
    if (nDim != 1)
        return DISP_E_BADINDEX;
    *bound = static_cast<LONG>(static_cast<long long>(array->rgsabound[0].lLbound) + array->rgsabound[0].cElements - 1);
    return S_OK;
}

// The caller owns the value it receives and must free, release or clear it. Earlier contents of
// value are overwritten, not released.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (!array || !value)
        return E_INVALIDARG;
    if (!InBounds(array, indices))
        return DISP_E_BADINDEX;
    return CopyElement(Block(array)->vt, value, Element(array, *indices), array->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (!array)
        return E_INVALIDARG;
    if (!InBounds(array, indices))
        return DISP_E_BADINDEX;
    const VARTYPE vt = Block(array)->vt;
    const bool byPointer = vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN;
    // Strings and interfaces are passed as the value itself, the others by address.
    alignas(VARIANT) unsigned char incoming[sizeof(VARIANT)] = {};
    // Either way incoming ends up holding the element's raw bytes, as a slot would. A null pointer
    // is a valid string or interface element, but not a valid address for the other types.
    if (byPointer)
        std::memcpy(incoming, &value, sizeof(void*));
    else if (!value)
        return E_INVALIDARG;
    else
        std::memcpy(incoming, value, array->cbElements);
    void* slot = Element(array, *indices);
    alignas(VARIANT) unsigned char copy[sizeof(VARIANT)] = {};
    // The copy is made before the old element is released, so a failure leaves the slot unchanged
    // and storing a slot's own value back works.
    const HRESULT hr = CopyElement(vt, copy, incoming, array->cbElements);
    if (FAILED(hr))
        return hr;
    ReleaseElement(vt, slot);
    // Moves ownership of the copy into the slot, which is why the local buffer is not released.
    std::memcpy(slot, copy, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy)
{
    if (!array || !copy)
        return E_INVALIDARG;
    *copy = SafeArrayCreate(Block(array)->vt, 1, array->rgsabound);
    if (!*copy)
        return E_OUTOFMEMORY;
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
    {
        const std::size_t at = std::size_t(i) * array->cbElements;
        const HRESULT hr = CopyElement(Block(array)->vt, static_cast<char*>((*copy)->pvData) + at,
                                       static_cast<char*>(array->pvData) + at, array->cbElements);
        if (FAILED(hr))
        {
            // Elements not reached yet are still zero from SafeArrayCreate, so destroying a
            // half-filled copy releases only what was copied.
            SafeArrayDestroy(*copy);
            *copy = nullptr;
            return hr;
        }
    }
    return S_OK;
}
