#pragma once
// A GLU quadric that draws filled with smooth normals, for the scope. Get answers null when GLU
// could not make one; callers then draw nothing.
#include <GL/glu.h>

class cGLQuadric
{
public:
    cGLQuadric() : m_Quadric(gluNewQuadric())
    {
        if (m_Quadric)
        {
            gluQuadricDrawStyle(m_Quadric, GLU_FILL);
            gluQuadricNormals(m_Quadric, GLU_SMOOTH);
        }
    }
    ~cGLQuadric()
    {
        if (m_Quadric)
            gluDeleteQuadric(m_Quadric);
    }
    cGLQuadric(const cGLQuadric&) = delete;
    cGLQuadric& operator=(const cGLQuadric&) = delete;
    GLUquadric* Get() const { return m_Quadric; }

private:
    GLUquadric* m_Quadric;
};
