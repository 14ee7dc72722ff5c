#pragma once
// "Brush smooth": chosen, it shows its brush size; the mouse in the view only hovers.
#include "zdforsw/pages/editmodel/tools/editmodeltool.h"

class cBrushSmoothTool : public cEditModelTool
{
public:
    using cEditModelTool::cEditModelTool;
    eEditModelTool Id() const override { return eEditModelTool::BrushSmooth; }
    void Press(long x, long y, long flags) override;
    void Move(long, long, long) override {}
    bool Release(long) override { return false; }
    void DoubleClick(long, long, long) override {}
    void Draw(const cZDWTransformation&, COLORREF, float) const override {}
    void Cancel() override {}
};
