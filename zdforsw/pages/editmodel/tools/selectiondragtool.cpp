/*
 * Hands pointer moves and button releases to the page's one selection drag; the tool itself holds
 * nothing but its rules.
 */
#include "zdforsw/pages/editmodel/tools/selectiondragtool.h"

#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

void cSelectionDragTool::Move(long x, long y, long flags)
{
    if (m_page.IsSelectionButtonHeld())
        Drag().Step(x, y, flags, m_Rules);
}

bool cSelectionDragTool::Release(long flags) { return Drag().SelectByClickOrBox(flags); }

cSelectionDrag& cSelectionDragTool::Drag() const { return m_page.SelectionDrag(); }
