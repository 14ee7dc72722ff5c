#pragma once
// "Select and manipulate": a press grabs the manipulator or starts a rubber band (a Ctrl- or
// Shift-press adds to the selection or takes from it, also where the manipulator covers the
// element), a move with the button held drags the selection, a release that did not drag
// selects what was clicked or boxed, and a double-click selects an edge loop or a region of faces.
#include "zdforsw/pages/editmodel/tools/selectiondragtool.h"

class cSelectTool : public cSelectionDragTool
{
public:
    explicit cSelectTool(CPMPEditModelPage& page)
        : cSelectionDragTool(page, {.boxSelects = true, .extrudes = false, .weldsAndSnaps = true, .keepsWidget = true})
    {
    }
    eEditModelTool Id() const override { return eEditModelTool::Select; }
    void Press(long x, long y, long flags) override;
    // Selects the hovered edge's loop or the hovered face's region.
    void DoubleClick(long x, long y, long flags) override;
    void Draw(const cZDWTransformation&, COLORREF, float) const override {}
    void Cancel() override {}
};
