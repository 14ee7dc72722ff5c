#pragma once
// The host's own undo and redo of what was done to a document's feature tree: features inserted,
// deleted, suppressed or unsuppressed, renamed, hidden or shown, a feature's content (a sketch's
// entities) changed and a macro feature redefined. The changes of one user action (a command with
// what it inserts, a page's OK, a rename) form one step; Undo takes the newest step back, Redo
// does again the step undone last, and a new step drops what was undone, and nothing else. The
// document applies the changes; this only keeps them.
#include "platform/host/features/cfeature.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct stTreeChange
{
    enum class eKind
    {
        Insert,
        Delete,
        Rename,
        Visibility,
        Suppression,
        Content,
        Redefinition,
    };
    eKind kind = eKind::Insert;
    CComPtr<cFeature> feature;
    std::wstring oldName, newName;    // Rename
    bool state = false;               // Visibility: hidden, Suppression: suppressed, as the change left it
    std::size_t position = 0;         // Insert, Delete: the feature's place in the tree while it is out
    std::vector<std::uint8_t> before; // Content: the feature's content before the change
    std::vector<std::uint8_t> after;  // Content: as the change left it (taken when it is undone)
    std::optional<stMacroDefinition> oldDefinition, newDefinition; // Redefinition
    std::uint64_t action = 0;                                      // the user action that made it

    static stTreeChange Inserted(cFeature& feature) { return Of(eKind::Insert, feature); }
    static stTreeChange Deleted(cFeature& feature, std::size_t position)
    {
        stTreeChange change = Of(eKind::Delete, feature);
        change.position = position;
        return change;
    }
    static stTreeChange Renamed(cFeature& feature, std::wstring from, std::wstring to)
    {
        stTreeChange change = Of(eKind::Rename, feature);
        change.oldName = std::move(from);
        change.newName = std::move(to);
        return change;
    }
    static stTreeChange Shown(cFeature& feature, bool hiddenNow) { return Of(eKind::Visibility, feature, hiddenNow); }
    static stTreeChange Suppressed(cFeature& feature, bool suppressedNow)
    {
        return Of(eKind::Suppression, feature, suppressedNow);
    }
    static stTreeChange ContentChanged(cFeature& feature, std::vector<std::uint8_t> before)
    {
        stTreeChange change = Of(eKind::Content, feature);
        change.before = std::move(before);
        return change;
    }
    static stTreeChange Redefined(cFeature& feature, stMacroDefinition from, stMacroDefinition to)
    {
        stTreeChange change = Of(eKind::Redefinition, feature);
        change.oldDefinition = std::move(from);
        change.newDefinition = std::move(to);
        return change;
    }

private:
    static stTreeChange Of(eKind kind, cFeature& feature, bool state = false)
    {
        stTreeChange change;
        change.kind = kind;
        change.feature = &feature;
        change.state = state;
        return change;
    }
};

using tTreeStep = std::vector<stTreeChange>;

class cTreeHistory
{
public:
    // A change joins the newest step when it was made in the same user action (a number other
    // than 0). Outside one (0) a change is a step of its own, but for the naming or hiding of a
    // feature the newest step inserted. It drops every undone step. Within a step a feature's
    // content keeps its first before-state only, and a feature inserted and deleted again leaves
    // no change at all.
    void Record(stTreeChange change, std::uint64_t action);
    std::size_t UndoCount() const { return m_Undo.size(); }
    bool CanRedo() const { return !m_Redo.empty(); }
    // While a floor is set, Undo takes back no step at or below it (those before an open sketch).
    void SetFloor(std::optional<std::size_t> floor) { m_Floor = floor; }
    const std::optional<std::size_t>& Floor() const { return m_Floor; }
    // The steps from `first` on become one, the newest, joined by later changes of `closing` (a
    // sketch's opening, its entities and its close as one edit): the insertion and content
    // changes of `feature`, every change of a feature inserted there and every change made in the
    // `opening` or `closing` action. The other changes (other user actions while the sketch was
    // open) stay steps of their own, in their order.
    void Merge(std::size_t first, const cFeature* feature, std::uint64_t opening, std::uint64_t closing);
    // The next change starts a step of its own, whatever its action.
    void EndStep() { m_StepEnded = true; }
    // The newest step moves to the redo side; the caller undoes its changes in reverse order and
    // may note in them what the redo needs (an inserted feature's place). Null when there is none.
    tTreeStep* Undo();
    // The step undone last moves back to the undo side, to be done again in order; null when none.
    tTreeStep* Redo();
    void ClearRedo() { m_Redo.clear(); }
    void Clear();

private:
    std::vector<tTreeStep> m_Undo; // oldest first
    std::vector<tTreeStep> m_Redo; // undone last at the back
    std::uint64_t m_LastAction = 0;
    bool m_StepEnded = false;
    std::optional<std::size_t> m_Floor;
};

// What a step's change did, as the Edit menu names it: "insert Sketch1", "delete Revolve1",
// "rename Plane1 to Datum", "hide Sketch1", "show Sketch1", "suppress Revolve1", "unsuppress
// Revolve1", "edit Sketch1".
std::wstring DescribeTreeChange(const stTreeChange& change);
