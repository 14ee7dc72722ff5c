/*
 * Sends a pick id to GL as colour bytes: 0x010203 sets red 3, green 2, blue 1.
 */
#include "render/pick/pickcolour.h"

#include <GL/gl.h>

void SetPickColourGL(std::uint32_t id) { SetPickColourGL(std::uint64_t(id)); }

void SetPickColourGL(std::uint64_t id)
{
    if (id > kMaxPickId)
        id = 0;
    glColor3ub(GLubyte(id & 0xFF), GLubyte((id >> 8) & 0xFF), GLubyte((id >> 16) & 0xFF));
}
