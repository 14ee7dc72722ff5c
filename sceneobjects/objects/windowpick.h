#pragma once
// The window pick shared by the sketch and freeform objects: points already mapped into pick
// coordinates are accepted when |x| <= halfWidth and |y| <= halfHeight (z is not tested), and
// the answer is the world point at the centre of the accepted points, or (FLT_MAX, 0, 0) when
// none was accepted.
#include <cfloat>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

class cWindowPick
{
public:
    cWindowPick(const tMatrix34d& view, const tVector3f& at, float halfWidth, float halfHeight)
        : m_View(view), m_At(at), m_HalfWidth(halfWidth), m_HalfHeight(halfHeight)
    {
    }

    const tMatrix34d& GetView() const { return m_View; }
    const tVector3f& GetAt() const { return m_At; }

    // s in pick coordinates.
    void Offer(const tVector3f& s)
    {
        if (-m_HalfWidth <= s.x && s.x <= m_HalfWidth && -m_HalfHeight <= s.y && s.y <= m_HalfHeight)
            m_Accepted.AddPoint(s);
    }

    tVector3f Answer() const
    {
        if (!m_Accepted.IsValid())
            return tVector3f(FLT_MAX, 0.0f, 0.0f);
        const tVector3f centre(0.5 * (double(m_Accepted.min.x) + m_Accepted.max.x),
                               0.5 * (double(m_Accepted.min.y) + m_Accepted.max.y),
                               0.5 * (double(m_Accepted.min.z) + m_Accepted.max.z));
        tVector3f local;
        m_View.InverseTransformPoint(local, centre);
        return tVector3f(double(m_At.x) + local.x, double(m_At.y) + local.y, double(m_At.z) + local.z);
    }

private:
    const tMatrix34d& m_View;
    tVector3f m_At;
    float m_HalfWidth;
    float m_HalfHeight;
    tAlignedBBox<float> m_Accepted;
};
