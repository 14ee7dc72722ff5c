#pragma once
// The constraints of one scene sketch: copies owned by the container, in order. Add refuses what
// can never be a stored constraint (types 0, 1 and above 23, a join, type 13 or 21 within one
// curve, type 13 at an arc's centre) and duplicates (IsEqual, sides in either order). The removal
// and query operations keep the list consistent with the sketch's children; constraints hold
// plain pointers to those children, so a child leaves the sketch only after its constraints.

#include <cstdint>
#include <initializer_list>
#include <list>
#include <vector>

#include "sketch/constraints/td_constrain.h"

class TD_ConstrainsContainer
{
public:
    // A copy at the back (or the front); false when a rule above refuses it.
    bool Add(const TD_Constrain& constraint, bool atFront = false);
    // A constraint read from a document: only codes outside 1 to 23 and duplicates are refused, so
    // that the key points tied to the sketch (type 1), which Add never takes, survive a load.
    bool AddRead(const TD_Constrain& constraint);
    // The first stored constraint equal to it.
    void Remove(const TD_Constrain& constraint);
    void RemoveType(std::int32_t type);
    // Type 0: every constraint whose first, second or third curve is the curve; otherwise only
    // those of that type whose first or second curve it is.
    void RemoveReferences(const ST_ICurve* curve, std::int32_t type = TD_Constrain::TypeNone);
    // Every constraint at the key point (of the type, unless it is 0); true when one went.
    bool RemoveAtPoint(const ST_ICurve* curve, std::int32_t index, std::int32_t type = TD_Constrain::TypeNone);
    bool RemoveMarked();
    void RemoveLast();
    // Drops every constraint whose first curve is not a child of the sketch or whose second curve,
    // when it has one, is not another child.
    void Purge(const ST_ICurve& sketch);
    void AdjustSplineIndices();
    // Answers how often old was replaced as a first or second curve.
    std::uint32_t ReplaceCurve(const ST_ICurve* old, ST_ICurve* replacement);
    // Marks each constraint equal to the given one (with markAll, also clears the others' marks).
    bool MarkEqual(const TD_Constrain& constraint, bool markAll);

    // The first constraint at the key point that relates a single key point; null when none.
    const TD_Constrain* FindAtPoint(const ST_ICurve* curve, std::int32_t index) const;
    bool FindOfType(const ST_ICurve* curve, std::int32_t index, std::int32_t type, TD_Constrain* copy) const;
    bool References(const ST_ICurve* curve) const;
    // The two curves of one constraint (of the type, unless it is 0), in either order.
    bool Connects(const ST_ICurve* a, const ST_ICurve* b, std::int32_t type = TD_Constrain::TypeNone) const;
    bool ConnectsPoints(const ST_ICurve* a, std::int32_t i, const ST_ICurve* b, std::int32_t j,
                        std::int32_t type) const;
    // A constraint referring to the curve with a type of the set, of type 5 or 6 or at (curve, i).
    bool HasTypeAtPoint(const ST_ICurve* curve, std::int32_t index, std::initializer_list<std::int32_t> types) const;
    // The other curves of the joins (type 2) that involve the curve, each once, in list order.
    void GetConnectedCurves(const ST_ICurve* curve, std::vector<ST_ICurve*>& out) const;

    // Copies of the joins and of types 17 and 21 at the curve's start or end key point, with the
    // side that is the curve (joins with their index on a spline-flagged curve taken as 1).
    void CollectAtEnd(const ST_ICurve* curve, bool atStart, std::vector<TD_Constrain>& out) const;
    // Copies of the type-13 constraints at the curve's start or end key point.
    void CollectNotCentreAtEnd(const ST_ICurve* curve, bool atStart, std::vector<TD_Constrain>& out) const;
    // Copies of every type-13 constraint that refers to the curve, side 1.
    void CollectNotCentre(const ST_ICurve* curve, std::vector<TD_Constrain>& out) const;

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_Constraints.size()); }
    const std::list<TD_Constrain>& GetConstraints() const { return m_Constraints; }
    std::list<TD_Constrain>& GetConstraints() { return m_Constraints; }
    void Clear() { m_Constraints.clear(); }

private:
    std::list<TD_Constrain> m_Constraints;
};
