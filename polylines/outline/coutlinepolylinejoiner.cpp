/*
 * Joins pieces in two passes: the first pairs up end points that meet and records the partners as
 * links, the second follows those links from each polyline's last point and appends what it finds.
 * Link records run parallel to the collection, and an id of None takes a polyline out of the walk
 * because it is empty, closed or already absorbed.
 */
#include "polylines/outline/coutlinepolylinejoiner.h"

#include <algorithm>

#include "polylines/polylineoperations.h"

void cOutlinePolylineJoiner::Join(tOutlinePolylineCollection& collection, float tolerance)
{
    m_Collection = &collection;
    m_Tolerance = tolerance;
    PairEndpoints();
    for (stOutlineLink& r : m_Links)
        WalkChain(r);
    tOutlinePolylineCollection kept;
    for (const tOutlinePolyline& p : collection)
        if (p.GetCount() > 0)
            kept.Add(p);
    collection = kept;
    m_Endpoints.clear();
    m_Links.clear();
}

void cOutlinePolylineJoiner::PairEndpoints()
{
    tOutlinePolylineCollection& c = *m_Collection;
    const double limit = double(m_Tolerance) * double(m_Tolerance);
    m_Links.assign(c.GetSize(), stOutlineLink{});
    for (std::uint32_t i = 0; i < c.GetSize(); ++i)
    {
        const tOutlinePolyline& p = c[i];
        if (p.GetCount() == 0)
            continue;
        const tVector3d first(p.vertices.front().GetPosition()), last(p.vertices.back().GetPosition());
        if ((last - first).LengthSquared() > limit)
            m_Links[i].id = i;
    }
    m_Endpoints.clear();
    for (std::uint32_t i = 0; i < c.GetSize(); ++i)
    {
        if (m_Links[i].id == None)
            continue;
        // The first point is entered before the last, which settles who pairs with whom when
        // several ends share a place.
        for (std::uint8_t f : {std::uint8_t(1), std::uint8_t(0)})
        {
            const auto& v = f ? c[i].vertices.front() : c[i].vertices.back();
            const tOutlineEndpoint key{v.x, v.y, v.z, i, f, m_Tolerance};
            std::uint32_t& link = f ? m_Links[i].firstLink : m_Links[i].lastLink;
            std::uint8_t& partnerIsFirst = f ? m_Links[i].firstPartnerIsFirst : m_Links[i].lastPartnerIsFirst;
            const auto found = m_Endpoints.find(key);
            if (found == m_Endpoints.end())
            {
                m_Endpoints.insert(key);
                link = None;
            }
            else if (found->polyline == None)
            {
                // An earlier pair has used up this place, so the end waits here anew. Of four ends
                // meeting at one point, the first two pair up, then the last two.
                link = None;
                found->polyline = i;
                found->firstPoint = f;
            }
            else
            {
                stOutlineLink& other = m_Links[found->polyline];
                (found->firstPoint ? other.firstLink : other.lastLink) = i;
                (found->firstPoint ? other.firstPartnerIsFirst : other.lastPartnerIsFirst) = f;
                link = found->polyline;
                partnerIsFirst = found->firstPoint;
                // Only the mutable fields change, and the ordering does not read them, so the set
                // stays sorted.
                found->polyline = None;
            }
        }
    }
}

void cOutlinePolylineJoiner::WalkChain(stOutlineLink& r)
{
    if (r.id == None)
        return;
    // The pairing compares per axis, the closed test by distance. With tolerance 0.1, ends
    // differing by (0.09, 0.09, 0) are about 0.127 apart, so the polyline counts as open yet pairs
    // with itself; it is left alone here.
    if (r.lastLink == r.id)
    {
        r.id = None;
        return;
    }
    tOutlinePolylineCollection& c = *m_Collection;
    while (r.lastLink != None)
    {
        const std::uint32_t j = r.lastLink;
        tOutlinePolyline& q = c[j];
        stOutlineLink& s = m_Links[j];
        if (!r.lastPartnerIsFirst)
            std::reverse(q.vertices.begin(), q.vertices.end());
        tOutlinePolyline& p = c[r.id];
        // Starts at 1 because q's first point matches p's last within the tolerance; p's own point
        // is kept.
        for (std::size_t k = 1; k < q.vertices.size(); ++k)
            p.AddVertex(q.vertices[k]);
        ClearFramePolyline(q);
        if (r.lastPartnerIsFirst)
        {
            r.lastLink = s.lastLink;
            r.lastPartnerIsFirst = s.lastPartnerIsFirst;
        }
        else
        {
            // After the reversal the free end is q's original first point, so the chain goes on
            // through that link.
            r.lastLink = s.firstLink;
            r.lastPartnerIsFirst = s.firstPartnerIsFirst;
        }
        s.id = None;
        // The chain has come back to its own start; going on would append the polyline to itself.
        if (r.lastLink == r.id)
        {
            r.id = None;
            return;
        }
    }
}
