#pragma once
// Scope guards for the settings that the guards of glstateguards.h leave behind or do not cover:
// colour-material tracking (with the materials it writes), polygon offset, line stipple, polygon
// stipple and the cull-face selection. Each reads the state when it starts and writes exactly
// that back when it ends. They read the state back rather than pushing attributes because Mesa
// does not restore what changed under an outer glPushAttrib while an inner push was open, so
// nested attribute pushes cannot be relied on.
#include <GL/gl.h>

#include "render/glstateguards.h"
#include "render/scene/glscenelights.h"

// Colour material on, tracking the given face and parameters. The tracking, the enable and the
// material values the tracked colour overwrites all come back.
class cGLColourMaterialScope
{
public:
    cGLColourMaterialScope(GLenum face, GLenum mode);
    ~cGLColourMaterialScope();
    cGLColourMaterialScope(const cGLColourMaterialScope&) = delete;
    cGLColourMaterialScope& operator=(const cGLColourMaterialScope&) = delete;

private:
    cGLMaterialSnapshot m_Material;
    GLint m_Face = GL_FRONT_AND_BACK;
    GLint m_Mode = GL_AMBIENT_AND_DIFFUSE;
    GLboolean m_Enabled = GL_FALSE;
};

class cGLPolygonOffsetState
{
public:
    cGLPolygonOffsetState(GLfloat factor, GLfloat units);
    ~cGLPolygonOffsetState() { glPolygonOffset(m_Factor, m_Units); }
    cGLPolygonOffsetState(const cGLPolygonOffsetState&) = delete;
    cGLPolygonOffsetState& operator=(const cGLPolygonOffsetState&) = delete;

private:
    GLfloat m_Factor = 0.0f;
    GLfloat m_Units = 0.0f;
};

// Line stipple on with the pattern (repeat 1) when enable is set, off otherwise.
class cGLLineStippleState
{
public:
    cGLLineStippleState(bool enable, GLushort pattern);
    ~cGLLineStippleState() { glLineStipple(m_Repeat, GLushort(m_Pattern)); }
    cGLLineStippleState(const cGLLineStippleState&) = delete;
    cGLLineStippleState& operator=(const cGLLineStippleState&) = delete;

private:
    GLint m_Pattern = 0xFFFF;
    GLint m_Repeat = 1;
    cGLEnableState m_Enable;
};

// Polygon stipple on with the 32 x 32 pattern (128 bytes).
class cGLPolygonStippleState
{
public:
    explicit cGLPolygonStippleState(const GLubyte* pattern);
    ~cGLPolygonStippleState() { glPolygonStipple(m_Saved); }
    cGLPolygonStippleState(const cGLPolygonStippleState&) = delete;
    cGLPolygonStippleState& operator=(const cGLPolygonStippleState&) = delete;

private:
    GLubyte m_Saved[128];
    cGLEnableState m_Enable;
};

using cGLCullFaceModeState = tGLValueState<GLenum, GL_CULL_FACE_MODE, glCullFace>;
using cGLFrontFaceState = tGLValueState<GLenum, GL_FRONT_FACE, glFrontFace>;
