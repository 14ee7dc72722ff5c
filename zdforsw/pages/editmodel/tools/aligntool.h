#pragma once
// The align tool: a dashed guide line across the view through the pointer, at one screen height
// ("Horizontally") or one screen x ("Vertically"); a press lines the selected points up on the
// plane through it and hands back to the select tool.
#include "appkernel/core/math/cplane.h"
#include "platform/win32/messages.h"

#include "zdforsw/pages/editmodel/tools/editmodeltool.h"

class cAlignTool : public cEditModelTool
{
public:
    using cEditModelTool::cEditModelTool;
    eEditModelTool Id() const override { return eEditModelTool::Align; }
    void Press(long x, long y, long flags) override;
    void Move(long x, long y, long flags) override;
    bool Release(long) override { return false; }
    void DoubleClick(long, long, long) override {}
    void Draw(const cZDWTransformation& view, COLORREF front, float handleLength) const override;
    void Cancel() override {}

    // The press at pixel (x, y): the selected points go onto the plane through the pressed point
    // (or the hovered vertex) across the screen, with snapping onto the scan's section by that
    // plane, as one undo step; the plane is replaced even when nothing is selected.
    void Align(long x, long y);
    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal) { m_bHorizontal = horizontal; }
    // The plane of the last press, which the alignment sets.
    cPlane& Plane() { return m_Plane; }
    const cPlane& Plane() const { return m_Plane; }

private:
    bool m_bHorizontal = true;
    cPlane m_Plane;
    // The last pointer pixel, where the guide line runs.
    POINT m_ptLastMouse{-1, -1};
};
