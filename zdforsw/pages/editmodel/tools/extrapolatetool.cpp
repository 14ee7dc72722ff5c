/*
 * Starts a press that may become a click or a manipulator drag.
 */
#include "zdforsw/pages/editmodel/tools/extrapolatetool.h"

#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

void cExtrapolateTool::Press(long x, long y, long flags)
{
    m_page.BeginPress(flags);
    Drag().StartClick();
    m_page.BeginWidgetDrag(x, y);
}
