#pragma once
// The base of the tools that drag the selection (select, extrapolate): with the button held the
// page's drag of the selection follows the pointer by the tool's rules, and a release that did not
// drag selects what was clicked or boxed.
#include "zdforsw/pages/editmodel/tools/dragrules.h"
#include "zdforsw/pages/editmodel/tools/editmodeltool.h"

class cSelectionDrag;

class cSelectionDragTool : public cEditModelTool
{
public:
    cSelectionDragTool(CPMPEditModelPage& page, const stDragRules& rules) : cEditModelTool(page), m_Rules(rules) {}
    void Move(long x, long y, long flags) override;
    bool Release(long flags) override;
    const stDragRules& DragRules() const override { return m_Rules; }

protected:
    cSelectionDrag& Drag() const;

private:
    const stDragRules m_Rules;
};
