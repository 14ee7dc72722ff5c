#pragma once
// Host arrays built the way the add-in builds them: packed integer pairs, knots and control
// points in VARIANTs of doubles, and the counted pointers the modeller answers.
#include "platform/atl/atlbase.h"
#include "platform/host/core/variantarrays.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

inline double PackedPair(std::int32_t first, std::int32_t second)
{
    const std::int32_t pair[2] = {first, second};
    double packed;
    std::memcpy(&packed, pair, sizeof packed);
    return packed;
}

// A VARIANT that clears itself.
struct stOwnedVariant
{
    VARIANT v;
    stOwnedVariant() { VariantInit(&v); }
    explicit stOwnedVariant(const VARIANT& from) : v(from) {}
    explicit stOwnedVariant(const std::vector<double>& values) : v(MakeDoubleArray(values)) {}
    stOwnedVariant(std::initializer_list<double> values) : stOwnedVariant(std::vector<double>(values)) {}
    ~stOwnedVariant() { VariantClear(&v); }
    stOwnedVariant(const stOwnedVariant&) = delete;
    stOwnedVariant& operator=(const stOwnedVariant&) = delete;
    std::vector<double> Doubles() const
    {
        std::vector<double> out;
        ReadDoubleArray(v, out);
        return out;
    }
};

// A tensor-product patch as the add-in holds it: points (u, v) at index v * nU + u.
struct stPatch
{
    int nU, nV;
    std::vector<double> uKnots, vKnots;
    std::vector<double> points; // x, y, z per point

    int UOrder() const { return int(uKnots.size()) - nU; }
    int VOrder() const { return int(vKnots.size()) - nV; }
    std::vector<double> Properties() const
    {
        return {PackedPair(UOrder(), VOrder()), PackedPair(nV, nU), PackedPair(0, 0), PackedPair(3, 0)};
    }
};

template <typename Interface>
CComPtr<Interface> Query(IUnknown* object)
{
    CComPtr<Interface> out;
    if (object)
        object->QueryInterface(&out);
    return out;
}

// The elements of a VT_ARRAY | VT_DISPATCH answer, queried for Interface.
template <typename Interface>
std::vector<CComPtr<Interface>> Elements(const VARIANT& list)
{
    std::vector<CComPtr<IDispatch>> objects;
    ReadDispatchArray(list, objects);
    std::vector<CComPtr<Interface>> out;
    for (IDispatch* d : objects)
        out.push_back(Query<Interface>(d));
    return out;
}
