#pragma once
// The scene side of every surface (the primitives and the fitted patch): the display meshes the
// surface is drawn and picked through, which it owns, and the points that follow it when it is
// transformed. It answers the signed distance of a point within a maximum and the front-most
// surface point under a screen position.

#include <cstdint>
#include <memory>
#include <vector>

#include "appkernel/core/interfaces/ibase.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tvertex.h"

class cMesh;

class ZD_Surface : public virtual IBase
{
public:
    // {CBA9904A-A36F-4C8A-BEE2-D7480569EF2C}
    static constexpr GUID ClassId = {0xCBA9904A, 0xA36F, 0x4C8A, {0xBE, 0xE2, 0xD7, 0x48, 0x05, 0x69, 0xEF, 0x2C}};

    ZD_Surface() = default;
    ZD_Surface(const ZD_Surface&) = delete;
    ZD_Surface& operator=(const ZD_Surface&) = delete;
    ~ZD_Surface() override;

    // The outer shape's box.
    virtual void GetBoundingBox(tAlignedBBox<float>& out) const = 0;
    // Makes the display meshes; the primitives make none.
    virtual void RebuildDisplay() {}
    // Signed distance from the surface; FLT_MAX when its magnitude exceeds maxDistance.
    virtual double DistanceToPoint(const tVector3d& p, double maxDistance) const;
    // The display meshes, rebuilt first when there are none; null when there are still none.
    virtual std::vector<cMesh*>* EnsureDisplay();
    virtual void ClearDisplayItems();
    // The front-most point of a visible display triangle under the screen position (sx, sy) in
    // the view's local coordinates view . (p - centre): greatest local z wins. Without a hit the
    // record has x = FLT_MAX and the invalid flag; a hit carries the triangle's face normal and
    // the index word of its first corner.
    virtual tVertex<float> PickPoint(const tMatrix34d& view, const tVector3f& viewCentre, float sx, float sy);

    // Takes ownership of a display mesh (null is ignored).
    void AddDisplayMesh(std::unique_ptr<cMesh> mesh);
    const std::vector<cMesh*>& GetDisplayMeshes() const { return m_DisplayMeshes; }
    std::vector<tVector3f>& GetAttachedPoints() { return m_AttachedPoints; }
    std::int32_t GetDrawSetting() const { return m_DrawSetting; }

protected:
    // Applies the transformation to the attached points, as floats.
    void TransformAttachedPoints(const tMatrix34d& m);
    // |value| within maxDistance gives the value, else FLT_MAX.
    static double WithinMaximum(double value, double maxDistance);

private:
    std::vector<cMesh*> m_DisplayMeshes;
    std::int32_t m_DrawSetting = 2;
    std::vector<tVector3f> m_AttachedPoints;
};

// True when (px, py) lies in the 2D triangle a, b, c within the tolerance; u and v are the
// barycentric weights of b and c (p = a + u (b - a) + v (c - a)). A degenerate triangle holds no
// point.
bool IsPointInTriangle2D(double px, double py, double ax, double ay, double bx, double by, double cx, double cy,
                         double& u, double& v, double tolerance);
