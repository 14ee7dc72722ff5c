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
    RebuildSurface(surface, false, true);
    ResetHoverState();
    ShowWidget(true);
    UpdateSelectionFlags();
    UpdateRepairButton();
    RefreshView(0);
    return true;
}
