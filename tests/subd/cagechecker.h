/*
 * Walks the edge, face and vertex lists in turn, then the twins if asked, and gathers one line of
 * text per broken rule, leaving the surface unchanged. Links stored at both ends are followed from
 * both sides, because a walk from one side cannot see a link that only the other side still holds.
 * In the first three passes an element is looked up in its list before anything is read through
 * its pointer, so a stale link is reported instead of followed. Elements are named by address,
 * which identifies them only within one run.
 */
#pragma once
// Checks the cage invariants on a SubD surface and reports every violation as a line of text
// (empty when the cage is sound): edges with two different listed end vertices that list them
// exactly once, at most one edge per vertex pair, faces over four different corners, at most two faces per edge with consistent slot links, closed
// face loops whose reversed flags match the edge directions, vertex edge lists that name only
// listed edges ending at the vertex, and twin links that are mutual and point into the lists.

#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "subd/model/stcsubdsurface.h"

struct stCageCheckOptions
{
    // Report edges without faces and vertices without edges (allowed between steps).
    bool orphansAreErrors = true;
    // False skips the last pass, so twin links are not looked at.
    bool checkTwins = true;
};

// The defaults are the strictest setting. A violation does not end the check; at most the
// remaining tests of that one element are skipped.
inline std::string CheckCage(const ST_CSubDSurface& s, const stCageCheckOptions& options = {})
{
    std::ostringstream out;
    const auto& vertices = s.GetVertices();
    const auto& edges = s.GetEdges();
    const auto& faces = s.GetFaces();
    // Restarted for each list: the elements met by iterating are compared with the list's own
    // GetCount, which exposes a counter that has drifted from the links.
    std::uint32_t count = 0;
    std::set<std::pair<const cSubDVertex*, const cSubDVertex*>> pairs;
    for (const cSubDEdge& e : edges)
    {
        ++count;
        const cSubDVertex* a = e.m_vertex[0];
        const cSubDVertex* b = e.m_vertex[1];
        // The tests run left to right, so the vertices' edge lists below are read only for
        // vertices known to be listed.
        if (!a || !b || !vertices.Contains(a) || !vertices.Contains(b))
        {
            out << "edge " << &e << ": end vertex missing or not listed\n";
            continue;
        }
        // Left here because the loop over {a, b} would visit the one vertex twice and repeat its
        // message.
        if (a == b)
        {
            out << "edge " << &e << ": both ends on one vertex\n";
            continue;
        }
        for (const cSubDVertex* v : {a, b})
        {
            int listed = 0;
            // Counts instead of stopping at the first match, so a missing entry (0) and a doubled
            // one (2) both show up.
            for (const cSubDEdge* ve : v->m_edges)
                listed += ve == &e ? 1 : 0;
            if (listed != 1)
                out << "edge " << &e << ": listed " << listed << " times by vertex " << v << "\n";
        }
        // The lower address goes first, so edges a-b and b-a give the same key and the second
        // insert fails.
        if (!pairs.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a)).second)
            out << "edge " << &e << ": second edge between one vertex pair\n";
        // Slot 0 fills first, so an edge with a single face holds it in slot 0.
        if (!e.m_face[0] && e.m_face[1])
            out << "edge " << &e << ": slot 1 used while slot 0 is empty\n";
        if (!e.m_face[0] && !e.m_face[1] && options.orphansAreErrors)
            out << "edge " << &e << ": no face\n";
        for (int i = 0; i < 2; ++i)
        {
            const cSubDFace* f = e.m_face[i];
            if (!f)
                continue;
            const int k = e.m_faceSlot[i];
            // A face in slot 1 with m_faceSlot[1] = 2 must have this edge as m_edges[2] and 1 in
            // m_edgeSlot[2]. The list lookup and the range test come first because the later tests
            // read the face and index its arrays by k.
            if (!faces.Contains(f) || k > 3 || f->m_edges[k] != &e || f->m_edgeSlot[k] != i)
                out << "edge " << &e << ": face slot " << i << " does not link back\n";
        }
    }
    if (count != edges.GetCount())
        out << "edge count " << edges.GetCount() << " but " << count << " linked\n";

    count = 0;
    for (const cSubDFace& f : faces)
    {
        ++count;
        bool complete = true;
        for (const cSubDEdge* e : f.m_edges)
            complete = complete && e && edges.Contains(e);
        // The corner tests below read through all four edges, so a face with a null or unlisted
        // edge goes no further.
        if (!complete)
        {
            out << "face " << &f << ": edge missing or not listed\n";
            continue;
        }
        const std::array<cSubDVertex*, 4> c = f.GetCorners();
        // The set merges equal pointers, so any repeated corner leaves fewer than four.
        if (std::set<const cSubDVertex*>(c.begin(), c.end()).size() != 4)
            out << "face " << &f << ": a corner repeated\n";
        for (int k = 0; k < 4; ++k)
        {
            const cSubDEdge* e = f.m_edges[k];
            const cSubDVertex* from = c[k];
            // Edge k runs from corner k to the next one; the mask wraps edge 3 round to corner 0,
            // which the message below prints as 4.
            const cSubDVertex* to = c[(k + 1) & 3];
            const bool joins =
                (e->m_vertex[0] == from && e->m_vertex[1] == to) || (e->m_vertex[0] == to && e->m_vertex[1] == from);
            if (!joins)
                out << "face " << &f << ": edge " << k << " does not join corners " << k << " and " << k + 1 << "\n";
            // The flag must be exactly 1 when the edge's vertex 0 is not the corner the loop
            // leaves from, and 0 when it is.
            if (f.m_edgeReversed[k] != (e->m_vertex[0] != from ? 1 : 0))
                out << "face " << &f << ": reversed flag " << k << " wrong\n";
            const int slot = f.m_edgeSlot[k];
            // Finds a face whose edge no longer holds it, which the edge pass misses because it
            // follows only filled slots. The range test guards the two-entry arrays.
            if (slot > 1 || e->m_face[slot] != &f || e->m_faceSlot[slot] != k)
                out << "face " << &f << ": edge " << k << " does not hold the face in its slot\n";
        }
    }
    if (count != faces.GetCount())
        out << "face count " << faces.GetCount() << " but " << count << " linked\n";

    count = 0;
    for (const cSubDVertex& v : vertices)
    {
        ++count;
        std::set<const cSubDEdge*> seen;
        for (const cSubDEdge* e : v.m_edges)
        {
            // The edge pass finds entries a vertex lacks; this finds those it should not have.
            // Foreign edges never enter the set, so one listed twice gives this message twice.
            if (!edges.Contains(e) || (e->m_vertex[0] != &v && e->m_vertex[1] != &v))
                out << "vertex " << &v << ": lists an edge that is not its own\n";
            else if (!seen.insert(e).second)
                out << "vertex " << &v << ": lists an edge twice\n";
        }
        if (v.m_edges.empty() && options.orphansAreErrors)
            out << "vertex " << &v << ": no edge\n";
    }
    if (count != vertices.GetCount())
        out << "vertex count " << vertices.GetCount() << " but " << count << " linked\n";

    if (options.checkTwins)
    {
        // The caller does the list lookup, since that needs the concrete type. Having no twin is
        // valid, and an element that is its own twin passes the mutual test.
        const auto checkTwin = [&out](const ST_ISubDElement& element, bool listed, const char* kind) {
            const ST_ISubDElement* twin = element.GetTwin();
            if (!twin)
                return;
            if (!listed)
                out << kind << " " << &element << ": twin is not in the cage\n";
            else if (twin->GetTwin() != &element)
                out << kind << " " << &element << ": twin link is not mutual\n";
        };
        for (const cSubDVertex& v : vertices)
        {
            // A null from AsVertex counts as not listed, so such a twin is reported as outside the
            // cage.
            auto* twin = v.GetTwin() ? v.GetTwin()->AsVertex() : nullptr;
            checkTwin(v, twin && vertices.Contains(twin), "vertex");
        }
        for (const cSubDEdge& e : edges)
        {
            auto* twin = e.GetTwin() ? e.GetTwin()->AsEdge() : nullptr;
            checkTwin(e, twin && edges.Contains(twin), "edge");
        }
        for (const cSubDFace& f : faces)
        {
            auto* twin = f.GetTwin() ? f.GetTwin()->AsFace() : nullptr;
            checkTwin(f, twin && faces.Contains(twin), "face");
        }
    }
    return out.str();
}
