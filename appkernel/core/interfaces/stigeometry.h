#pragma once
// The abstract surface shape: the fitted primitives (plane, sphere, cone, cylinder) and the
// freeform SubD surface are handled through it by the scene, fitting and host-output code. It holds
// the state every shape shares: the RMS of its last fit, an integer tag (-1 = none) and the
// indices of the scan triangles it was taken from. Operations without a sensible common answer are
// abstract; a concrete shape adds its own operations after these.

#include <cstdint>
#include <string>
#include <vector>

#include "appkernel/core/interfaces/ibase.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

class ST_IGeometry : public virtual IBase
{
public:
    // {65882D0D-6EAD-4DA4-8642-9C54FB1F2DA1}
    static constexpr GUID ClassId = {0x65882D0D, 0x6EAD, 0x4DA4, {0x86, 0x42, 0x9C, 0x54, 0xFB, 0x1F, 0x2D, 0xA1}};

    ST_IGeometry() = default;
    ST_IGeometry(const ST_IGeometry&) = default;
    ST_IGeometry& operator=(const ST_IGeometry&) = default;
    ~ST_IGeometry() override = default;

    // Empties the seed list, tag -1, RMS 0.
    virtual void Reset();
    virtual bool IsValid() const = 0;
    virtual bool HasDirection() const = 0;
    virtual bool HasCentre() const = 0;
    virtual tVector3d& GetDirection(tVector3d& out) const = 0;
    virtual tVector3d& GetCentre(tVector3d& out) const = 0;
    virtual void OnChanged() {}
    virtual tAlignedBBox<float>& GetBoundingBox(tAlignedBBox<float>& out) = 0;
    virtual std::uint32_t GetHandleCount() const = 0;
    virtual void GetHandles(tVector3d* points, tVector3d* directions) const = 0;
    virtual void DragHandle(std::uint32_t handle, double distance, void* context1, void* context2) = 0;
    virtual bool MatchesFilter(std::uint32_t mask) const = 0;
    virtual void GetLocalFrame(tMatrix34d& out, std::int32_t mode, std::int32_t axis, bool flip) const = 0;
    virtual bool Transform(const tMatrix34d& matrix) = 0;
    virtual std::uint8_t GetCapabilityMask() const = 0;
    virtual void GetDescription(std::wstring& out) const = 0;
    virtual void GetTypeName(std::wstring& out) const = 0;
    virtual bool Enlarge(double factor) = 0;
    virtual tVector3d& GetDirectionAcross(tVector3d& out, const tVector3d& v, bool flag) const = 0;
    virtual tVector3d& GetDirectionAlong(tVector3d& out, const tVector3d& v, bool flag) const = 0;
    virtual bool AcceptsPartner1(IBase* other) const = 0;
    virtual bool AcceptsPartner2(IBase* other) const = 0;
    virtual bool AcceptsPartner3(IBase* other) const = 0;
    virtual tVector3d& GetAxisDirection(tVector3d& out) const = 0;
    virtual tVector3d& GetAxisPoint(tVector3d& out) const = 0;
    virtual bool IsDevelopable() const = 0;

    double m_rms = 0.0;
    std::int32_t m_index = -1;
    std::vector<std::uint32_t> m_seedTriangles;
};

inline void ST_IGeometry::Reset()
{
    m_seedTriangles.clear();
    m_index = -1;
    m_rms = 0.0;
}
