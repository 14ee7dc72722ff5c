/*
 * Keeps whole copies of the cage surface on an undo and a redo stack, plus one separate copy of
 * the state at opening. A caller pushes the surface before changing it; Undo and Redo then swap
 * the current state with the newest copy on their side.
 */
#include "zdforsw/pages/editmodel/cedithistory.h"

#include "subd/model/stcsubdsurface.h"

cEditHistory::cEditHistory() { SetLimit(kDefaultLimit); }

cEditHistory::~cEditHistory() = default;

cEditHistory::tSnapshot cEditHistory::Snapshot(ST_CSubDSurface& surface)
{
    tSnapshot copy = surface.CreateEmptyLike();
    copy->CopyFrom(surface);
    return copy;
}

void cEditHistory::Restore(ST_CSubDSurface& surface, ST_CSubDSurface& snapshot)
{
    surface.CopyFrom(snapshot);
    // The mirrored half is rebuilt from the surface just copied, so this has to follow CopyFrom.
    surface.RebuildMirroredHalf();
}

void cEditHistory::Push(ST_CSubDSurface* surface)
{
    if (!surface)
        return;
    // A new edit makes the undone states unreachable.
    ClearRedo();
    m_undo.push_back(Snapshot(*surface));
    // With a limit of 2, pushing A, B and C keeps B and C; with 0 the new copy is dropped at once.
    if (m_undo.size() > m_nLimit)
        m_undo.pop_front();
}

bool cEditHistory::Undo(ST_CSubDSurface* surface)
{
    if (m_undo.empty() || !surface)
        return false;
    tSnapshot taken = std::move(m_undo.back());
    m_undo.pop_back();
    // The current state must be saved before Restore overwrites it.
    PushRedo(surface);
    Restore(*surface, *taken);
    return true;
}

// Like Undo, but the discarded state is not offered for redo.
bool cEditHistory::Revert(ST_CSubDSurface* surface)
{
    if (m_undo.empty() || !surface)
        return false;
    const tSnapshot taken = std::move(m_undo.back());
    m_undo.pop_back();
    Restore(*surface, *taken);
    return true;
}

bool cEditHistory::Redo(ST_CSubDSurface* surface)
{
    if (m_redo.empty() || !surface)
        return false;
    // No limit here: the undo side only grows back to the size it had before the matching undo.
    m_undo.push_back(Snapshot(*surface));
    tSnapshot taken = std::move(m_redo.back());
    m_redo.pop_back();
    Restore(*surface, *taken);
    return true;
}

void cEditHistory::PushRedo(ST_CSubDSurface* surface)
{
    if (surface)
        m_redo.push_back(Snapshot(*surface));
}

void cEditHistory::ClearUndo()
{
    m_undo.clear();
    ClearRedo();
}

void cEditHistory::ClearRedo() { m_redo.clear(); }

void cEditHistory::SetLimit(int limit) { m_nLimit = limit < 0 ? 0 : static_cast<std::size_t>(limit); }

void cEditHistory::KeepOpenedState(ST_CSubDSurface* surface) { m_opened = surface ? Snapshot(*surface) : nullptr; }

void cEditHistory::ForgetOpenedState() { m_opened.reset(); }

std::unique_ptr<ST_CSubDSurface> cEditHistory::TakeOpenedState() { return std::move(m_opened); }

bool cEditHistory::RestoreOpenedState(ST_CSubDSurface* surface)
{
    if (!m_opened || !surface)
        return false;
    Restore(*surface, *m_opened);
    return true;
}
