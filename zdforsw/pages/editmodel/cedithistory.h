#pragma once
// The Edit Model page's undo and redo stacks of whole cage snapshots. A snapshot is a complete,
// independent cage of the edited cage's own class (its create-empty operation, then CopyFrom),
// never a difference, so memory grows with the cage's size times the snapshots held. Push saves
// the cage before a change: the redo side goes, and past the limit the oldest snapshot. Undo and
// Redo give the cage the newest snapshot of their side after saving the current cage on the
// other; every restore ends with the mirrored half rebuilt from the restored half.
//
// Beside the stacks the history keeps the cage as it was when the page opened, whatever the
// limit dropped since, so that Cancel gives back exactly what the user had. The history owns
// every snapshot; nothing outlives Clear or the history itself.
#include <cstddef>
#include <list>
#include <memory>

#include "subd/model/stcsubdsurface.h"

class ST_CSubDSurface;

class cEditHistory
{
public:
    static constexpr int kDefaultLimit = 50;

    cEditHistory();
    ~cEditHistory();
    cEditHistory(const cEditHistory&) = delete;
    cEditHistory& operator=(const cEditHistory&) = delete;

    // Saves the cage before a change; nothing (the redo side kept) for no cage.
    void Push(ST_CSubDSurface* surface);
    // False, with nothing changed, when the side is empty or there is no cage.
    bool Undo(ST_CSubDSurface* surface);
    bool Redo(ST_CSubDSurface* surface);
    // Takes back a change that did not happen: the cage gets the newest undo snapshot, which goes;
    // the redo side is left as it is. False, with nothing changed, as Undo.
    bool Revert(ST_CSubDSurface* surface);
    // Saves the cage on the redo side (Undo's half of the swap).
    void PushRedo(ST_CSubDSurface* surface);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    std::size_t GetUndoCount() const { return m_undo.size(); }
    std::size_t GetRedoCount() const { return m_redo.size(); }
    // Empties the undo side, then the redo side; ClearRedo only the redo side.
    void ClearUndo();
    void ClearRedo();
    // The most snapshots the undo side keeps; a negative limit counts as 0.
    void SetLimit(int limit);

    // The cage as the page opened it (replacing one kept before); no cage forgets it.
    void KeepOpenedState(ST_CSubDSurface* surface);
    bool HasOpenedState() const { return m_opened != nullptr; }
    // The kept cage copied back into the surface, its mirrored half rebuilt; false without one.
    bool RestoreOpenedState(ST_CSubDSurface* surface);
    // These two are defined where the cage's class is complete, so that this header stands on
    // its own.
    void ForgetOpenedState();
    // The kept cage handed over (null without one); the history forgets it.
    std::unique_ptr<ST_CSubDSurface> TakeOpenedState();

private:
    using tSnapshot = std::unique_ptr<ST_CSubDSurface>;
    static tSnapshot Snapshot(ST_CSubDSurface& surface);
    // The snapshot into the surface, then the mirrored half rebuilt from it.
    static void Restore(ST_CSubDSurface& surface, ST_CSubDSurface& snapshot);

    std::list<tSnapshot> m_undo;
    std::list<tSnapshot> m_redo;
    std::size_t m_nLimit = 0;
    tSnapshot m_opened;
};
