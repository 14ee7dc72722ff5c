/*
 * Keeps the list of fitted entities and joins their marked ends into sharp corners or fillets. The
 * end marks say which two ends to join, and the connection counts say which ends are still free,
 * so the counts must be refreshed after each change of geometry. Changes save the whole list for
 * undo first, except while AutoConnect is joining. AutoConnect marks an end of the remembered
 * chain entity and one of the newest entity and then runs the same fillet path as a manual
 * request. The lists returned hold indices of the entities involved.
 */
#include "pagegeometry/sketchfit/cfittedentitylist.h"

#include <cfloat>
#include <utility>

#include "pagegeometry/sketchfit/cornerfillet.h"
#include "pagegeometry/sketchfit/fittedentityends.h"
#include "polylines/geometryutilities.h"

namespace
{
constexpr double kSamePoint = 1e-6;
constexpr double kMeet = 1e-7;

bool IsCurve(const cPrimitive& e) { return e.type == cPrimitive::TypeLine || e.type == cPrimitive::TypeArc; }

tVector3d EndPoint(const cPrimitive& e, std::int32_t end) { return end == 0 ? EntityStartPoint(e) : EntityEndPoint(e); }
tVector3d OtherEndPoint(const cPrimitive& e, std::int32_t end)
{
    return end == 0 ? EntityEndPoint(e) : EntityStartPoint(e);
}
// Out of the entity at the end.
tVector3d Outward(const cPrimitive& e, std::int32_t end)
{
    // The start direction points into the entity, so it is negated to point away from it.
    return end == 0 ? -EntityStartDirection(e) : EntityEndDirection(e);
}
// The mark byte of an entity's end: 0 its start, else 1 for a line and 2 for an arc.
std::int32_t EndKey(const cPrimitive& e, bool atStart)
{
    if (atStart)
        return 0;
    return e.type == cPrimitive::TypeArc ? 2 : 1;
}

// The entity's end at the corner moved to the point; an arc keeps its circle.
void MoveEnd(cPrimitive& e, bool atStart, const tVector3d& p)
{
    // A line end can simply be overwritten, while an arc is given both ends again, with the
    // untouched one read back from the arc itself.
    if (e.type == cPrimitive::TypeLine)
        e.vertex[atStart ? 0 : 1].SetPosition(p);
    else if (atStart)
        SetArcEnds(e, p, EntityEndPoint(e));
    else
        SetArcEnds(e, EntityStartPoint(e), p);
}

// The candidate corner of the ordered pair; false when the pair has none.
bool CornerCandidate(const cPrimitive& first, const cPrimitive& second, std::int32_t end1, tVector3d& corner)
{
    // Only line-line, line-arc in that order and arc-arc are handled; an arc followed by a line
    // falls through to false, so the caller has to put the line first. An arc's vertex 3 and value
    // go in as circle centre and radius.
    const bool line1 = first.type == cPrimitive::TypeLine, line2 = second.type == cPrimitive::TypeLine;
    const bool arc1 = first.type == cPrimitive::TypeArc, arc2 = second.type == cPrimitive::TypeArc;
    const tVector3d marked1 = EndPoint(first, end1);
    tVector3d a, b;
    if (line1 && line2)
    {
        tVector3d onSecond;
        return ClosestPointsOfSegmentLines(first.vertex[0].GetPosition(), first.vertex[1].GetPosition(),
                                           second.vertex[0].GetPosition(), second.vertex[1].GetPosition(), corner,
                                           onSecond, DBL_EPSILON);
    }
    if (line1 && arc2)
    {
        const int count = IntersectLineCircle2D(first.vertex[0].GetPosition(), first.vertex[1].GetPosition(),
                                                second.vertex[3].GetPosition(), second.value, a, b);
        if (count == 0)
            return false;
        // Of two intersections the one nearer the first entity's marked end is the corner, and a
        // tie takes a. A single intersection is accepted as it is.
        corner = count == 2 && (b - marked1).Length() < (a - marked1).Length() ? b : a;
        return true;
    }
    if (arc1 && arc2)
    {
        // Two arcs need two distinct intersections, so circles that merely touch give no corner
        // here, unlike a line touching a circle.
        if (IntersectCircles2D(first.vertex[3].GetPosition(), first.value, second.vertex[3].GetPosition(), second.value,
                               a, b) < 2)
            return false;
        corner = (b - marked1).Length() < (a - marked1).Length() ? b : a;
        return true;
    }
    return false;
}
} // namespace

