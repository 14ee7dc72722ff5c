#pragma once
// The host's own undo and redo of what was done to a document's feature tree: features inserted,
// renamed, hidden or shown. The changes of one user action (a command with what it inserts, a
// page's OK, a rename) form one step; Undo takes the newest step back, Redo does again the step
// undone last, and a new step drops what was undone. The document applies the changes; this only
// keeps them.
#include "platform/host/features/cfeature.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stTreeChange
{
    enum class eKind
    {
        Insert,
        Rename,
        Visibility,
    };
    eKind kind = eKind::Insert;
    CComPtr<cFeature> feature;
    std::wstring oldName, newName; // Rename
    bool hidden = false;           // Visibility: the state the change gave
    std::size_t position = 0;      // Insert: the feature's place in the tree when it was undone

    static stTreeChange Inserted(cFeature& feature) { return Of(eKind::Insert, feature); }
    static stTreeChange Renamed(cFeature& feature, std::wstring from, std::wstring to)
    {
        stTreeChange change = Of(eKind::Rename, feature);
        change.oldName = std::move(from);
        change.newName = std::move(to);
        return change;
    }
    static stTreeChange Shown(cFeature& feature, bool hiddenNow)
    {
        stTreeChange change = Of(eKind::Visibility, feature);
        change.hidden = hiddenNow;
        return change;
    }

private:
    static stTreeChange Of(eKind kind, cFeature& feature)
    {
        stTreeChange change;
        change.kind = kind;
        change.feature = &feature;
        return change;
    }
};

using tTreeStep = std::vector<stTreeChange>;

class cTreeHistory
{
public:
    // A change joins the newest step when it was made in the same user action (a number other
    // than 0). Outside one (0) a change is a step of its own, but for the naming or hiding of a
    // feature the newest step inserted. It drops every undone step.
    void Record(stTreeChange change, std::uint64_t action);
    // The changes of a feature deleted for good can be neither undone nor redone; steps left
    // empty go with them.
    void Forget(const cFeature* feature);
    std::size_t UndoCount() const { return m_Undo.size(); }
    bool CanRedo() const { return !m_Redo.empty(); }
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
};

// What a step's change did, as the Edit menu names it: "insert Sketch1", "rename Plane1 to
// Datum", "hide Sketch1", "show Sketch1".
std::wstring DescribeTreeChange(const stTreeChange& change);
