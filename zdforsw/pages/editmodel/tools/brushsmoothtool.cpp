/*
 * Hands the press to the page and does nothing more itself.
 */
#include "zdforsw/pages/editmodel/tools/brushsmoothtool.h"

#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

void cBrushSmoothTool::Press(long, long, long flags) { m_page.BeginPress(flags); }