void cFittedEntityList::PushUndoState()
{
    // While joining, no entry is pushed, so the join shares the undo step saved before it and one
    // undo takes back both.
    if (!m_Joining)
        m_UndoStack.push_back(m_List);
}

bool cFittedEntityList::UndoLastFit()
{
    if (m_UndoStack.empty())
        return false;
    m_List = std::move(m_UndoStack.back());
    m_UndoStack.pop_back();
    // A snapshot can hold marks that were set when it was taken; they are cleared so that they do
    // not trigger a join after the undo.
    ClearEndMarks(m_List.entities);
    return true;
}

cFittedEntityList::tChanged cFittedEntityList::AppendFitted(const std::vector<cPrimitive>& entities, bool recountLinks)
{
    PushUndoState();
    tChanged changed;
    for (const cPrimitive& e : entities)
    {
        // The index is read before the push, when the current size equals the position the entity
        // is about to take.
        changed.push_back(m_List.entities.size());
        m_List.entities.push_back(e);
    }
    if (recountLinks)
        CountEndLinks(m_List.entities);
    return changed;
}

bool cFittedEntityList::FindMarkedPair(stMarkedPair& pair) const
{
    int found = 0;
    // Marked entities are counted, not marks: the break leaves an entity after its lowest set
    // flag, so two marks on one entity never form a pair. The search stops at the second entity
    // found. With fewer than two the pair may be partly filled and must not be used.
    for (std::size_t i = 0; i < m_List.entities.size() && found < 2; ++i)
    {
        const cPrimitive& e = m_List.entities[i];
        for (std::int32_t key = 0; key < 4; ++key)
            if (e.flag[key])
            {
                (found == 0 ? pair.index1 : pair.index2) = i;
                (found == 0 ? pair.end1 : pair.end2) = key;
                ++found;
                break;
            }
    }
    return found == 2;
}

bool cFittedEntityList::EndIsAlone(const cPrimitive& entity, std::int32_t end) const
{
    // The entity's own end is among those counted, so a count of 1 means nothing else meets it
    // there.
    return CountEndsAtPoint(m_List.entities, EndPoint(entity, end), FLT_EPSILON) == 1;
}

