#pragma once
// One tool of the Edit Model page, chosen by its button: what the left button's press, the
// pointer's moves, the release and a double-click do while it is chosen, what it draws over the
// view, and its cancel, which forgets what it collected so far and leaves the cage as it is. The
// page holds what the tools share: the hover, the mouse capture, the manipulator and the drag of
// the selection (selectiondrag.h), which the select and extrapolate tools run by their rules.
#include "platform/win32/colorref.h"
#include "zdforsw/pages/editmodel/tools/dragrules.h"
#include "zdforsw/pages/editmodel/tools/editmodeltoolid.h"

class CPMPEditModelPage;
class cZDWTransformation;

class cEditModelTool
{
public:
    explicit cEditModelTool(CPMPEditModelPage& page) : m_page(page) {}
    virtual ~cEditModelTool() = default;
    cEditModelTool(const cEditModelTool&) = delete;
    cEditModelTool& operator=(const cEditModelTool&) = delete;

    virtual eEditModelTool Id() const = 0;
    // Flags are the host's mouse flags (4 Shift, 8 Ctrl).
    virtual void Press(long x, long y, long flags) = 0;
    virtual void Move(long x, long y, long flags) = 0;
    // The release of a press that did not drag; whether the selection changed.
    virtual bool Release(long flags) = 0;
    // How the tool drags the selection; the plain rules for a tool that does not.
    virtual const stDragRules& DragRules() const
    {
        static constexpr stDragRules kPlain;
        return kPlain;
    }
    // The release after it selects nothing more, whatever the tool.
    virtual void DoubleClick(long x, long y, long flags) = 0;
    // The tool's aids over the view, in the page's front colour and handle length.
    virtual void Draw(const cZDWTransformation& view, COLORREF front, float handleLength) const = 0;
    virtual void Cancel() = 0;

protected:
    CPMPEditModelPage& m_page;
};
