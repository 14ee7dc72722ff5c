#pragma once
// The host's math objects: points, vectors and transforms made by the math utility.
//
// A transform's array data is 16 doubles: 0-8 the rotation, 9-11 the translation, 12 the scale,
// 13-15 unused (0). A point p maps to p' with p'[j] = scale * sum_i p[i] * data[3 i + j] + data[9 + j],
// so the rows of the rotation block are the images of the axes.
#include "platform/com/dispatch.h"

struct IMathPoint;

struct IMathUtility : IDispatch
{
    // arrayData: a VARIANT array of 3 doubles (VT_R8); a null result for anything else.
    virtual HRESULT CreatePoint(VARIANT arrayData, IDispatch** retval) = 0;
    virtual HRESULT ICreatePoint(const double* xyz, IMathPoint** retval) = 0;
    virtual HRESULT CreateVector(VARIANT arrayData, IDispatch** retval) = 0;
    // arrayData: 16 doubles.
    virtual HRESULT CreateTransform(VARIANT arrayData, IDispatch** retval) = 0;
};
ZYLDOR_DECLARE_IID(IMathUtility, "B7216647-0649-4A33-8CDB-EC33F1138002");

// Element access to the VARIANT arrays the host hands out, answered by the math utility object
// (query it for this interface).
struct IArrayUtility : IDispatch
{
    // Element `index` of a one-dimensional array of doubles (or of values that convert to a
    // double); E_INVALIDARG with 0 for anything else or an index outside the array.
    virtual HRESULT GetDoubleElement(VARIANT array, long index, double* retval) = 0;
};
ZYLDOR_DECLARE_IID(IArrayUtility, "5C4B0E61-2F7A-4E1D-9B3C-7A18D2E6F0A4");

struct IMathPoint : IDispatch
{
    virtual HRESULT get_ArrayData(VARIANT* retval) = 0;
    virtual HRESULT put_ArrayData(VARIANT value) = 0;
    virtual HRESULT MultiplyTransform(IDispatch* transform, IDispatch** retval) = 0;
};
ZYLDOR_DECLARE_IID(IMathPoint, "D74F8CE0-2FFF-4933-AAB4-7A67862E7A75");

struct IMathVector : IDispatch
{
    virtual HRESULT get_ArrayData(VARIANT* retval) = 0;
    virtual HRESULT put_ArrayData(VARIANT value) = 0;
    // Rotation and scale only: a direction does not move.
    virtual HRESULT MultiplyTransform(IDispatch* transform, IDispatch** retval) = 0;
};
ZYLDOR_DECLARE_IID(IMathVector, "2018505D-781D-473C-898D-FC33A1B9233D");

struct IMathTransform : IDispatch
{
    virtual HRESULT get_ArrayData(VARIANT* retval) = 0;
    virtual HRESULT put_ArrayData(VARIANT value) = 0;
    // The transform that undoes this one; null when the scale is 0 or the rotation singular.
    virtual HRESULT Inverse(IDispatch** retval) = 0;
    // This transform followed by `other`.
    virtual HRESULT Multiply(IDispatch* other, IDispatch** retval) = 0;
};
ZYLDOR_DECLARE_IID(IMathTransform, "20ED3301-62E1-4F85-B6D8-8CF31960CC03");
