#pragma once
// The square plane the Cross Section page lets the user drag through the scan: activated at a
// picked point, moved with the mouse, re-oriented to a normal; its handles and arrow are drawn from
// a stored base point. The section routines also use one to place successive section planes.
// Moving and re-orienting do nothing until it is activated.

#include "appkernel/core/math/cplane.h"
#include "appkernel/core/math/tvector3.h"

class ST_CInteractiveSectionPlane
{
public:
    // Inactive, through the origin with normal +Z and X direction +X, half extents 30; size 1.
    ST_CInteractiveSectionPlane();
    virtual ~ST_CInteractiveSectionPlane() = default;
    ST_CInteractiveSectionPlane(const ST_CInteractiveSectionPlane&) = default;
    ST_CInteractiveSectionPlane& operator=(const ST_CInteractiveSectionPlane&) = default;

    bool IsActive() const { return m_Active; }
    // The square of half extent size centred on the point, keeping normal and X direction.
    bool Activate(const tVector3d& point, double size);
    bool MoveTo(const tVector3d& point);
    // The plane through the through-point with the unit normal n, its origin the stored centre
    // projected onto it. Without an X direction the world axis of n's smallest component, made
    // perpendicular to n, is used.
    bool SetNormal(const tVector3d& n, const tVector3d* xDirection = nullptr);
    bool SetXDirection(const tVector3d& x);

    void SetHandleBase(const tVector3d& point) { m_HandleBase = point; }
    const tVector3d& GetHandleBase() const { return m_HandleBase; }
    const tVector3d& GetThroughPoint() const { return m_ThroughPoint; }
    double GetSize() const { return m_Size; }
    const cPlane& GetPlane() const { return m_Plane; }
    // The corners of the plane's rectangle: o - a u + b v, o + a u + b v, o + a u - b v and
    // o - a u - b v, with u the X direction, v = unit(n x u) and a, b the two half extents.
    void GetCorners(tVector3d corners[4]) const;

private:
    void SetPlane(const tVector3d& origin, const tVector3d& normal, const tVector3d& x);

    bool m_Active = false;
    cPlane m_Plane;
    tVector3d m_ThroughPoint;
    tVector3d m_HandleBase;
    tVector3d m_Centre;
    double m_Size = 1.0;
};
