/*
 * Keeps two stacks of steps, done and undone, and moves whole steps between them. Record puts a
 * change into the newest done step or starts another, with Add leaving out changes that an earlier
 * one already covers. Merge later gathers a sketch's scattered changes into one step. Undo and
 * Redo only hand the moved step to the caller, which applies its changes to the tree.
 */
#include "platform/host/documents/ctreehistory.h"

#include <algorithm>
#include <iterator>

namespace
{

bool Holds(const tTreeStep& step, stTreeChange::eKind kind, const cFeature* feature)
{
    return std::any_of(step.begin(), step.end(),
                       [&](const stTreeChange& change) { return change.kind == kind && change.feature == feature; });
}

// Adds a change to a step: a feature's later content changes are covered by its first (or by its
// insertion, which takes the content with it), and a deletion undoes the step's own insertion.
void Add(tTreeStep& step, stTreeChange change)
{
    const cFeature* feature = change.feature;
    switch (change.kind)
    {
    // The first content change holds the oldest before-state, which is all an undo needs.
    case stTreeChange::eKind::Content:
        if (Holds(step, stTreeChange::eKind::Content, feature) || Holds(step, stTreeChange::eKind::Insert, feature))
            return;
        break;
    case stTreeChange::eKind::Delete:
        if (Holds(step, stTreeChange::eKind::Insert, feature))
        {
            // Everything the step did to the feature goes, not just the insertion: insert, rename
            // and delete in one step leave nothing.
            std::erase_if(step, [&](const stTreeChange& earlier) { return earlier.feature == feature; });
            return;
        }
        break;
    default:
        break;
    }
    step.push_back(std::move(change));
}

} // namespace

void cTreeHistory::Record(stTreeChange change, std::uint64_t action)
{
    m_Redo.clear();
    // Outside a known action, naming or hiding a feature just inserted still belongs to its insertion.
    const bool joins = !m_Undo.empty() && !m_StepEnded &&
                       (action != 0 ? action == m_LastAction
                                    : change.kind != stTreeChange::eKind::Insert &&
                                          Holds(m_Undo.back(), stTreeChange::eKind::Insert, change.feature));
    if (!joins)
        m_Undo.emplace_back();
    change.action = action;
    Add(m_Undo.back(), std::move(change));
    // An insertion cancelled by its deletion can empty the step; dropping it keeps Undo from
    // handing back a step without changes.
    if (m_Undo.back().empty())
        m_Undo.pop_back();
    m_LastAction = action;
    m_StepEnded = false;
}

void cTreeHistory::Merge(std::size_t first, const cFeature* feature, std::uint64_t opening, std::uint64_t closing)
{
    // Action 0 means no known user action, so it is ruled out before comparing; two zeros would
    // otherwise count as a match. The last test sees only what has been merged so far, so a rename
    // of the feature joins once its insertion has.
    const auto joins = [&](const stTreeChange& change, const tTreeStep& merged) {
        if (change.action != 0 && (change.action == opening || change.action == closing))
            return true;
        return change.feature == feature &&
               (change.kind == stTreeChange::eKind::Insert || change.kind == stTreeChange::eKind::Content ||
                Holds(merged, stTreeChange::eKind::Insert, feature));
    };
    m_Redo.clear();
    if (first >= m_Undo.size())
        return;
    tTreeStep merged;
    std::vector<tTreeStep> others;
    // Example with first = 1: the steps are A, insert Sketch1 (the opening action), rename Plane1
    // (another action), edit Sketch1. The result is A, rename Plane1, insert Sketch1; the edit is
    // covered by the insertion.
    for (auto step = m_Undo.begin() + static_cast<std::ptrdiff_t>(first); step != m_Undo.end(); ++step)
    {
        tTreeStep rest;
        for (stTreeChange& change : *step)
            if (joins(change, merged))
                Add(merged, std::move(change));
            else
                rest.push_back(std::move(change));
        if (!rest.empty())
            others.push_back(std::move(rest));
    }
    // The steps from first on have had their changes moved out, so they are cut off before the
    // remainders and the merged step are appended.
    m_Undo.resize(first);
    std::move(others.begin(), others.end(), std::back_inserter(m_Undo));
    if (!merged.empty())
        m_Undo.push_back(std::move(merged));
    // Lets further changes of the closing action join the merged step.
    m_LastAction = closing;
    m_StepEnded = false;
}

tTreeStep* cTreeHistory::Undo()
{
    // With a floor of 3, a fourth step can be undone but the third cannot.
    if (m_Undo.empty() || (m_Floor && m_Undo.size() <= *m_Floor))
        return nullptr;
    m_Redo.push_back(std::move(m_Undo.back()));
    m_Undo.pop_back();
    // No numbered action equals 0, so the next change made in one starts its own step instead of
    // joining the older step now on top.
    m_LastAction = 0;
    // Points into m_Redo, which Record clears: the caller must not record changes while it walks
    // the step.
    return &m_Redo.back();
}

tTreeStep* cTreeHistory::Redo()
{
    if (m_Redo.empty())
        return nullptr;
    m_Undo.push_back(std::move(m_Redo.back()));
    m_Redo.pop_back();
    m_LastAction = 0;
    // Points into m_Undo, so it holds only until that list next changes.
    return &m_Undo.back();
}

void cTreeHistory::Clear()
{
    m_Undo.clear();
    m_Redo.clear();
    m_LastAction = 0;
    m_StepEnded = false;
    m_Floor.reset();
}

std::wstring DescribeTreeChange(const stTreeChange& change)
{
    // This is the feature's present name: an inserted Sketch1 since renamed Profile reads "insert
    // Profile". A rename uses the two names recorded with it.
    const std::wstring& name = change.feature->Name();
    switch (change.kind)
    {
    case stTreeChange::eKind::Insert:
        return L"insert " + name;
    case stTreeChange::eKind::Delete:
        return L"delete " + name;
    case stTreeChange::eKind::Rename:
        return L"rename " + change.oldName + L" to " + change.newName;
    case stTreeChange::eKind::Visibility:
        return (change.state ? L"hide " : L"show ") + name;
    case stTreeChange::eKind::Suppression:
        return (change.state ? L"suppress " : L"unsuppress ") + name;
    case stTreeChange::eKind::Content:
    case stTreeChange::eKind::Redefinition:
        return L"edit " + name;
    }
    return {};
}
