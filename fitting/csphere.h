#pragma once
// A sphere as an object: the sphere record behind the identifier query, so that the sphere
// primitive can hold one, fit it to a caller's points and ask it for the closest point.

#include <deque>

#include "appkernel/core/interfaces/ibase.h"
#include "fitting/tfitpoint.h"
#include "fitting/tsphere.h"

class cSphere : public virtual IBaseAggregate
{
public:
    // {D49DFC73-A5B3-4F19-8B86-2E5693BA4C69}
    static constexpr GUID ClassId = {0xD49DFC73, 0xA5B3, 0x4F19, {0x8B, 0x86, 0x2E, 0x56, 0x93, 0xBA, 0x4C, 0x69}};

    cSphere() = default;
    explicit cSphere(const tSphere<double>& sphere) : m_Sphere(sphere) {}
    ~cSphere() override = default;

    // Writes the point of the sphere nearest to p into out and returns the signed distance of p
    // (positive outside). The centre itself is a radius away from every point of the sphere: its
    // answer is the point on the +x side.
    virtual double GetClosestPoint(const float p[3], double out[3]) const;
    // Least-squares fit (algebraic start, simplex refinement) to the caller's points, in place: the
    // deque keeps its length and order and every point ends active with value 0. On success the
    // record takes the fitted sphere; rms, when given, receives the fit's RMS either way.
    virtual bool Fit(std::deque<tFitPoint>& points, double* rms);

    const tSphere<double>& GetSphere() const { return m_Sphere; }
    void SetSphere(const tSphere<double>& sphere) { m_Sphere = sphere; }

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;

private:
    tSphere<double> m_Sphere;
};
