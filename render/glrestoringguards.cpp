/*
 * Queries the OpenGL settings about to change before applying the wanted ones, so the destructors
 * can write the old values back; the stipple enables sit in a member guard and so come back after
 * the pattern.
 */
#include "render/glrestoringguards.h"

cGLColourMaterialScope::cGLColourMaterialScope(GLenum face, GLenum mode)
{
    m_Enabled = glIsEnabled(GL_COLOR_MATERIAL);
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &m_Face);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &m_Mode);
    glColorMaterial(face, mode);
    glEnable(GL_COLOR_MATERIAL);
}

cGLColourMaterialScope::~cGLColourMaterialScope()
{
    // Tracking goes off first: while it is on, the tracked material parameters follow the current
    // colour and Restore could not set them.
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GLenum(m_Face), GLenum(m_Mode));
    m_Material.Restore();
    if (m_Enabled)
        glEnable(GL_COLOR_MATERIAL);
}

cGLPolygonOffsetState::cGLPolygonOffsetState(GLfloat factor, GLfloat units)
{
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &m_Factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &m_Units);
    glPolygonOffset(factor, units);
}

namespace
{
GLint QueryInteger(GLenum pname)
{
    GLint value = 0;
    glGetIntegerv(pname, &value);
    return value;
}
} // namespace

cGLLineStippleState::cGLLineStippleState(bool enable, GLushort pattern)
    : m_Pattern(QueryInteger(GL_LINE_STIPPLE_PATTERN)), m_Repeat(QueryInteger(GL_LINE_STIPPLE_REPEAT)),
      m_Enable(GL_LINE_STIPPLE, enable)
{
    if (enable)
        glLineStipple(1, pattern);
}

cGLPolygonStippleState::cGLPolygonStippleState(const GLubyte* pattern) : m_Enable(GL_POLYGON_STIPPLE, true)
{
    // Packed tightly whatever the caller's pack settings, so the read stays inside the buffer.
    stPixelStore tight;
    // Row length 0 takes the pattern's own width: 32 bits are 4 bytes, and 32 rows fill the 128
    // bytes of m_Saved.
    tight.Init(0);
    stPixelStore callers;
    tight.ApplyToPack(&callers);
    glGetPolygonStipple(m_Saved);
    callers.ApplyToPack();
    glPolygonStipple(pattern);
}
