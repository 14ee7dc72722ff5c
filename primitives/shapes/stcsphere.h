#pragma once
// The sphere primitive on the shape interface: a fitted sphere (centre, radius) with no handles,
// no direction and no extent beyond its radius. The pages describe it, move it, lay its centre
// onto a world axis and merge spheres.

#include "fitting/tsphere.h"
#include "primitives/shapes/shapeutilities.h"

class cMesh;

class ST_CSphere : public virtual IBaseAggregate, public ST_IGeometry
{
public:
    // {A6C92851-602F-461D-A7F5-731375DE6402}
    static constexpr GUID ClassId = {0xA6C92851, 0x602F, 0x461D, {0xA7, 0xF5, 0x73, 0x13, 0x75, 0xDE, 0x64, 0x02}};

    ST_CSphere() = default;
    ST_CSphere(const ST_CSphere&) = delete;
    ST_CSphere& operator=(const ST_CSphere&) = delete;

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;

    bool IsValid() const override { return m_Sphere.radius > FLT_EPSILON; }
    bool HasDirection() const override { return false; }
    bool HasCentre() const override { return true; }
    // The zero vector: a sphere has no direction.
    void GetDirection(tVector3d& out) const override { out = tVector3d(); }
    void GetCentre(tVector3d& out) const override { out = m_Sphere.centre; }
    void GetBoundingBox(tAlignedBBox<float>& out) const override;
    std::uint32_t GetHandleCount() const override { return 0; }
    void GetHandles(tVector3d*, tVector3d*) const override {}
    void DragHandle(std::uint32_t, double) override {}
    bool MatchesFilter(std::uint32_t mask) const override { return (mask & 5) != 0; }
    // Translation -centre; with mode 4 only its component on the axis.
    void GetLocalFrame(tMatrix34d& out, int mode, int axis, bool flip) const override;
    void Transform(const tMatrix34d& m) override;
    std::uint8_t GetCapabilityMask() const override { return 2; }
    void GetDescription(std::wstring& out) const override;
    void GetTypeName(std::wstring& out) const override;
    bool Enlarge(double) override { return false; }
    void GetDirectionAcross(tVector3d& out, const tVector3d& v, bool) const override { out = v; }
    void GetDirectionAlong(tVector3d& out, const tVector3d& v, bool) const override { out = v; }
    // (FLT_MAX, 0, 0): undefined.
    void GetAxisDirection(tVector3d& out) const override { out = tVector3d(double(FLT_MAX), 0.0, 0.0); }
    void GetAxisPoint(tVector3d& out) const override { out = m_Sphere.centre; }
    bool IsDevelopable() const override { return false; }

    virtual void Set(const tVector3d& centre, double radius);
    // The mean centre and radius of both, and the other's seeds of new colours; no scan points are
    // gathered and no fit is run.
    virtual bool MergeWith(cMesh& mesh, const ST_CSphere& other);

    const tSphere<double>& GetSphere() const { return m_Sphere; }

protected:
    tSphere<double> m_Sphere;
};
