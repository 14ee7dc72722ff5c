#pragma once
// The cages a document's freeform features had before each Edit Model OK, for the host's undo and
// redo of the edit. The OK keeps the cage as the page opened it under the revision the feature's
// definition names, and gives the definition the next revision; the host's undo or redo gives the
// feature back a definition, and its rebuild shows the cage of that definition's revision, keeping
// the one shown until then in its place. A definition without a revision (a part stored before)
// is revision 0. Nothing is kept across a close: the host's history starts empty on an open.
#include <map>
#include <memory>
#include <string>

#include "platform/host/features/ifeature.h"

class ST_CSubDSurface;

class cFreeformRevisions
{
public:
    cFreeformRevisions();
    ~cFreeformRevisions();
    cFreeformRevisions(const cFreeformRevisions&) = delete;
    cFreeformRevisions& operator=(const cFreeformRevisions&) = delete;

    // The OK of an edit of object `id`, whose definition named revision `shown`: the cage as
    // opened is kept under it, and the revisions past it (redo steps the edit drops) go. The
    // edited cage's revision, for the definition.
    long Commit(const std::wstring& id, long shown, std::unique_ptr<ST_CSubDSurface> opened);
    // The rebuild of object `id` for revision `wanted`: the surface takes the kept cage when
    // another was shown; true when it changed.
    bool Show(const std::wstring& id, long wanted, ST_CSubDSurface& surface);

private:
    struct stObject
    {
        long shown = 0;
        std::map<long, std::unique_ptr<ST_CSubDSurface>> kept;
    };
    std::map<std::wstring, stObject> m_Objects;
};

// The revision a freeform feature's definition names (0 without one), and its setting.
long FreeformRevisionOf(IMacroFeatureData* definition);
void SetFreeformRevision(IMacroFeatureData* definition, long revision);
