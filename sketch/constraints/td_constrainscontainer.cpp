/*
 * Stores a sketch's constraints in a linked list and edits or queries it by linear scans. Add and
 * AddRead filter what enters; later operations match entries by curve address, key point index and
 * type. The removal functions erase entries but leave the curves alone, as the list does not own
 * them. The collecting functions append copies to the caller's vector, with side telling which end
 * of the constraint matched, so changing a copy does not touch the stored constraint.
 */
#include "sketch/constraints/td_constrainscontainer.h"

#include <algorithm>

#include "sketch/curves/st_icurve.h"

namespace
{
bool IsArcOrCircle(const ST_ICurve* curve) { return curve && (curve->IsArc() || curve->IsCircle()); }

// The key point at which the curve ends: 1 for a spline-flagged curve (when the flag counts), the
// last fit point of a spline, 2 for an arc, 1 for anything else.
std::int32_t EndIndex(const ST_ICurve* curve, bool atStart, bool splineFlagCounts)
{
    // The start is key point 0 for every kind of curve; only the end depends on the kind.
    if (atStart)
        return 0;
    // The flag is tested before the spline case, so a flagged spline with five fit points ends at
    // 1 when the flag counts and at 4 when it does not.
    if (splineFlagCounts && curve->GetSplineFlag())
        return 1;
    if (curve->IsSpline())
    {
        std::vector<tVector3d> points;
        curve->GetKeyPoints(points);
        return static_cast<std::int32_t>(points.size()) - 1;
    }
    return curve->IsArc() ? 2 : 1;
}

// A join's index on a spline-flagged curve counts as 1 beyond the start.
std::int32_t JoinIndex(const ST_ICurve* curve, std::int32_t index)
{
    // On a flagged curve, index 4 becomes 1 and 0 stays 0; without the flag, or without a curve,
    // the index passes unchanged.
    return curve && curve->GetSplineFlag() && index >= 1 ? 1 : index;
}

TD_Constrain WithSide(const TD_Constrain& c, std::uint8_t side)
{
    TD_Constrain copy = c;
    copy.side = side;
    return copy;
}
} // namespace

bool TD_ConstrainsContainer::Add(const TD_Constrain& c, bool atFront)
{
    if (c.type == TD_Constrain::TypeNone || c.type == TD_Constrain::TypeTiedToSketch ||
        c.type > TD_Constrain::MaximumType)
        return false;
    // The indices do not matter here: a join between the start and the end of one curve is refused
    // too. Other types may have equal sides.
    if ((c.type == TD_Constrain::TypeJoin || c.type == TD_Constrain::TypeNotCentre ||
         c.type == TD_Constrain::TypeEndB) &&
        c.first == c.second)
        return false;
    // Only arcs are tested, so a type 13 constraint at key point 3 of a circle passes.
    if (c.type == TD_Constrain::TypeNotCentre &&
        ((c.first && c.first->IsArc() && c.firstIndex == TD_Constrain::CentreKeyPoint) ||
         (c.second && c.second->IsArc() && c.secondIndex == TD_Constrain::CentreKeyPoint)))
        return false;
    // IsEqual ignores the value, so adding a dimension again with a new value is refused; the
    // stored one has to be changed or removed first.
    for (const TD_Constrain& stored : m_Constraints)
        if (stored.IsEqual(c))
            return false;
    if (atFront)
        m_Constraints.push_front(c);
    else
        m_Constraints.push_back(c);
    return true;
}

bool TD_ConstrainsContainer::AddRead(const TD_Constrain& c)
{
    if (c.type != TD_Constrain::TypeTiedToSketch)
        return Add(c);
    // Ties compare by first curve and index alone, so each key point is tied at most once. They
    // skip the other tests of Add, which would refuse them by type.
    for (const TD_Constrain& stored : m_Constraints)
        if (stored.IsEqual(c))
            return false;
    m_Constraints.push_back(c);
    return true;
}

void TD_ConstrainsContainer::Remove(const TD_Constrain& c)
{
    // Matching by IsEqual means the argument may have its sides swapped and need not carry the
    // stored value or label.
    const auto it = std::find_if(m_Constraints.begin(), m_Constraints.end(),
                                 [&c](const TD_Constrain& stored) { return stored.IsEqual(c); });
    if (it != m_Constraints.end())
        m_Constraints.erase(it);
}

void TD_ConstrainsContainer::RemoveType(std::int32_t type)
{
    m_Constraints.remove_if([type](const TD_Constrain& c) { return c.type == type; });
}

void TD_ConstrainsContainer::RemoveReferences(const ST_ICurve* curve, std::int32_t type)
{
    // This return is essential: most types have no third curve, so a null curve would match
    // c.third below and remove nearly everything.
    if (!curve)
        return;
    m_Constraints.remove_if([curve, type](const TD_Constrain& c) {
        // The third curve counts only in the untyped case, the one to use before a curve leaves
        // the sketch.
        if (type == TD_Constrain::TypeNone)
            return c.RefersTo(curve) || c.third == curve;
        return c.type == type && c.RefersTo(curve);
    });
}

