/*
 * Declares the objects behind the host's math interfaces. The utility creates points, vectors and
 * transforms; each of these holds its numbers by value, so objects share no state and change only
 * through put_ArrayData. The static ValueOf methods turn an interface pointer from the host back
 * into plain numbers for use in C++.
 */
#pragma once
// The math utility and the points, vectors and transforms it makes (imathutility.h).
#include "platform/host/core/thostobject.h"
#include "platform/host/math/imathutility.h"
#include "platform/host/math/stmathtransform.h"

class cMathTransform final : public tHostObject<IMathTransform>
{
public:
    explicit cMathTransform(const stMathTransform& value) : m_Value(value) {}
    // The reference is valid while the object lives and shows later put_ArrayData changes; copy it
    // to keep a snapshot.
    const stMathTransform& Value() const { return m_Value; }
    // The value behind a transform made here; nothing for any other object.
    static std::optional<stMathTransform> ValueOf(IDispatch* transform);

    HRESULT get_ArrayData(VARIANT* retval) override;
    HRESULT put_ArrayData(VARIANT value) override;
    HRESULT Inverse(IDispatch** retval) override;
    HRESULT Multiply(IDispatch* other, IDispatch** retval) override;

private:
    stMathTransform m_Value;
};

class cMathPoint final : public tHostObject<IMathPoint>
{
public:
    explicit cMathPoint(const std::array<double, 3>& xyz) : m_Xyz(xyz) {}
    const std::array<double, 3>& Xyz() const { return m_Xyz; }
    // No value for a null pointer, an object that is not a point, or data that is not three
    // doubles.
    static std::optional<std::array<double, 3>> ValueOf(IDispatch* point);

    HRESULT get_ArrayData(VARIANT* retval) override;
    HRESULT put_ArrayData(VARIANT value) override;
    HRESULT MultiplyTransform(IDispatch* transform, IDispatch** retval) override;

private:
    std::array<double, 3> m_Xyz;
};

// Stores the same three doubles as a point; the separate type makes MultiplyTransform leave out
// the translation.
class cMathVector final : public tHostObject<IMathVector>
{
public:
    explicit cMathVector(const std::array<double, 3>& xyz) : m_Xyz(xyz) {}

    HRESULT get_ArrayData(VARIANT* retval) override;
    HRESULT put_ArrayData(VARIANT value) override;
    HRESULT MultiplyTransform(IDispatch* transform, IDispatch** retval) override;

private:
    std::array<double, 3> m_Xyz;
};

// Keeps no state of its own, so calls do not depend on earlier ones.
class cMathUtility final : public tHostObject<IMathUtility, IArrayUtility>
{
public:
    HRESULT CreatePoint(VARIANT arrayData, IDispatch** retval) override;
    HRESULT ICreatePoint(const double* xyz, IMathPoint** retval) override;
    HRESULT CreateVector(VARIANT arrayData, IDispatch** retval) override;
    HRESULT CreateTransform(VARIANT arrayData, IDispatch** retval) override;

    HRESULT GetDoubleElement(VARIANT array, long index, double* retval) override;
};

// A new transform object (one reference, as an out parameter wants it).
IDispatch* NewMathTransform(const stMathTransform& value);
