/*
 * Swaps in matrices of one unit per viewport pixel and later brings back the old ones; every push
 * needs exactly one pop.
 */
#include "render/overlay/windowpixelmatrices.h"

GLint PushWindowPixelMatrices()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewport[2], 0.0, viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    return viewport[3];
}

void PopWindowPixelMatrices()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}
