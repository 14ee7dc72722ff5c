#pragma once
// Joins outline pieces whose end points meet within a tolerance (per axis, not a distance). A
// chain grows only forward, through the last point of the polyline whose walk runs, so that
// polyline keeps its first point, orientation and frame; pieces it absorbs are reversed when they
// meet it with their last point. End points pair two at a time in arrival order (collection
// order, first point before last); a polyline whose own ends lie within the tolerance is closed
// and never joined. Emptied polylines are removed at the end; the others keep their order.

#include <cstdint>
#include <set>
#include <vector>

#include "polylines/outline/outlineclipping.h"

class cOutlinePolylineJoiner
{
public:
    static constexpr std::uint32_t None = 0xFFFFFFFFu;

    struct tOutlineEndpoint
    {
        float x, y, z;
        mutable std::uint32_t polyline;
        mutable std::uint8_t firstPoint;
        float tolerance;
    };
    // Coordinates more than the tolerance apart decide, x before y before z.
    struct tEndpointOrder
    {
        bool operator()(const tOutlineEndpoint& a, const tOutlineEndpoint& b) const
        {
            const float t = a.tolerance;
            if (b.x - t > a.x)
                return true;
            if (a.x > b.x + t)
                return false;
            if (b.y - t > a.y)
                return true;
            if (a.y > b.y + t)
                return false;
            return b.z - t > a.z;
        }
    };
    struct stOutlineLink
    {
        std::uint32_t id = None;
        std::uint32_t firstLink = None;
        std::uint32_t lastLink = None;
        std::uint8_t firstPartnerIsFirst = 0;
        std::uint8_t lastPartnerIsFirst = 0;
    };

    void Join(tOutlinePolylineCollection& collection, float tolerance);

private:
    void PairEndpoints();
    void WalkChain(stOutlineLink& r);

    float m_Tolerance = 0.0f;
    tOutlinePolylineCollection* m_Collection = nullptr;
    std::set<tOutlineEndpoint, tEndpointOrder> m_Endpoints;
    std::vector<stOutlineLink> m_Links;
};
