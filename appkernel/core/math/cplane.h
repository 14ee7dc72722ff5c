#pragma once
// A plane as an object: the plane record behind the identifier query, so that a plane can be
// attached to scene objects and asked for like the other geometry objects.

#include "appkernel/core/interfaces/ibase.h"
#include "appkernel/core/math/tplane.h"

class cPlane : public tPlane<double>, public virtual IBaseAggregate
{
public:
    // {396401A3-3A30-49AD-B37E-086CDCEED524}
    static constexpr GUID ClassId = {0x396401A3, 0x3A30, 0x49AD, {0xB3, 0x7E, 0x08, 0x6C, 0xDC, 0xEE, 0xD5, 0x24}};

    // All twelve numbers 0 (an invalid plane), no owner.
    cPlane() = default;
    // Copies the plane record only; a copy has no owner and assignment keeps this one's.
    cPlane(const cPlane& other) : IBase(), IBaseAggregate(), tPlane<double>(other) {}
    cPlane& operator=(const cPlane& other)
    {
        tPlane<double>::operator=(other);
        return *this;
    }
    ~cPlane() override = default;

    // Signed distance n . p + d of p (positive on the normal's side); out receives the projection
    // p - (n . p + d) n.
    virtual double ProjectPoint(const float p[3], double out[3]) const;

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;
};
