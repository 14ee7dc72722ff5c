#include "zdforsw/pages/editmodel/tools/extrapolatetool.h"

#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

void cExtrapolateTool::Press(long x, long y, long flags)
{
    m_page.BeginPress(flags);
    m_page.StartClick();
    m_page.BeginWidgetDrag(x, y);
}

void cExtrapolateTool::Move(long x, long y, long flags)
{
    if (m_page.IsSelectionButtonHeld())
        m_page.DragWithButtonHeld(x, y, flags);
}

bool cExtrapolateTool::Release(long flags) { return m_page.SelectByClickOrBox(flags); }
