/*
 * Runs curve operations over an ordered list of owned children and keeps a wire holding their
 * edges in step with it. AddCurve and TakeOut change list and wire together; Reset and CopyFrom
 * destroy the children and then clear the wire. Reading passes each child record through
 * AcceptChild, which a derived class can override to take more from the stream. Nested sketches
 * are reached by the same virtual calls.
 */
#include "sketch/sketches/st_tsketch.h"

#include <algorithm>

#include "sketch/constraints/td_constrain.h"
#include "sketch/stream/curvefactory.h"
#include "sketch/stream/curvefields.h"
#include "sketch/stream/curvetypeguids.h"

using namespace curvefields;

ST_TSketch::ST_TSketch() : m_Wire(this) {}

ST_TSketch::~ST_TSketch() { DestroyChildren(); }

GUID& ST_TSketch::GetTypeGUID(GUID& out) const { return out = SketchCurveGUID; }

// Leaves the wire untouched, so a caller that goes on using the sketch must clear it too, as Reset
// and CopyFrom do. The read records point at the same children and would dangle if they stayed.
void ST_TSketch::DestroyChildren()
{
    for (ST_ICurve* child : m_Children)
        delete child;
    m_Children.clear();
    m_ReadRecords.clear();
}

void ST_TSketch::Reset()
{
    ST_ICurve::Reset();
    DestroyChildren();
    m_Wire.Clear();
}

bool ST_TSketch::Write(IBinStream& stream) const
{
    if (!WriteHead(stream) || !WriteU32(stream, GetCurveCount()))
        return false;
    for (const ST_ICurve* child : m_Children)
        if (!child->Write(stream))
            return false;
    return true;
}

bool ST_TSketch::Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision)
{
    Reset();
    return ReadCommon(stream, version, revision) && ReadChildren(stream, version, revision);
}

bool ST_TSketch::ReadChildren(IBinStream& stream, std::uint32_t version, std::uint32_t revision)
{
    std::uint32_t count;
    if (!ReadU32(stream, count))
        return false;
    // Each child is a whole record, so a damaged count fails on the first child that is not there.
    m_ReadRecords.clear();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::unique_ptr<ST_ICurve> child = ReadCurveRecord(stream, version, revision);
        // Kept because AcceptChild empties the pointer when it hands the child over. With records
        // A, B, C where B is invalid, the children become A, C and the read records A, null, C; B
        // is destroyed at the end of its pass.
        ST_ICurve* read = child.get();
        if (!child || !AcceptChild(stream, child))
            return false;
        // An accepted child has left the pointer for the sketch.
        m_ReadRecords.push_back(child ? nullptr : read);
    }
    return true;
}

bool ST_TSketch::AcceptChild(IBinStream&, std::unique_ptr<ST_ICurve>& child)
{
    // A child that is not valid is left out; the records after it are still whole.
    if (AddCurve(child.get()))
        child.release();
    return true;
}

void ST_TSketch::CopyFrom(const ST_ICurve& source)
{
    const ST_TSketch* other = source.AsSketch();
    // Copying a sketch onto itself would destroy the children before they could be copied.
    if (!other || other == this || !IsSameCurveType(*this, source))
        return;
    DestroyChildren();
    m_Wire.Clear();
    for (const ST_ICurve* child : other->m_Children)
    {
        std::unique_ptr<ST_ICurve> copy(child->NewInstance());
        copy->Assign(*child);
        if (AddCurve(copy.get()))
            copy.release();
    }
}

void ST_TSketch::Transform(const tMatrix34d& t)
{
    // The section polylines and the frame move as any curve's; the children hold placements of
    // their own and move with them.
    ST_ICurve::Transform(t);
    for (ST_ICurve* child : m_Children)
        child->Transform(t);
}

bool ST_TSketch::SetThroughPoints(const tCurvePolyline& points, bool keepTangents)
{
    return SetThroughPointsInFrame(m_Frame, points, keepTangents);
}

bool ST_TSketch::SetThroughPointsInFrame(const tMatrix34d&, const tCurvePolyline& points, bool keepTangents)
{
    return SetThroughLocalPoints(points, keepTangents);
}

// The other point setters end here. The answer is false either way, but a non-empty point list
// still invalidates the display of the sketch and its children.
bool ST_TSketch::SetThroughLocalPoints(const tCurvePolyline& points, bool)
{
    if (!points.vertices.empty())
        InvalidateDisplay();
    return false;
}

bool ST_TSketch::SetThroughPlanarPoints(const tCurvePolyline& points)
{
    return SetThroughPointsInFrame(m_Frame, points, false);
}

ST_ICurve* ST_TSketch::GetCurve(std::uint32_t i) { return i < m_Children.size() ? m_Children[i] : nullptr; }

const ST_ICurve* ST_TSketch::GetCurve(std::uint32_t i) const { return i < m_Children.size() ? m_Children[i] : nullptr; }

// Searches depth first in list order, so a match inside a nested sketch wins over a later simple
// child. Ids are compared as unsigned: a child with id -1 is found by 4294967295.
const ST_ICurve* ST_TSketch::GetCurveById(std::uint32_t id) const
{
    for (const ST_ICurve* child : m_Children)
    {
        if (child->IsSketch())
        {
            if (const ST_ICurve* found = child->GetCurveById(id))
                return found;
        }
        else if (static_cast<std::uint32_t>(child->GetId()) == id)
            return child;
    }
    return nullptr;
}

