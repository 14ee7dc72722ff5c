/*
 * Wraps a sphere record, a centre and a radius, for the shape interface. Bounds and transforms are
 * left to shared record helpers. Unlike the cylinder and the plane, merging does not fit to scan
 * points: it averages the two records and uses the mesh just to join the seeds.
 */
#include "primitives/shapes/stcsphere.h"

#include "appservices/localise.h"
#include "primitives/shapes/cregionwalker.h"
#include "primitives/shapes/shaperecords.h"

void* ST_CSphere::QueryInterface0(const GUID& identifier)
{
    if (identifier == ClassId)
        return this;
    if (identifier == ST_IGeometry::ClassId)
        return static_cast<ST_IGeometry*>(this);
    if (identifier == IBase::ClassId)
        return static_cast<IBase*>(this);
    return nullptr;
}

const void* ST_CSphere::QueryInterface1(const GUID& identifier) const
{
    return const_cast<ST_CSphere*>(this)->QueryInterface0(identifier);
}

void ST_CSphere::GetBoundingBox(tAlignedBBox<float>& out) const { out = GetRecordBox(m_Sphere); }

void ST_CSphere::GetLocalFrame(tMatrix34d& out, int mode, int axis, bool) const
{
    tVector3d t = -m_Sphere.centre;
    // Mode 4 moves the centre to coordinate 0 of one axis and keeps the other two: centre (3, 4,
    // 5) with axis 2 gives the translation (0, 0, -5). Other modes bring the centre to the origin.
    if (mode == 4)
    {
        const double keep = axis == 0 ? t.x : axis == 1 ? t.y : t.z;
        t = tVector3d();
        (axis == 0 ? t.x : axis == 1 ? t.y : t.z) = keep;
    }
    out.SetIdentity();
    out.SetTranslation(t);
}

void ST_CSphere::Transform(const tMatrix34d& m) { TransformRecord(m_Sphere, m); }

void ST_CSphere::GetDescription(std::wstring& out) const
{
    const tVector3d& c = m_Sphere.centre;
    out = DescribeWithRMS(*this, FormatLocalised(L"Radius: %.5f", double(float(m_Sphere.radius))) + L"\n" +
                                     FormatLocalised(L"Center: %.5f, %.5f, %.5f", c.x, c.y, c.z));
}

void ST_CSphere::GetTypeName(std::wstring& out) const { out = Localise(L"SPHERE"); }

void ST_CSphere::Set(const tVector3d& centre, double radius) { m_Sphere.Set(centre, radius); }

bool ST_CSphere::MergeWith(cMesh& mesh, const ST_CSphere& other)
{
    // Both spheres count equally, whatever their size: radii 5 and 7 give 6, and centres (0, 0, 0)
    // and (2, 0, 0) give (1, 0, 0).
    const tVector3d centre = (m_Sphere.centre + other.m_Sphere.centre) * 0.5;
    const double radius = (m_Sphere.radius + other.m_Sphere.radius) / 2.0;
    AppendSeedsOfNewColours(mesh, GetSeedTriangles(), other.GetSeedTriangles());
    Set(centre, radius);
    return true;
}
