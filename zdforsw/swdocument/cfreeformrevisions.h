#pragma once
// The cages a document's freeform features had before each Edit Model OK, for the host's undo and
// redo of the edit. The OK keeps the cage as the page opened it under the revision the feature's
// definition names, and gives the definition the next revision; the host's undo or redo gives the
// feature back a definition, and its rebuild shows the cage of that definition's revision, keeping
// the one shown until then in its place, one revision at a time. A revision is kept as the edit's
// difference: the vertices it moved, with their places before and after, while the faces, edges
// and their flags stay as they were (a drag, a smoothing; a selection is not given back); an edit
// that changes them (a face added or deleted, a refinement, a symmetry plane) keeps the whole
// cage. A definition without a revision
// (a part stored before) is revision 0. Nothing is kept across a close: the host's history starts
// empty on an open.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appkernel/core/records/tvertex.h"
#include "platform/host/features/ifeature.h"

class ST_CSubDSurface;

class cFreeformRevisions
{
public:
    cFreeformRevisions();
    ~cFreeformRevisions();
    cFreeformRevisions(const cFreeformRevisions&) = delete;
    cFreeformRevisions& operator=(const cFreeformRevisions&) = delete;

    // The OK of an edit of object `id`, whose definition named revision `shown`, `opened` the cage
    // as the page opened it and `edited` as the OK leaves it: the opened one is kept under `shown`,
    // and the revisions past it (redo steps the edit drops) go. The edited cage's revision, for the
    // definition.
    long Commit(const std::wstring& id, long shown, std::unique_ptr<ST_CSubDSurface> opened,
                const ST_CSubDSurface& edited);
    // The rebuild of object `id` for revision `wanted`: the surface takes the kept cage when
    // another was shown (through every revision between); true when it changed. A cage changed
    // since by other means than a revision is left as it is.
    bool Show(const std::wstring& id, long wanted, ST_CSubDSurface& surface);
    // What the kept revisions hold, over every object: vertex moves and whole cages.
    std::size_t KeptMoves() const;
    std::size_t KeptCages() const;

private:
    struct stMovedVertex
    {
        std::size_t index = 0;   // in the cage's vertex list
        tVertex<float> from, to; // the place the revision gives it, and the one it replaces
    };
    // One of the two: the whole cage, or the moves that make it from its neighbouring revision.
    struct stRevision
    {
        std::unique_ptr<ST_CSubDSurface> cage;
        std::vector<stMovedVertex> moves;
    };
    struct stObject
    {
        long shown = 0;
        std::map<long, stRevision> kept;
    };
    // The moves into the surface (each checked against the place it replaces first), then turned
    // round to lead back; false, with the surface untouched, when the surface is not the one they
    // were made from.
    static bool ApplyMoves(std::vector<stMovedVertex>& moves, ST_CSubDSurface& surface);
    std::map<std::wstring, stObject> m_Objects;
};

// The revision a freeform feature's definition names (0 without one), and its setting.
long FreeformRevisionOf(IMacroFeatureData* definition);
void SetFreeformRevision(IMacroFeatureData* definition, long revision);