bool cFittedEntityList::IntersectMarkedEnds(std::size_t& index1, std::size_t& index2, std::int32_t& end1,
                                            std::int32_t& end2, bool testOnly)
{
    // The indices and ends are references because the pair may be reordered below. The caller sees
    // the new order even when the call fails or only tests, and each end stays with its index.
    std::vector<cPrimitive>& entities = m_List.entities;
    if (index1 >= entities.size() || index2 >= entities.size() || index1 == index2)
        return false;
    const auto isFree = [](const cPrimitive& e, std::int32_t end) {
        return (end == 0 ? e.startConnections : e.endConnections) == 0;
    };
    // This relies on connection counts that are up to date. An end already joined to something is
    // refused, since moving it would break that joint.
    if (!isFree(entities[index1], end1) || !isFree(entities[index2], end2))
        return false;
    const auto swapPair = [&] {
        std::swap(index1, index2);
        std::swap(end1, end2);
    };
    // Puts a line first whenever the pair contains one, as CornerCandidate expects. Two lines are
    // exchanged as well, and two arcs are exchanged by the next test, so the order on return can
    // differ from the order passed in.
    if (entities[index2].type == cPrimitive::TypeLine)
        swapPair();
    if (entities[index1].type != cPrimitive::TypeLine && entities[index2].type != cPrimitive::TypeLine &&
        entities[index2].type == cPrimitive::TypeArc)
        swapPair();
    cPrimitive& first = entities[index1];
    cPrimitive& second = entities[index2];

    tVector3d x;
    if (!CornerCandidate(first, second, end1, x))
        return false;
    // The corner must lie on the outward side of each entity's far end, so that the entity is
    // lengthened or shortened but not turned round. For a line from (0,0) to (10,0) marked at its
    // end, a corner at x = 4 gives 4 and passes, while x = -2 gives a negative product and is
    // refused. A corner on the far end itself would leave no length.
    for (const auto& [e, end] : {std::pair<const cPrimitive&, std::int32_t>{first, end1}, {second, end2}})
    {
        const tVector3d other = OtherEndPoint(e, end);
        if ((x - other).Length() < kSamePoint || (x - other).Dot(Outward(e, end)) < 0.0)
            return false;
    }
    const bool firstThere = (EndPoint(first, end1) - x).Length() <= kSamePoint;
    const bool secondThere = (EndPoint(second, end2) - x).Length() <= kSamePoint;
    // With both ends already at the corner there is nothing to move, so false is returned and no
    // undo entry is made.
    if (firstThere && secondThere)
        return false;
    if (testOnly)
        return true;
    // Saved only after every test has passed and before the first move, so a refused pair leaves
    // the undo stack as it was.
    PushUndoState();
    if (!firstThere)
        MoveEnd(first, end1 == 0, x);
    if (!secondThere)
        MoveEnd(second, end2 == 0, x);
    return true;
}

cFittedEntityList::tChanged cFittedEntityList::CornerIntersect()
{
    stMarkedPair pair;
    if (!FindMarkedPair(pair))
        return {};
    // The changed indices are read after the call because it may have swapped the pair.
    tChanged changed;
    if (IntersectMarkedEnds(pair.index1, pair.index2, pair.end1, pair.end2, false))
        changed = {pair.index1, pair.index2};
    ClearEndMarks(m_List.entities);
    CountEndLinks(m_List.entities);
    return changed;
}

void cFittedEntityList::ApplyFillet(const stMarkedPair& pair, bool atStart1, bool atStart2, const tVector3d& t1,
                                    const tVector3d& m, const tVector3d& t2, tChanged& changed)
{
    // The undo state must already be saved by the caller. Both ends are pulled back to the tangent
    // points first, and the arc then fills the gap between them.
    MoveEnd(m_List.entities[pair.index1], atStart1, t1);
    MoveEnd(m_List.entities[pair.index2], atStart2, t2);
    changed = {pair.index1, pair.index2};
    cPrimitive arc;
    if (SetArcThroughPoints(arc, t1, m, t2))
    {
        changed.push_back(m_List.entities.size());
        // Appending may reallocate the entity vector, so references to its elements held by a
        // caller are not to be used after this method.
        m_List.entities.push_back(arc);
    }
    CountEndLinks(m_List.entities);
}

