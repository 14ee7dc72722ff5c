#include "zdforsw/pages/editmodel/tools/selecttool.h"

#include "platform/win32/keyboard.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{
constexpr long kShiftKey = 4;
constexpr long kCtrlKey = 8;
constexpr std::uint32_t kBothLayers = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
} // namespace

void cSelectTool::Press(long x, long y, long flags)
{
    // The element is found before the button counts as held, which keeps the pick image as it is;
    // with Alt the press still grabs the manipulator, to duplicate.
    const bool selects = (flags & (kShiftKey | kCtrlKey)) != 0 && GetAsyncKeyState(VK_MENU) >= 0;
    if (selects)
        m_page.ResolveUnderWidget(x, y);
    m_page.BeginPress(flags);
    if (!selects)
        m_page.BeginWidgetDrag(x, y);
    Drag().BeginRubberBand(x, y);
}

void cSelectTool::DoubleClick(long, long, long)
{
    ST_ISubDElement* hovered = m_page.GetHoverElement();
    ST_CSubDSurface* surface = m_page.GetSurface();
    if (!hovered || !surface)
        return;
    if (cSubDEdge* edge = hovered->AsEdge())
    {
        surface->SelectEdgeLoop(edge, std::uint32_t(m_page.GetHoverState()), 0, true);
        m_page.ShowWidget(true);
        Drag().KeepPressSelection();
        m_page.RefreshView(0);
    }
    else if (cSubDFace* face = hovered->AsFace())
    {
        const std::int32_t region = face->m_region;
        for (cSubDFace& each : surface->GetFaces())
            if (each.m_region == region)
                each.SetState(kBothLayers);
        m_page.ShowWidget(true);
        m_page.RefreshView(0);
    }
}
