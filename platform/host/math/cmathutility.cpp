/*
 * Implements the host's points, vectors and transforms and the utility that creates them. Values
 * cross the interface as VARIANT arrays, 3 doubles for a point or vector and 16 for a transform,
 * and are checked for that length on the way in. Operations leave their operands alone and hand
 * out a new object through Make, or a null result with E_INVALIDARG through NullResult. Transform
 * arguments are read back through their interface by ValueOf.
 */
#include "platform/host/math/cmathutility.h"

#include "platform/host/core/variantarrays.h"

namespace
{

// The target is written only after the length check, so a failed put_ArrayData keeps the old
// coordinates.
bool ReadTriple(const VARIANT& value, std::array<double, 3>& xyz)
{
    std::vector<double> values;
    if (!ReadDoubleArray(value, values) || values.size() != 3)
        return false;
    xyz = {values[0], values[1], values[2]};
    return true;
}

// AddRef gives the caller its one reference, which the caller must release.
template <typename Object, typename Value>
HRESULT Make(const Value& value, IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = new Object(value);
    (*retval)->AddRef();
    return S_OK;
}

HRESULT NullResult(IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    return E_INVALIDARG;
}

} // namespace

// The result of Make can be ignored, since its one failure is a null out pointer and &out is never
// null.
IDispatch* NewMathTransform(const stMathTransform& value)
{
    IDispatch* out = nullptr;
    Make<cMathTransform>(value, &out);
    return out;
}

// Reads through the interface instead of casting, so an object qualifies by answering
// IMathTransform with 16 doubles. A null pointer gives no value.
std::optional<stMathTransform> cMathTransform::ValueOf(IDispatch* transform)
{
    CComQIPtr<IMathTransform> queried(transform);
    if (!queried)
        return std::nullopt;
    CComVariant data;
    std::vector<double> values;
    if (FAILED(queried->get_ArrayData(&data)) || !ReadDoubleArray(data, values) || values.size() != 16)
        return std::nullopt;
    stMathTransform value;
    std::copy(values.begin(), values.end(), value.data.begin());
    return value;
}

HRESULT cMathTransform::get_ArrayData(VARIANT* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeDoubleArray({m_Value.data.begin(), m_Value.data.end()});
    return S_OK;
}

// Replaces all 16 numbers or none. Only the count is tested, so a singular rotation is accepted
// here and shows up when Inverse is called.
HRESULT cMathTransform::put_ArrayData(VARIANT value)
{
    std::vector<double> values;
    if (!ReadDoubleArray(value, values) || values.size() != 16)
        return E_INVALIDARG;
    std::copy(values.begin(), values.end(), m_Value.data.begin());
    return S_OK;
}

// A transform that cannot be undone gives a null result and E_INVALIDARG, not an identity.
HRESULT cMathTransform::Inverse(IDispatch** retval)
{
    const std::optional<stMathTransform> inverse = m_Value.Inverse();
    return inverse ? Make<cMathTransform>(*inverse, retval) : NullResult(retval);
}

// The order matters: a move by 1 along x followed by a scale of 2 takes the origin to x = 2, while
// the scale followed by the move takes it to x = 1.
HRESULT cMathTransform::Multiply(IDispatch* other, IDispatch** retval)
{
    const std::optional<stMathTransform> next = ValueOf(other);
    return next ? Make<cMathTransform>(m_Value.Then(*next), retval) : NullResult(retval);
}

std::optional<std::array<double, 3>> cMathPoint::ValueOf(IDispatch* point)
{
    CComQIPtr<IMathPoint> queried(point);
    CComVariant data;
    std::array<double, 3> xyz{};
    if (!queried || FAILED(queried->get_ArrayData(&data)) || !ReadTriple(data, xyz))
        return std::nullopt;
    return xyz;
}

HRESULT cMathPoint::get_ArrayData(VARIANT* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeDoubleArray({m_Xyz.begin(), m_Xyz.end()});
    return S_OK;
}

HRESULT cMathPoint::put_ArrayData(VARIANT value) { return ReadTriple(value, m_Xyz) ? S_OK : E_INVALIDARG; }

// The moved point is a new object; this one keeps its coordinates.
HRESULT cMathPoint::MultiplyTransform(IDispatch* transform, IDispatch** retval)
{
    const std::optional<stMathTransform> t = cMathTransform::ValueOf(transform);
    return t ? Make<cMathPoint>(t->ApplyToPoint(m_Xyz), retval) : NullResult(retval);
}

HRESULT cMathVector::get_ArrayData(VARIANT* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeDoubleArray({m_Xyz.begin(), m_Xyz.end()});
    return S_OK;
}

HRESULT cMathVector::put_ArrayData(VARIANT value) { return ReadTriple(value, m_Xyz) ? S_OK : E_INVALIDARG; }

// Uses ApplyToVector, unlike the point, so the translation in data 9-11 has no effect on the
// result.
HRESULT cMathVector::MultiplyTransform(IDispatch* transform, IDispatch** retval)
{
    const std::optional<stMathTransform> t = cMathTransform::ValueOf(transform);
    return t ? Make<cMathVector>(t->ApplyToVector(m_Xyz), retval) : NullResult(retval);
}

HRESULT cMathUtility::CreatePoint(VARIANT arrayData, IDispatch** retval)
{
    std::array<double, 3> xyz{};
    return ReadTriple(arrayData, xyz) ? Make<cMathPoint>(xyz, retval) : NullResult(retval);
}

// The pointer must lead to three readable doubles, as no length comes with it. The result is
// cleared before xyz is tested, so a null input still leaves a null result.
HRESULT cMathUtility::ICreatePoint(const double* xyz, IMathPoint** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    if (!xyz)
        return E_POINTER;
    *retval = new cMathPoint({xyz[0], xyz[1], xyz[2]});
    (*retval)->AddRef();
    return S_OK;
}

HRESULT cMathUtility::CreateVector(VARIANT arrayData, IDispatch** retval)
{
    std::array<double, 3> xyz{};
    return ReadTriple(arrayData, xyz) ? Make<cMathVector>(xyz, retval) : NullResult(retval);
}

// The 16 numbers are stored in the given order, without normalising the rotation block.
HRESULT cMathUtility::CreateTransform(VARIANT arrayData, IDispatch** retval)
{
    std::vector<double> values;
    if (!ReadDoubleArray(arrayData, values) || values.size() != 16)
        return NullResult(retval);
    stMathTransform value;
    std::copy(values.begin(), values.end(), value.data.begin());
    return Make<cMathTransform>(value, retval);
}

// The index counts from 0, so an array of 3 accepts 0 to 2. The whole array is converted on each
// call, which makes a loop over a large array costly.
HRESULT cMathUtility::GetDoubleElement(VARIANT array, long index, double* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = 0.0;
    std::vector<double> values;
    // The test for a negative index must come before the cast, which would turn -1 into a huge
    // unsigned number.
    if (!ReadDoubleArray(array, values) || index < 0 || static_cast<std::size_t>(index) >= values.size())
        return E_INVALIDARG;
    *retval = values[static_cast<std::size_t>(index)];
    return S_OK;
}
