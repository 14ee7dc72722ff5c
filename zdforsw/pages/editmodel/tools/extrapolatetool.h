#pragma once
// "Extrapolate boundaries": a press grabs the manipulator, a move with the button held drags the
// selected boundary outwards (never welded, never snapped), and a release that did not drag
// selects what was clicked; the manipulator goes after each release.
#include "zdforsw/pages/editmodel/tools/editmodeltool.h"

class cExtrapolateTool : public cEditModelTool
{
public:
    using cEditModelTool::cEditModelTool;
    eEditModelTool Id() const override { return eEditModelTool::Extrapolate; }
    void Press(long x, long y, long flags) override;
    void Move(long x, long y, long flags) override;
    bool Release(long flags) override;
    void DoubleClick(long, long, long) override {}
    void Draw(const cZDWTransformation&, COLORREF, float) const override {}
    void Cancel() override {}
};
