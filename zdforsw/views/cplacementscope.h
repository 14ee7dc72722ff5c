#pragma once
// A scene object's placement multiplied onto the OpenGL model-view for the length of a scope, so
// that whatever the scope draws in the object's own coordinates lands at its place in the
// document; the model-view is popped on every exit, an exception's too.
#include <GL/gl.h>

#include "appkernel/core/math/tmatrix34d.h"

// The object's placement pushed onto the model-view for the scope.
class cPlacementScope
{
public:
    explicit cPlacementScope(const tMatrix34d& placement)
    {
        double m[16];
        for (int c = 0; c < 3; ++c)
        {
            for (int r = 0; r < 3; ++r)
                m[c * 4 + r] = placement.At(r, c);
            m[c * 4 + 3] = 0.0;
        }
        const tVector3d t = placement.GetTranslation();
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
        m[15] = 1.0;
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixd(m);
    }
    ~cPlacementScope()
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    cPlacementScope(const cPlacementScope&) = delete;
    cPlacementScope& operator=(const cPlacementScope&) = delete;
};