ST_ICurve* ST_TSketch::GetCurveById(std::uint32_t id)
{
    // The cast on this selects the const overload; without it the method would call itself without
    // end.
    return const_cast<ST_ICurve*>(static_cast<const ST_TSketch*>(this)->GetCurveById(id));
}

tVector3d ST_TSketch::GetMidPoint() const
{
    tVector3d sum;
    int count = 0;
    for (const ST_ICurve* child : m_Children)
        if (!child->IsExcluded())
        {
            sum += child->GetMidPoint();
            ++count;
        }
    // Each counted child weighs the same whatever its length, and a nested sketch counts once:
    // (0,0,0) and (4,0,0) give (2,0,0).
    return count == 0 ? sum : sum * (1.0 / count);
}

void ST_TSketch::InvalidateDisplay()
{
    ST_ICurve::InvalidateDisplay();
    for (ST_ICurve* child : m_Children)
        child->InvalidateDisplay();
}

void ST_TSketch::UpdateDisplay(double step, int graded, cInspectionColouring* colouring)
{
    if (!m_SearchTree.GetTree().HasRoot())
        m_SearchTree.Build(GetPolylines());
    for (ST_ICurve* child : m_Children)
    {
        // A nested sketch measures against its own section polylines. A simple child is recomputed
        // only while its display is invalid, and one without an edge is passed over.
        if (child->IsSketch())
            child->UpdateDisplay(step, graded, colouring);
        else if (!child->IsDisplayValid() && child->GetEdge())
            child->UpdateDeviationDisplay(m_SearchTree, step, graded, colouring);
    }
}

void ST_TSketch::ClearSelection()
{
    ST_ICurve::ClearSelection();
    for (ST_ICurve* child : m_Children)
        child->ClearSelection();
}

std::uint32_t ST_TSketch::AssignInOrder(std::uint32_t first, bool ids)
{
    std::uint32_t next = first;
    for (ST_ICurve* child : m_Children)
    {
        if (child->IsSketch())
            next = ids ? child->AssignIds(next) : child->AssignNumbers(next);
        else
        {
            if (ids)
                child->SetId(static_cast<std::int32_t>(next));
            else
                child->SetNumber(static_cast<std::int32_t>(next));
            ++next;
        }
    }
    return next;
}

std::uint32_t ST_TSketch::AssignIds(std::uint32_t first) { return AssignInOrder(first, true); }

std::uint32_t ST_TSketch::AssignNumbers(std::uint32_t first) { return AssignInOrder(first, false); }

bool ST_TSketch::AddCurve(ST_ICurve* curve)
{
    if (!curve || curve == this || !curve->IsValid())
        return false;
    m_Children.push_back(curve);
    m_Wire.AddSubEdge(curve->GetEdge());
    return true;
}

bool ST_TSketch::TakeOut(ST_ICurve* curve)
{
    if (!curve)
        return false;
    const auto it = std::find(m_Children.begin(), m_Children.end(), curve);
    if (it == m_Children.end())
        return false;
    m_Wire.RemoveSubEdge(curve->GetEdge());
    m_Children.erase(it);
    // The entry becomes null instead of being erased, so later records keep their positions in
    // stream order.
    std::replace(m_ReadRecords.begin(), m_ReadRecords.end(), curve, static_cast<ST_ICurve*>(nullptr));
    return true;
}

void ST_TSketch::RemoveCurve(ST_ICurve* curve)
{
    if (TakeOut(curve))
        delete curve;
}

void ST_TSketch::DetachCurve(ST_ICurve* curve) { TakeOut(curve); }

bool ST_TSketch::ApplyConstraint(const TD_Constrain& constraint)
{
    bool changed = false;
    // Handles one side of the constraint and ignores a null curve, a negative index or a curve
    // that is not a direct child. If both sides name one curve, the second works on the shape the
    // first left.
    const auto apply = [&](ST_ICurve* curve, std::int32_t index, bool adjusted, const tVector3d& target, bool isFirst) {
        if (!curve || index < 0 || std::find(m_Children.begin(), m_Children.end(), curve) == m_Children.end())
            return;
        m_Wire.RemoveSubEdge(curve->GetEdge());
        const auto key = static_cast<std::uint32_t>(index);
        // Only a spline marked as adjusted goes through SetKeyPoint. The right side of the
        // or-assignment runs even when changed is already true, so the second side is not skipped.
        if (constraint.type == TD_Constrain::TypeTarget)
            changed |= curve->IsSpline() && adjusted ? curve->SetKeyPoint(key, target)
                                                     : curve->SetKeyPointKeepShape(key, target, curve->IsSpline());
        else if (constraint.type == TD_Constrain::TypeRadius && isFirst)
            changed |= curve->SetRadius(constraint.value);
        m_Wire.AddSubEdge(curve->GetEdge());
    };
    apply(constraint.first, constraint.firstIndex, constraint.firstAdjusted != 0, constraint.firstReference, true);
    apply(constraint.second, constraint.secondIndex, constraint.secondAdjusted != 0, constraint.secondReference, false);
    return changed;
}