cFittedEntityList::tChanged cFittedEntityList::FilletMarkedEnds(double minimumRadius)
{
    stMarkedPair pair;
    if (!FindMarkedPair(pair))
        return {};
    std::vector<cPrimitive>& entities = m_List.entities;
    const double apart =
        (EndPoint(entities[pair.index1], pair.end1) - EndPoint(entities[pair.index2], pair.end2)).Length();
    if (apart >= FLT_EPSILON &&
        (!EndIsAlone(entities[pair.index1], pair.end1) || !EndIsAlone(entities[pair.index2], pair.end2)))
        return {};
    bool pushed = false;
    // Ends that are apart are first brought to a sharp corner, which the fillet then rounds;
    // without a corner the request ends here. The flag remembers that the intersection has already
    // gone through PushUndoState, so corner and fillet form one undo step.
    if (apart > kMeet)
    {
        if (!IntersectMarkedEnds(pair.index1, pair.index2, pair.end1, pair.end2, false))
        {
            ClearEndMarks(entities);
            return {};
        }
        pushed = true;
    }
    tChanged changed{pair.index1, pair.index2};
    bool atStart1 = false, atStart2 = false;
    stFilletPoints fillet;
    // A minimum radius of FLT_MAX stands for a sharp corner and skips the fillet.
    if (minimumRadius != FLT_MAX && ComputeAutoFillet(SectionPoints(), entities[pair.index1], entities[pair.index2],
                                                      minimumRadius, atStart1, atStart2, fillet))
    {
        if (!pushed)
            PushUndoState();
        ApplyFillet(pair, atStart1, atStart2, fillet.tangent1, fillet.middle, fillet.tangent2, changed);
    }
    ClearEndMarks(entities);
    CountEndLinks(entities);
    return changed;
}

cFittedEntityList::tChanged cFittedEntityList::AutoCorner(bool& done)
{
    done = false;
    tChanged changed;
    std::vector<cPrimitive>& entities = m_List.entities;
    stMarkedPair pair;
    if (FindMarkedPair(pair))
    {
        // An intersection comes first, and a fillet is tried only if that fails. A first request
        // can thus make the sharp corner and a second one on the same ends round it.
        if (IntersectMarkedEnds(pair.index1, pair.index2, pair.end1, pair.end2, false))
        {
            changed = {pair.index1, pair.index2};
            CountEndLinks(entities);
            done = true;
        }
        else
        {
            const cPrimitive& first = entities[pair.index1];
            const cPrimitive& second = entities[pair.index2];
            const double apart = (EndPoint(first, pair.end1) - EndPoint(second, pair.end2)).Length();
            if (apart >= FLT_EPSILON && (!EndIsAlone(first, pair.end1) || !EndIsAlone(second, pair.end2)))
                return {};
            if (apart > kMeet)
            {
                ClearEndMarks(entities);
                return {};
            }
            bool atStart1 = false, atStart2 = false;
            stFilletPoints fillet;
            // The minimum of -FLT_MAX is below every real radius, so it sets no lower bound.
            if (ComputeAutoFillet(SectionPoints(), first, second, -FLT_MAX, atStart1, atStart2, fillet))
            {
                // An entity may run between the tangent points in either direction, so both
                // assignments are compared. One that already spans them stops a second arc from
                // being laid over it.
                const auto runsBetween = [&](const cPrimitive& e) {
                    const tVector3d s = EntityStartPoint(e), t = EntityEndPoint(e);
                    return ((s - fillet.tangent1).Length() < kMeet && (t - fillet.tangent2).Length() < kMeet) ||
                           ((s - fillet.tangent2).Length() < kMeet && (t - fillet.tangent1).Length() < kMeet);
                };
                bool exists = false;
                for (const cPrimitive& e : entities)
                    exists = exists || runsBetween(e);
                if (!exists)
                {
                    PushUndoState();
                    ApplyFillet(pair, atStart1, atStart2, fillet.tangent1, fillet.middle, fillet.tangent2, changed);
                    done = true;
                }
            }
        }
    }
    ClearEndMarks(entities);
    // A chain entity whose free end was still undecided (-1) can settle it once one of its ends is
    // connected: the other becomes the free end. With both ends connected it stays at -1.
    if (m_List.chainIndex >= 0 && m_List.chainFreeEnd == -1 &&
        static_cast<std::size_t>(m_List.chainIndex) < entities.size())
    {
        const cPrimitive& chain = entities[static_cast<std::size_t>(m_List.chainIndex)];
        if (chain.startConnections > 0 || chain.endConnections > 0)
        {
            if (chain.startConnections == 0)
                m_List.chainFreeEnd = 0;
            else if (chain.endConnections == 0)
                m_List.chainFreeEnd = 1;
        }
    }
    return changed;
}

