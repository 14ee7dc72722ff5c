/*
 * Mirrors one OpenGL float in a member, so comparisons after the constructor's read need no
 * further query.
 */
#include "render/cglfloatstate.h"

cGLFloatState::cGLFloatState(GLenum pname, tSetter setter)
    : m_remembered(0.0f), m_current(0.0f), m_setter(setter), m_pname(pname)
{
    glGetFloatv(m_pname, &m_remembered);
    m_current = m_remembered;
}

cGLFloatState::~cGLFloatState()
{
    if (m_current != m_remembered)
    {
        m_current = m_remembered;
        m_setter(m_current);
    }
}

float cGLFloatState::Set(float value)
{
    // A direct OpenGL change made meanwhile goes unnoticed here.
    if (value != m_current)
    {
        m_current = value;
        m_setter(m_current);
    }
    return m_current;
}