bool TD_ConstrainsContainer::RemoveAtPoint(const ST_ICurve* curve, std::int32_t index, std::int32_t type)
{
    // The change in size tells whether anything went, as list::remove_if returns nothing before
    // C++20.
    const std::size_t before = m_Constraints.size();
    m_Constraints.remove_if([&](const TD_Constrain& c) {
        return c.IsAtPoint(curve, index) && (type == TD_Constrain::TypeNone || c.type == type);
    });
    return m_Constraints.size() != before;
}

bool TD_ConstrainsContainer::RemoveMarked()
{
    const std::size_t before = m_Constraints.size();
    // Marks come from MarkEqual but also from loaded images, because ReadImage restores them.
    m_Constraints.remove_if([](const TD_Constrain& c) { return c.marked != 0; });
    return m_Constraints.size() != before;
}

void TD_ConstrainsContainer::RemoveLast()
{
    // Calling pop_back on an empty list is undefined, hence the test.
    if (!m_Constraints.empty())
        m_Constraints.pop_back();
}

void TD_ConstrainsContainer::Purge(const ST_ICurve& sketch)
{
    // Compares addresses only and never reads through the constraint's pointers. Null is no child,
    // so a constraint without a first curve is dropped.
    const auto isChild = [&sketch](const ST_ICurve* curve) {
        for (std::uint32_t i = 0; curve && i < sketch.GetCurveCount(); ++i)
            if (sketch.GetCurve(i) == curve)
                return true;
        return false;
    };
    m_Constraints.remove_if([&](const TD_Constrain& c) {
        // A constraint on one curve (a radius, a length) has no second curve and stays.
        return !isChild(c.first) || (c.second && (!isChild(c.second) || c.second == c.first));
    });
}

void TD_ConstrainsContainer::AdjustSplineIndices()
{
    for (TD_Constrain& c : m_Constraints)
        c.AdjustSplineIndices();
}

// The sides are tested separately, so one constraint can add 2 to the count. Indices are kept, so
// the replacement must number its key points like the old curve. A null old would match empty
// sides, such as the missing second curve of a radius.
std::uint32_t TD_ConstrainsContainer::ReplaceCurve(const ST_ICurve* old, ST_ICurve* replacement)
{
    std::uint32_t count = 0;
    for (TD_Constrain& c : m_Constraints)
    {
        if (c.first == old)
        {
            c.first = replacement;
            ++count;
        }
        if (c.second == old)
        {
            c.second = replacement;
            ++count;
        }
    }
    return count;
}

bool TD_ConstrainsContainer::MarkEqual(const TD_Constrain& constraint, bool markAll)
{
    bool any = false;
    for (TD_Constrain& c : m_Constraints)
    {
        const bool equal = c.IsEqual(constraint);
        // Without markAll, earlier marks stay and successive calls build up a set for
        // RemoveMarked; with it, only the constraints equal to this one end up marked.
        if (equal || markAll)
            c.marked = equal ? 1 : 0;
        any = any || equal;
    }
    return any;
}

// The result points into the list. It survives insertions and the removal of other entries, but
// not the removal of its own.
const TD_Constrain* TD_ConstrainsContainer::FindAtPoint(const ST_ICurve* curve, std::int32_t index) const
{
    for (const TD_Constrain& c : m_Constraints)
        if (c.IsAttachedToPoint() && c.IsAtPoint(curve, index))
            return &c;
    return nullptr;
}

bool TD_ConstrainsContainer::FindOfType(const ST_ICurve* curve, std::int32_t index, std::int32_t type,
                                        TD_Constrain* copy) const
{
    // Unlike FindAtPoint, this does not skip the types that relate no single key point. The copy
    // is left untouched when nothing matches.
    for (const TD_Constrain& c : m_Constraints)
        if (c.type == type && c.IsAtPoint(curve, index))
        {
            if (copy)
                *copy = c;
            return true;
        }
    return false;
}

bool TD_ConstrainsContainer::References(const ST_ICurve* curve) const
{
    return std::any_of(m_Constraints.begin(), m_Constraints.end(),
                       [curve](const TD_Constrain& c) { return c.RefersTo(curve); });
}

bool TD_ConstrainsContainer::Connects(const ST_ICurve* a, const ST_ICurve* b, std::int32_t type) const
{
    // A null b finds constraints on a alone, since their second curve is null as well.
    return std::any_of(m_Constraints.begin(), m_Constraints.end(), [&](const TD_Constrain& c) {
        return (type == TD_Constrain::TypeNone || c.type == type) &&
               ((c.first == a && c.second == b) || (c.first == b && c.second == a));
    });
}

bool TD_ConstrainsContainer::ConnectsPoints(const ST_ICurve* a, std::int32_t i, const ST_ICurve* b, std::int32_t j,
                                            std::int32_t type) const
{
    return std::any_of(m_Constraints.begin(), m_Constraints.end(), [&](const TD_Constrain& c) {
        return c.type == type && ((c.first == a && c.firstIndex == i && c.second == b && c.secondIndex == j) ||
                                  (c.first == b && c.firstIndex == j && c.second == a && c.secondIndex == i));
    });
}

