#include "platform/host/geometry/display/cdepthpullscope.h"

#include <GL/gl.h>
#include <cmath>

// The views' eye space is in pixels (the model-view scales the model to them), so the projection's
// depth scale turns pixels into its depth units; nearer is the smaller depth (the views test
// GL_LESS).
cDepthPullScope::cDepthPullScope(double pixels)
{
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    projection[14] -= pixels * std::abs(projection[10]) * projection[15];
    glLoadMatrixd(projection);
    glMatrixMode(GLenum(mode));
}

cDepthPullScope::~cDepthPullScope()
{
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GLenum(mode));
}
