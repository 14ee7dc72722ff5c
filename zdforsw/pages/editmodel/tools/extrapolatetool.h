#pragma once
// "Extrapolate boundaries": a press grabs the manipulator, a move with the button held drags the
// selected boundary outwards (never welded, never snapped), and a release that did not drag
// selects what was clicked; the manipulator goes after each release.
#include "zdforsw/pages/editmodel/tools/selectiondragtool.h"

class cExtrapolateTool : public cSelectionDragTool
{
public:
    explicit cExtrapolateTool(CPMPEditModelPage& page)
        : cSelectionDragTool(page,
                             {.boxSelects = false, .extrudes = true, .weldsAndSnaps = false, .keepsWidget = false})
    {
    }
    eEditModelTool Id() const override { return eEditModelTool::Extrapolate; }
    void Press(long x, long y, long flags) override;
    void DoubleClick(long, long, long) override {}
    void Draw(const cZDWTransformation&, COLORREF, float) const override {}
    void Cancel() override {}
};
