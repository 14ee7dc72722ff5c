/*
 * Lines the selection up at the pressed pixel and draws a guide line through the last pointer
 * pixel. Move stores that pixel and asks for a redraw, and Draw reads it.
 */
#include "zdforsw/pages/editmodel/tools/aligntool.h"

#include "render/glstateguards.h"
#include "render/overlay/screenoverlays.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{
constexpr COLORREF kBlack = 0x000000;
constexpr std::uint16_t kDashed = 0xF0F0;
} // namespace

void cAlignTool::Press(long x, long y, long flags)
{
    m_page.BeginPress(flags);
    m_page.SelectionDrag().StartClick();
    // Comes last, because a finished alignment chooses the select tool.
    Align(x, y);
}

void cAlignTool::Move(long x, long y, long)
{
    m_ptLastMouse = {LONG(x), LONG(y)};
    m_page.RefreshView(2);
}

void cAlignTool::Draw(const cZDWTransformation&, COLORREF, float) const
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Without the depth test the cage cannot hide the guide line.
    const cGLEnableState depth(GL_DEPTH_TEST, false);
    const cGLEnableState lighting(GL_LIGHTING, true);
    if (m_bHorizontal)
        DrawScreenLineGL(0, m_ptLastMouse.y, viewport[2], m_ptLastMouse.y, kBlack, 2.0f, kDashed);
    else
        DrawScreenLineGL(m_ptLastMouse.x, 0, m_ptLastMouse.x, viewport[3], kBlack, 2.0f, kDashed);
}
