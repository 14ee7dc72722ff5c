// The Edit Model page's delete command: the host's delete (command 16) while the page is open and
// the shortcut menu's "Delete selected".
#include "zdforsw/pages/cpmpeditmodelpage.h"
#include "zdforsw/pages/editmodel/cagemarks.h"

bool CPMPEditModelPage::DeleteSelected()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!surface || !surface->HasSelection())
        return true;
    SaveUndoState();
    surface->DeleteSelection();
    editmodel::MarkDeviationStale(*surface);
    // A whole rebuild, as a reopen or a rebuild of the feature gives: merged faces change the
    // vertex rings around them beyond the corners the deletion made dirty.
    RebuildSurface(surface, true, true);
    ResetHoverState();
    ShowWidget(true);
    UpdateSelectionFlags();
    UpdateRepairButton();
    RefreshView(0);
    return true;
}
