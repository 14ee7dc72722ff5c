// The Edit Model page's delete command: the host's delete (command 16) while the page is open and
// the shortcut menu's "Delete selected".
#include "zdforsw/pages/editmodel/cagemarks.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

bool CPMPEditModelPage::DeleteSelected()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!surface || !surface->HasSelection())
        return true;
    SaveUndoState();
    surface->DeleteSelection(m_EdgePickOrder);
    m_EdgePickOrder.clear();
    // A merged face can leave a vertex on two separate fans, whose patches follow the order of
    // its edges: the cage takes the edges a reopen gives it, and is rebuilt whole, so that the
    // surface confirmed is the one the part gives back after a reopen and a rebuild.
    surface->RebuildEdgesInFaceOrder();
    editmodel::MarkDeviationStale(*surface);
    RebuildSurface(surface, true, true);
    ResetHoverState();
    ShowWidget(true);
    UpdateSelectionFlags();
    UpdateRepairButton();
    RefreshView(0);
    return true;
}
