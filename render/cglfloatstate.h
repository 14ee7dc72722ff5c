#pragma once
// Scope guard for one float-valued OpenGL setting (point size and the like): reads the setting
// once, calls the setter only when the value changes, and puts the value found back at its end
// only when it was changed.
#include <GL/gl.h>

class cGLFloatState
{
public:
    using tSetter = void (*)(GLfloat);

    // pname is what glGetFloatv reads the setting under (GL_POINT_SIZE for glPointSize).
    cGLFloatState(GLenum pname, tSetter setter);
    ~cGLFloatState();
    cGLFloatState(const cGLFloatState&) = delete;
    cGLFloatState& operator=(const cGLFloatState&) = delete;

    // Sets the value when it differs from the current one; returns the current value.
    float Set(float value);

private:
    float m_remembered;
    float m_current;
    tSetter m_setter;
    GLenum m_pname;
};
