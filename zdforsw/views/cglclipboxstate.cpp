/*
 * Limits drawing to a box by turning its faces into OpenGL clip planes for as long as a state
 * object lives. The constructor saves whatever the planes held and the destructor puts it back.
 * The face equations are also available on their own, so picking can test points against the same
 * box.
 */
#include "zdforsw/views/cglclipboxstate.h"

#include <GL/gl.h>
#include <algorithm>

// Even faces lie on the positive side of an axis, odd ones on the negative, with normals pointing
// inward. For an unrotated box at the origin with x half extent 2, face 0 gives -x + 2 and keeps x
// up to 2.
void cGLClipBoxState::FaceEquation(const cScene::stClippingBox& box, int face, double equation[4])
{
    const tVector3d axes[3] = {box.frame.GetAxisX(), box.frame.GetAxisY(), box.frame.GetAxisZ()};
    const int axis = face / 2;
    const double side = face % 2 == 0 ? 1.0 : -1.0;
    double local[3] = {0, 0, 0};
    local[axis] = side * box.halfExtents[axis];
    const tVector3d point = box.frame.TransformPoint(tVector3d(local[0], local[1], local[2]));
    const tVector3d normal = axes[axis] * -side;
    equation[0] = normal.x;
    equation[1] = normal.y;
    equation[2] = normal.z;
    equation[3] = -normal.Dot(point);
}

cGLClipBoxState::cGLClipBoxState(const cScene::stClippingBox& box, int firstPlane) : m_Box(box)
{
    if (!m_Box.active)
        return;
    GLint planes = 6;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    if (planes < 6)
        return;
    // With 8 planes the first may be at most 2, so a request for 3 becomes 2.
    m_FirstPlane = std::clamp(firstPlane, 0, planes - 6);
    for (int i = 0; i < 6; ++i)
    {
        const GLenum plane = GL_CLIP_PLANE0 + GLenum(m_FirstPlane + i);
        m_Saved[i].enabled = glIsEnabled(plane) == GL_TRUE;
        if (m_Saved[i].enabled)
            glGetClipPlane(plane, m_Saved[i].equation);
        double equation[4];
        FaceEquation(m_Box, i, equation);
        glEnable(plane);
        glClipPlane(plane, equation);
    }
    m_bApplied = true;
}

cGLClipBoxState::~cGLClipBoxState()
{
    if (!m_bApplied)
        return;
    // Saved equations are in eye coordinates: they go back under an identity model-view.
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (int i = 0; i < 6; ++i)
    {
        const GLenum plane = GL_CLIP_PLANE0 + GLenum(m_FirstPlane + i);
        if (m_Saved[i].enabled)
            glClipPlane(plane, m_Saved[i].equation);
        else
            glDisable(plane);
    }
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
}
