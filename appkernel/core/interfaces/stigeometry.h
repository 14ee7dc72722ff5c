#pragma once
// The surface shape interface of the primitives (plane, sphere, cylinder, cone) and of the SubD
// surface: the pages ask it for direction, centre, box, drag handles, a frame that lays the shape
// onto a world axis and a description, and transform, enlarge and compare shapes through it. The
// base holds what every shape shares: the RMS of its last fit, an integer tag and the scan
// triangles it was extracted from (one seed per coloured region).
//
// Points and directions are doubles; "the unset point" is (FLT_MAX, FLT_MAX, FLT_MAX).

#include <cfloat>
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
    static constexpr tVector3d kUnsetPoint = {double(FLT_MAX), double(FLT_MAX), double(FLT_MAX)};

    ~ST_IGeometry() override = default;

    // Empties the seed list, index -1, RMS 0.
    virtual void Reset()
    {
        m_SeedTriangles.clear();
        m_Index = -1;
        m_RMS = 0.0;
    }
    virtual bool IsValid() const = 0;
    virtual bool HasDirection() const = 0;
    virtual bool HasCentre() const = 0;
    virtual void GetDirection(tVector3d& out) const = 0;
    virtual void GetCentre(tVector3d& out) const = 0;
    // Called after the shape changed; the scene shapes drop their display meshes.
    virtual void OnChanged() {}
    virtual void GetBoundingBox(tAlignedBBox<float>& out) const = 0;
    virtual std::uint32_t GetHandleCount() const = 0;
    // Fills GetHandleCount positions and directions.
    virtual void GetHandles(tVector3d* points, tVector3d* directions) const = 0;
    // Moves handle i by the signed distance along its direction.
    virtual void DragHandle(std::uint32_t index, double distance) = 0;
    virtual bool MatchesFilter(std::uint32_t mask) const = 0;
    // The transformation that lays the shape onto world axis 0..2.
    virtual void GetLocalFrame(tMatrix34d& out, int mode, int axis, bool flip) const = 0;
    // A rigid transformation.
    virtual void Transform(const tMatrix34d& m) = 0;
    virtual std::uint8_t GetCapabilityMask() const = 0;
    // "RMS: ..." and the shape's parameters, one per line.
    virtual void GetDescription(std::wstring& out) const = 0;
    // The translated upper-case kind name.
    virtual void GetTypeName(std::wstring& out) const = 0;
    // Grows the extents by the factor 1 + f.
    virtual bool Enlarge(double f) = 0;
    // v or (d x v) x v, d the shape's normal or axis, chosen by the flag as each shape says.
    virtual void GetDirectionAcross(tVector3d& out, const tVector3d& v, bool flag) const = 0;
    virtual void GetDirectionAlong(tVector3d& out, const tVector3d& v, bool flag) const = 0;
    // Whether the other shape can be paired with this one; only the scene shapes accept any.
    virtual bool AcceptsPartner1(const IBase*) const { return false; }
    virtual bool AcceptsPartner2(const IBase*) const { return false; }
    virtual bool AcceptsPartner3(const IBase*) const { return false; }
    virtual void GetAxisDirection(tVector3d& out) const = 0;
    virtual void GetAxisPoint(tVector3d& out) const = 0;
    virtual bool IsDevelopable() const = 0;

    double GetRMS() const { return m_RMS; }
    void SetRMS(double rms) { m_RMS = rms; }
    std::int32_t GetIndex() const { return m_Index; }
    void SetIndex(std::int32_t index) { m_Index = index; }
    std::vector<std::uint32_t>& GetSeedTriangles() { return m_SeedTriangles; }
    const std::vector<std::uint32_t>& GetSeedTriangles() const { return m_SeedTriangles; }

private:
    double m_RMS = 0.0;
    std::int32_t m_Index = -1;
    std::vector<std::uint32_t> m_SeedTriangles;
};
