#pragma once
// A 3x4 frame (rotation columns and origin) multiplied onto the model-view for the scope, with
// the transform attributes (the matrix mode) saved and restored around it.
#include <GL/gl.h>

#include "appkernel/core/math/tmatrix34d.h"
#include "render/glstateguards.h"

class cGLFrameScope
{
public:
    explicit cGLFrameScope(const tMatrix34d& frame)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        double m[16];
        frame.ToGLMatrix(m);
        glMultMatrixd(m);
    }
    ~cGLFrameScope()
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    cGLFrameScope(const cGLFrameScope&) = delete;
    cGLFrameScope& operator=(const cGLFrameScope&) = delete;

private:
    cGLTransformAttribState m_Attributes;
};