bool TD_ConstrainsContainer::HasTypeAtPoint(const ST_ICurve* curve, std::int32_t index,
                                            std::initializer_list<std::int32_t> types) const
{
    return std::any_of(m_Constraints.begin(), m_Constraints.end(), [&](const TD_Constrain& c) {
        if (!c.RefersTo(curve) || std::find(types.begin(), types.end(), c.type) == types.end())
            return false;
        // Types 5 and 6 concern the whole curve, so they match at any index; the rest must sit at
        // this very key point.
        return c.type == TD_Constrain::TypeWholeCurveA || c.type == TD_Constrain::TypeWholeCurveB ||
               c.IsAtPoint(curve, index);
    });
}

void TD_ConstrainsContainer::GetConnectedCurves(const ST_ICurve* curve, std::vector<ST_ICurve*>& out) const
{
    out.clear();
    for (const TD_Constrain& c : m_Constraints)
    {
        if (c.type != TD_Constrain::TypeJoin || !c.RefersTo(curve))
            continue;
        ST_ICurve* other = c.first == curve ? c.second : c.first;
        // Two curves joined at both ends have two joins, so the search keeps the second from
        // listing the partner twice.
        if (other && other != curve && std::find(out.begin(), out.end(), other) == out.end())
            out.push_back(other);
    }
}

void TD_ConstrainsContainer::CollectAtEnd(const ST_ICurve* curve, bool atStart, std::vector<TD_Constrain>& out) const
{
    // Has to come before EndIndex, which calls into the curve when looking for the end.
    if (!curve)
        return;
    const std::int32_t e = EndIndex(curve, atStart, true);
    for (const TD_Constrain& c : m_Constraints)
    {
        if (c.type == TD_Constrain::TypeJoin)
        {
            // On a flagged curve e is 1 at the end, and a join stored at index 4 also counts as 1,
            // so it matches. The copy then carries index 1 while the stored join keeps 4.
            if (c.first == curve && JoinIndex(c.first, c.firstIndex) == e)
            {
                // A partner held by its centre does not meet this curve with its outline, so the
                // join is not a connection at the end.
                if (IsArcOrCircle(c.second) && c.secondIndex == TD_Constrain::CentreKeyPoint)
                    continue;
                TD_Constrain copy = WithSide(c, 1);
                copy.firstIndex = e;
                out.push_back(copy);
            }
            else if (c.second == curve && JoinIndex(c.second, c.secondIndex) == e)
            {
                if (IsArcOrCircle(c.first) && c.firstIndex == TD_Constrain::CentreKeyPoint)
                    continue;
                TD_Constrain copy = WithSide(c, 0);
                copy.secondIndex = e;
                out.push_back(copy);
            }
        }
        else if (c.type == TD_Constrain::TypeEndA || c.type == TD_Constrain::TypeEndB)
        {
            // Type 17 pairs a curve end with a circle or an arc; type 21 with any other curve.
            const auto partnerFits = [&c](const ST_ICurve* partner) {
                return partner && (c.type == TD_Constrain::TypeEndB || IsArcOrCircle(partner));
            };
            // These types compare the stored index directly, without the mapping that joins get,
            // so on a flagged curve only index 1 matches the end.
            if (c.first == curve && c.firstIndex == e)
            {
                if (partnerFits(c.second))
                    out.push_back(WithSide(c, 1));
            }
            else if (c.second == curve && c.secondIndex == e && partnerFits(c.first))
                out.push_back(WithSide(c, 0));
        }
    }
}

void TD_ConstrainsContainer::CollectNotCentreAtEnd(const ST_ICurve* curve, bool atStart,
                                                   std::vector<TD_Constrain>& out) const
{
    if (!curve)
        return;
    // The spline flag is ignored here, so for a flagged spline with five fit points the end is 4,
    // where CollectAtEnd uses 1.
    const std::int32_t e = EndIndex(curve, atStart, false);
    for (const TD_Constrain& c : m_Constraints)
    {
        if (c.type != TD_Constrain::TypeNotCentre)
            continue;
        if (c.first == curve && c.firstIndex == e)
            out.push_back(WithSide(c, 1));
        else if (c.second == curve && c.secondIndex == e)
            out.push_back(WithSide(c, 0));
    }
}

void TD_ConstrainsContainer::CollectNotCentre(const ST_ICurve* curve, std::vector<TD_Constrain>& out) const
{
    // Side is 1 even when the curve is the second one, so callers must compare first and second to
    // learn which it is. A null curve collects nothing, as RefersTo rejects it.
    for (const TD_Constrain& c : m_Constraints)
        if (c.type == TD_Constrain::TypeNotCentre && c.RefersTo(curve))
            out.push_back(WithSide(c, 1));
}