cFittedEntityList::tChanged cFittedEntityList::AutoConnect(bool sharpCorners, double minimumRadius)
{
    std::vector<cPrimitive>& entities = m_List.entities;
    // The counts are refreshed before anything is decided, because the tests below read them to
    // see which ends are free.
    CountEndLinks(entities);
    if (entities.empty())
        return {};
    const std::size_t last = entities.size() - 1;
    cPrimitive& l = entities[last];
    // An entity that is neither line nor arc, or one connected at both ends, offers no end to
    // continue from, so the chain is dropped.
    if (!IsCurve(l) || (l.startConnections > 0 && l.endConnections > 0))
    {
        m_List.chainIndex = -1;
        return {};
    }
    // Without a usable chain entity the newest one starts a chain and nothing is joined yet. Its
    // free end is the one opposite a connected end, or -1 when neither is connected.
    if (m_List.chainIndex < 0 || static_cast<std::size_t>(m_List.chainIndex) >= entities.size())
    {
        m_List.chainIndex = static_cast<std::int32_t>(last);
        m_List.chainFreeEnd = l.startConnections > 0 ? 1 : (l.endConnections > 0 ? 0 : -1);
        return {};
    }
    if (static_cast<std::size_t>(m_List.chainIndex) == last)
        return {};
    cPrimitive& p = entities[static_cast<std::size_t>(m_List.chainIndex)];
    bool pAtStart = m_List.chainFreeEnd == 0;
    if (m_List.chainFreeEnd == -1)
    {
        const tVector3d ls = EntityStartPoint(l), le = EntityEndPoint(l);
        const tVector3d ps = EntityStartPoint(p), pe = EntityEndPoint(p);
        // In order of preference on equal distances: end-end, end(L)-start(P), start(L)-end(P),
        // start-start.
        const struct
        {
            double distance;
            bool pStart;
        } pairs[] = {{(le - pe).LengthSquared(), false},
                     {(le - ps).LengthSquared(), true},
                     {(ls - pe).LengthSquared(), false},
                     {(ls - ps).LengthSquared(), true}};
        // Only a strictly smaller distance replaces the best, so the order of the table settles
        // ties. For squared distances 4, 1, 1 and 9 the second entry wins and the chain entity's
        // start is used.
        std::size_t best = 0;
        for (std::size_t i = 1; i < 4; ++i)
            if (pairs[i].distance < pairs[best].distance)
                best = i;
        pAtStart = pairs[best].pStart;
    }
    const tVector3d q = pAtStart ? EntityStartPoint(p) : EntityEndPoint(p);
    // The newest entity's end is chosen afresh as the one nearer to the chosen chain end; on equal
    // distances its end point is taken.
    const bool lAtStart = (q - EntityStartPoint(l)).Length() < (q - EntityEndPoint(l)).Length();
    ClearEndMarks(entities);
    p.flag[EndKey(p, pAtStart)] = 1;
    l.flag[EndKey(l, lAtStart)] = 1;
    // The newest entity becomes the chain entity before the join, since a fillet arc may be
    // appended behind it. Its free end is the one not being joined: 0 for the start, 1 for a
    // line's end or 2 for an arc's end.
    m_List.chainIndex = static_cast<std::int32_t>(last);
    m_List.chainFreeEnd = lAtStart ? EndKey(l, false) : 0;
    // The flag keeps the join from pushing an undo state and is lowered straight afterwards. The
    // references p and l must not be used beyond the call, which can grow the vector.
    m_Joining = true;
    tChanged changed = FilletMarkedEnds(sharpCorners ? FLT_MAX : minimumRadius);
    m_Joining = false;
    CountEndLinks(entities);
    return changed;
}
