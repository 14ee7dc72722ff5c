// Extract Primitives over a sweep of generated scans: cones of 15 to 80 degrees, cylinders of
// 1.5 to 300 mm, convex and concave spheres of 5 to 300 mm, a plate round a small hole, a boss's
// fillet, a dome on a wall and a boss beside a cone, each at 0.02, 0.05 and 0.1 mm of noise along
// the surface's normal, brushed as full rings, arcs, strips and dabs beside the faces around them.
// Each case is judged against what its points can give: the geometric least-squares fit of the
// true face's points alone (its own fit). A body lies no farther from the true face than that
// fit's error allows; the kind asked for is made wherever its own fit fixes it; a kind made on
// another kind's face explains its points within the noise; every refusal names the true reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/geometricshapefits.h"
#include "fitting/shapedistances.h"
#include "fitting/shapefitting.h"
#include "fitting/shapeuncertainty.h"
#include "pagegeometry/primitives/primitivefitting.h"

namespace
{

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
const tVector3d kUnset(FLT_MAX, FLT_MAX, FLT_MAX);

enum class eKind
{
    Plane,
    Sphere,
    Cylinder,
    Cone,
    Torus
};

// A true face in millimetres: a plane's normal, a sphere's centre and radius, a cylinder's or
// torus's axis point, axis and radius, a cone's apex, axis and half angle (radians).
struct stFace
{
    eKind kind;
    tVector3d point, axis;
    double size;
    // The torus's tube.
    double tube = 0;
    // Concave faces (a hole, a spherical cup) turn their normals towards the axis or centre.
    bool concave = false;

    tVector3d Normal(const tVector3d& p) const
    {
        tVector3d n;
        switch (kind)
        {
        case eKind::Plane:
            n = axis;
            break;
        case eKind::Sphere:
            n = SphereNormalAt(tSphere<double>(point, size), p);
            break;
        case eKind::Cylinder: {
            tCylinder<double> c;
            c.Set(point, axis, size, 0);
            n = CylinderNormalAt(c, p);
            break;
        }
        case eKind::Cone:
            n = ConeNormalAt(tCone<double>(point, axis, size, 0, 0), p);
            break;
        case eKind::Torus: {
            tVector3d radial = AcrossAxis(p - point, axis);
            radial.Normalize();
            n = p - (point + radial * size);
            n.Normalize();
            break;
        }
        }
        return concave ? -n : n;
    }
};

using tSurface = std::function<tVector3d(double, double)>;

// A scan of grid patches over surface(s, t), s and t in [0, 1], each corner moved along its face's
// normal by the noise; the triangles face along the normal. Every triangle is selected; each
// vertex remembers its patch.
class cSweepScan
{
public:
    explicit cSweepScan(double noise) : m_Noise(noise) {}

    cSweepScan& Add(const stFace& face, const tSurface& surface, unsigned across, unsigned down, int label)
    {
        const unsigned base = m_Mesh.GetVertexCount();
        std::normal_distribution<double> noise(0.0, m_Noise);
        for (unsigned j = 0; j <= down; ++j)
            for (unsigned i = 0; i <= across; ++i)
            {
                const tVector3d p = surface(double(i) / across, double(j) / down);
                const tVector3d q = (p + face.Normal(p) * noise(m_Random)) * 0.001;
                m_Mesh.AddVertex(float(q.x), float(q.y), float(q.z), false, 0.0f);
                m_Labels.push_back(label);
            }
        // The winding that faces the true normal.
        const tVector3d p0 = surface(0.5, 0.5), ps = surface(0.5 + 0.5 / across, 0.5) - p0,
                        pt = surface(0.5, 0.5 + 0.5 / down) - p0;
        const bool flip = CrossProduct(ps, pt).Dot(face.Normal(p0)) < 0;
        for (unsigned j = 0; j < down; ++j)
            for (unsigned i = 0; i < across; ++i)
            {
                const unsigned a = base + j * (across + 1) + i, b = a + 1, c = a + across + 2, d = a + across + 1;
                if (flip)
                {
                    m_Mesh.AddTriangle(a, c, b);
                    m_Mesh.AddTriangle(a, d, c);
                }
                else
                {
                    m_Mesh.AddTriangle(a, b, c);
                    m_Mesh.AddTriangle(a, c, d);
                }
            }
        return *this;
    }

    cMesh& Selected()
    {
        if (!m_Finished)
            m_Mesh.FinishMesh(true);
        m_Finished = true;
        for (unsigned i = 0; i < m_Mesh.GetTriangleCount(); ++i)
            m_Mesh.GetTriangle(i)->Select();
        SelectCornersOfSelectedTriangles(m_Mesh);
        return m_Mesh;
    }

    // The points of the patches labelled `label`, in millimetres.
    void PointsOf(int label, cFitContainer& points) const
    {
        for (unsigned i = 0; i < m_Mesh.GetVertexCount(); ++i)
            if (m_Labels[i] == label)
            {
                const tVertex<float>& v = *m_Mesh.GetVertex(i);
                points.AddPoint(v.x * 1000.0, v.y * 1000.0, v.z * 1000.0, v.nx, v.ny, v.nz);
            }
    }

private:
    double m_Noise;
    cMesh m_Mesh;
    std::vector<int> m_Labels;
    std::mt19937_64 m_Random{11};
    bool m_Finished = false;
};

// Cells of about `spacing` over a length.
unsigned Cells(double length, double spacing) { return std::max(2u, unsigned(std::ceil(length / spacing))); }

// A case: the scan, its face (label 0) and the kinds asked of it.
struct stCase
{
    std::string name;
    stFace face;
    std::function<void(cSweepScan&, double spacing)> build;
    double spacing;
    std::vector<eKind> asked;
};

double AngleBetween(const tVector3d& a, const tVector3d& b)
{
    return std::acos(std::min(1.0, std::fabs(a.Dot(b)) / a.Length() / b.Length()));
}

// How far a shape of the face's kind lies from the true face: its axis or normal (radians) and
// its size (a share of the radius; radians of a cone's half angle).
struct stError
{
    double axis = 0, size = 0;
};

// The face's kind fitted to the face's own points by geometric least squares from the truth.
struct stOwnFit
{
    bool fitted = false;
    stError error;
    // Its standard errors: how far its points let it lie from the truth whatever their draw.
    stError standardError;
};

stOwnFit OwnFitOf(const cFitContainer& points, const stFace& face, double noise)
{
    stOwnFit own;
    switch (face.kind)
    {
    case eKind::Plane: {
        cPlane plane;
        double rms = 0;
        own.fitted = FitPlaneToPoints(points, plane, rms, true, 0.0);
        own.error.axis = AngleBetween(plane.normal, face.axis);
        break;
    }
    case eKind::Sphere: {
        tSphere<double> s(face.point, face.size);
        own.fitted = RefineSphereGeometrically(points, s);
        own.error.size = std::fabs(s.radius - face.size) / face.size;
        const stShapeUncertainty u = UncertaintyOf(points, s, 3 * noise);
        own.standardError = u.determined ? stError{0, u.size / s.radius} : stError{DBL_MAX, DBL_MAX};
        break;
    }
    case eKind::Cylinder: {
        tCylinder<double> c;
        c.Set(face.point, face.axis, face.size, 0);
        own.fitted = RefineCylinderGeometrically(points, c);
        own.error = {AngleBetween(c.direction, face.axis), std::fabs(c.radius - face.size) / face.size};
        const stShapeUncertainty u = UncertaintyOf(points, c, 3 * noise);
        own.standardError = u.determined ? stError{u.axis, u.size / c.radius} : stError{DBL_MAX, DBL_MAX};
        break;
    }
    case eKind::Cone: {
        tCone<double> k(face.point, face.axis, face.size, 0, 0);
        own.fitted = RefineConeGeometrically(points, k);
        own.error = {AngleBetween(k.direction, face.axis), std::fabs(k.halfAngle - face.size)};
        const stShapeUncertainty u = UncertaintyOf(points, k, 3 * noise);
        own.standardError = u.determined ? stError{u.axis, u.size} : stError{DBL_MAX, DBL_MAX};
        break;
    }
    case eKind::Torus:
        break;
    }
    return own;
}

// The own fit fixes the shape within 0.3 degree and 0.5 % (0.3 degree of a cone's half angle):
// its error from the truth and its standard error both, so that one lucky draw of the noise on a
// patch that leaves the shape loose does not count as fixing it.
bool Fixes(const stOwnFit& own, eKind kind)
{
    const double sizeLimit = kind == eKind::Cone ? 0.3 * kDegree : 0.005;
    const auto within = [&](const stError& e) { return e.axis <= 0.3 * kDegree && e.size <= sizeLimit; };
    return own.fitted && within(own.error) && within(own.standardError);
}

// A body is as close as the data allow where its error is within twice the own fit's, or within
// a floor of 0.05 degree and 0.1 % (0.05 degree of half angle) that any sound fit reaches.
bool AsClose(const stError& body, const stOwnFit& own, eKind kind)
{
    const double sizeFloor = kind == eKind::Cone ? 0.05 * kDegree : 0.001;
    return body.axis <= std::max(2 * own.error.axis, 0.05 * kDegree) &&
           body.size <= std::max(2 * own.error.size, sizeFloor);
}

enum class eOutcome
{
    Right,
    WrongBody,
    GoodFitRefused,
    RightlyRefused,
    WrongReason,
    WrongKindMade,
    WrongKindRefused
};

const char* NameOf(eOutcome outcome)
{
    switch (outcome)
    {
    case eOutcome::Right:
        return "right results";
    case eOutcome::WrongBody:
        return "wrong bodies";
    case eOutcome::GoodFitRefused:
        return "good fits refused";
    case eOutcome::RightlyRefused:
        return "rightly refused";
    case eOutcome::WrongReason:
        return "refusals with a wrong reason";
    case eOutcome::WrongKindMade:
        return "wrong kinds made";
    case eOutcome::WrongKindRefused:
        return "wrong kinds refused";
    }
    return "";
}

eShapeFitFailure LooksLikeOf(eKind kind)
{
    switch (kind)
    {
    case eKind::Sphere:
        return eShapeFitFailure::LooksLikeSphere;
    case eKind::Cylinder:
        return eShapeFitFailure::LooksLikeCylinder;
    case eKind::Cone:
        return eShapeFitFailure::LooksLikeCone;
    default:
        return eShapeFitFailure::NoDominantShape;
    }
}

// Runs one ask and judges it.
eOutcome Judge(cSweepScan& scan, const stFace& face, eKind asked, double noise, std::string& detail)
{
    cFitContainer own;
    scan.PointsOf(0, own);
    const stOwnFit ownFit = OwnFitOf(own, face, noise);
    const bool fixes = face.kind != eKind::Torus && Fixes(ownFit, face.kind);
    eShapeFitFailure failure = eShapeFitFailure::None;
    bool made = false;
    stError error;
    // How closely the body lies on the face's points, for a kind asked of another kind's face.
    double rms = 0;
    cMesh& mesh = scan.Selected();
    switch (asked)
    {
    case eKind::Plane:
        if (auto plane = FitPlaneToSelection(mesh, kUnset, tVector3d(0, 0, 0), 1.1, &failure))
        {
            made = true;
            error.axis = AngleBetween(plane->GetPlane().normal, face.axis);
        }
        break;
    case eKind::Sphere:
        if (auto sphere = FitSphereToSelection(mesh, kUnset, &failure))
        {
            made = true;
            tSphere<double> s = sphere->GetSphere();
            s.Set(s.centre * 1000.0, s.radius * 1000);
            error.size = std::fabs(s.radius - face.size) / face.size;
            rms = OrthogonalFiguresOf(own, s, 0).rms;
        }
        break;
    case eKind::Cylinder:
        if (auto cylinder = FitCylinderToSelection(mesh, kUnset, kUnset, 1.1, &failure))
        {
            made = true;
            tCylinder<double> c = cylinder->GetCylinder();
            c.Set(c.axisPoint * 1000.0, c.direction, c.radius * 1000, 0);
            error = {AngleBetween(c.direction, face.axis), std::fabs(c.radius - face.size) / face.size};
            rms = OrthogonalFiguresOf(own, c, 0).rms;
        }
        break;
    case eKind::Cone:
        if (auto cone = FitConeToSelection(mesh, kUnset, kUnset, 1.0, &failure))
        {
            made = true;
            tCone<double> k = cone->GetCone();
            k.Set(k.apex * 1000.0, k.direction, k.halfAngle, 0, 0);
            error = {AngleBetween(k.direction, face.axis), std::fabs(k.halfAngle - face.size)};
            rms = OrthogonalFiguresOf(own, k, 0).rms;
        }
        break;
    case eKind::Torus:
        break;
    }
    char text[240];
    std::snprintf(text, sizeof text,
                  "failure %d, body axis %.3f size %.4f rms %.3f, own axis %.3f size %.4f (standard errors %.3f, %.4f)",
                  int(failure), error.axis / kDegree, error.size, rms, ownFit.error.axis / kDegree, ownFit.error.size,
                  ownFit.standardError.axis / kDegree, ownFit.standardError.size);
    detail = text;
    if (asked != face.kind)
    {
        // Made on another kind's face, a body must explain its points within the noise.
        if (made)
            return rms <= 1.5 * noise ? eOutcome::WrongKindRefused : eOutcome::WrongKindMade;
        const bool trueReason = failure == LooksLikeOf(face.kind) || failure == eShapeFitFailure::NoDominantShape ||
                                (failure == eShapeFitFailure::TooFewPoints && !fixes);
        return trueReason ? eOutcome::WrongKindRefused : eOutcome::WrongReason;
    }
    if (made)
        return AsClose(error, ownFit, face.kind) ? eOutcome::Right : eOutcome::WrongBody;
    if (fixes)
        return eOutcome::GoodFitRefused;
    return failure == eShapeFitFailure::TooFewPoints ? eOutcome::RightlyRefused : eOutcome::WrongReason;
}

// The cases at one noise and triangle size.
std::vector<stCase> SweepCases()
{
    std::vector<stCase> cases;
    const tVector3d up(0, 0, 1);
    // Cones about +z, apex at the origin, opening upwards (a countersink): a band 10 mm along the
    // surface from radius 8 mm, with the plane round its rim 3 mm wide.
    for (const double degrees : {15.0, 20.0, 30.0, 45.0, 60.0, 70.0, 78.0, 80.0})
    {
        const double a = degrees * kDegree, near = 8 / std::sin(a), far = near + 10;
        const stFace cone{eKind::Cone, tVector3d(0, 0, 0), up, a, 0, true};
        const stFace rim{eKind::Plane, tVector3d(0, 0, far * std::cos(a)), up, 0};
        struct stStroke
        {
            const char* what;
            double turns, from, to;
        };
        for (const stStroke& stroke : {stStroke{"ring", 1.0, 0.0, 1.0}, stStroke{"half", 0.5, 0.0, 1.0},
                                       stStroke{"quarter", 0.25, 0.0, 1.0}, stStroke{"dab", 4.0, 0.4, 0.8}})
        {
            const bool dab = stroke.turns > 1.0;
            cases.push_back({"cone " + std::to_string(int(degrees)) + " " + stroke.what, cone,
                             [=](cSweepScan& scan, double h) {
                                 const double rFar = far * std::sin(a);
                                 const double turns = dab ? 4.0 / (2 * kPi * rFar) : stroke.turns;
                                 const double s0 = near + 10 * stroke.from, s1 = near + 10 * stroke.to;
                                 const auto band = [=](double s, double t) {
                                     const double phi = 2 * kPi * turns * s, slant = s0 + (s1 - s0) * t;
                                     return tVector3d(slant * std::sin(a) * std::cos(phi),
                                                      slant * std::sin(a) * std::sin(phi), slant * std::cos(a));
                                 };
                                 const double length = 2 * kPi * turns * rFar;
                                 scan.Add(cone, band, Cells(length, h), Cells(s1 - s0, h), 0);
                                 const double rimWidth = dab ? 1.5 : 3.0;
                                 scan.Add(
                                     rim,
                                     [=](double s, double t) {
                                         const double phi = 2 * kPi * turns * s, r = rFar + rimWidth * t;
                                         return tVector3d(r * std::cos(phi), r * std::sin(phi), far * std::cos(a));
                                     },
                                     Cells(length, h), Cells(rimWidth, h), 1);
                             },
                             0.5,
                             dab ? std::vector<eKind>{eKind::Cone}
                                 : std::vector<eKind>{eKind::Cone, eKind::Sphere, eKind::Cylinder}});
        }
    }
    // Cylinders (bosses) about +z, 8 mm high, the plane round their foot 3 mm wide.
    for (const double radius : {1.5, 5.0, 20.0, 100.0, 300.0})
    {
        const stFace wall{eKind::Cylinder, tVector3d(0, 0, 0), up, radius};
        const stFace foot{eKind::Plane, tVector3d(0, 0, 0), up, 0};
        struct stStroke
        {
            const char* what;
            double length;
        };
        std::vector<stStroke> strokes;
        if (radius <= 20)
            strokes.push_back({"ring", 2 * kPi * radius});
        if (radius <= 100)
            strokes.push_back({"quarter", 0.5 * kPi * radius});
        if (radius >= 20)
            strokes.push_back({"strip", 60});
        strokes.push_back({"dab", 4});
        for (const stStroke& stroke : strokes)
        {
            const bool dab = stroke.length == 4;
            cases.push_back({"cylinder " + std::to_string(radius).substr(0, 5) + " " + stroke.what, wall,
                             [=](cSweepScan& scan, double h) {
                                 const double turn = stroke.length / radius, height = dab ? 4.0 : 8.0;
                                 scan.Add(
                                     wall,
                                     [=](double s, double t) {
                                         return tVector3d(radius * std::cos(turn * s), radius * std::sin(turn * s),
                                                          height * t);
                                     },
                                     Cells(stroke.length, h), Cells(height, h), 0);
                                 scan.Add(
                                     foot,
                                     [=](double s, double t) {
                                         const double r = radius + 3 * t;
                                         return tVector3d(r * std::cos(turn * s), r * std::sin(turn * s), 0);
                                     },
                                     Cells(stroke.length, h), Cells(3, h), 1);
                             },
                             radius < 5 ? 0.3 : 0.5,
                             dab ? std::vector<eKind>{eKind::Cylinder}
                                 : std::vector<eKind>{eKind::Cylinder, eKind::Sphere, eKind::Cone}});
        }
    }
    // Spheres about the origin: a dome (convex) or a cup (concave) up to 15 mm round, with the
    // plane round its edge 3 mm wide; and a dab 4 mm across on it.
    for (const double radius : {5.0, 25.0, 100.0, 300.0})
        for (const bool concave : {false, true})
        {
            const stFace sphere{eKind::Sphere, tVector3d(0, 0, 0), up, radius, 0, concave};
            const double edge = std::asin(std::min(15 / radius, std::sin(60 * kDegree)));
            const double z = radius * std::cos(edge), rim = radius * std::sin(edge);
            const stFace flat{eKind::Plane, tVector3d(0, 0, z), up, 0};
            for (const bool dab : {false, true})
                cases.push_back(
                    {std::string(concave ? "cup " : "dome ") + std::to_string(int(radius)) + (dab ? " dab" : " cap"),
                     sphere,
                     [=](cSweepScan& scan, double h) {
                         const double polar = dab ? 4 / radius : edge, start = dab ? 0.5 * edge : 0.0;
                         const double turn = dab ? 4 / (radius * std::sin(start + polar)) : 2 * kPi;
                         scan.Add(
                             sphere,
                             [=](double s, double t) {
                                 const double p = start + polar * t, phi = turn * s;
                                 return tVector3d(radius * std::sin(p) * std::cos(phi),
                                                  radius * std::sin(p) * std::sin(phi), radius * std::cos(p));
                             },
                             Cells(turn * radius * std::sin(start + polar), h), Cells(polar * radius, h), 0);
                         if (!dab)
                             scan.Add(
                                 flat,
                                 [=](double s, double t) {
                                     const double r = rim + 3 * t, phi = 2 * kPi * s;
                                     return tVector3d(r * std::cos(phi), r * std::sin(phi), z);
                                 },
                                 Cells(2 * kPi * rim, h), Cells(3, h), 1);
                     },
                     0.5,
                     dab ? std::vector<eKind>{eKind::Sphere}
                         : std::vector<eKind>{eKind::Sphere, eKind::Cylinder, eKind::Cone}});
        }
    // A plate round a hole 1.5 mm in radius, brushed as a ring out to 3 mm, with the hole's wall
    // below its edge 1 mm deep.
    {
        const stFace plate{eKind::Plane, tVector3d(0, 0, 0), up, 0};
        const stFace hole{eKind::Cylinder, tVector3d(0, 0, 0), up, 1.5, 0, true};
        cases.push_back({"plate round a hole", plate,
                         [=](cSweepScan& scan, double h) {
                             scan.Add(
                                 plate,
                                 [](double s, double t) {
                                     const double r = 1.5 + 1.5 * t, phi = 2 * kPi * s;
                                     return tVector3d(r * std::cos(phi), r * std::sin(phi), 0);
                                 },
                                 Cells(2 * kPi * 2.25, h), Cells(1.5, h), 0);
                             scan.Add(
                                 hole,
                                 [](double s, double t) {
                                     const double phi = 2 * kPi * s;
                                     return tVector3d(1.5 * std::cos(phi), 1.5 * std::sin(phi), -t);
                                 },
                                 Cells(2 * kPi * 1.5, h), Cells(1, h), 1);
                         },
                         0.3, std::vector<eKind>{eKind::Plane}});
    }
    // A boss 15 mm round with a top fillet of 4 mm: a ring over the fillet (40 degrees of it) and
    // the wall below it (3 mm). The sphere has no face there; the cylinder is the wall's.
    {
        const double zFillet = 20;
        const stFace fillet{eKind::Torus, tVector3d(0, 0, zFillet), up, 11, 4};
        const stFace wall{eKind::Cylinder, tVector3d(0, 0, 0), up, 15};
        const auto build = [=](cSweepScan& scan, double h) {
            scan.Add(
                wall,
                [=](double s, double t) {
                    const double phi = 2 * kPi * s;
                    return tVector3d(15 * std::cos(phi), 15 * std::sin(phi), zFillet - 3 + 3 * t);
                },
                Cells(2 * kPi * 15, h), Cells(3, h), 0);
            scan.Add(
                fillet,
                [=](double s, double t) {
                    const double phi = 2 * kPi * s, b = 40 * kDegree * t, r = 11 + 4 * std::cos(b);
                    return tVector3d(r * std::cos(phi), r * std::sin(phi), zFillet + 4 * std::sin(b));
                },
                Cells(2 * kPi * 15, h), Cells(4 * 40 * kDegree, h), 1);
        };
        cases.push_back({"fillet and wall ring", wall, build, 0.4,
                         std::vector<eKind>{eKind::Cylinder, eKind::Sphere, eKind::Cone}});
    }
    // A dome 10 mm round on a wall of its radius (a bullet's nose): a ring from 30 degrees off its
    // top down to its foot and 3 mm of the wall, which runs on tangentially from the dome.
    {
        const stFace dome{eKind::Sphere, tVector3d(0, 0, 0), up, 10};
        const stFace wall{eKind::Cylinder, tVector3d(0, 0, 0), up, 10};
        cases.push_back({"dome on a wall", dome,
                         [=](cSweepScan& scan, double h) {
                             scan.Add(
                                 dome,
                                 [](double s, double t) {
                                     const double p = (30 + 60 * t) * kDegree, phi = 2 * kPi * s;
                                     return tVector3d(10 * std::sin(p) * std::cos(phi),
                                                      10 * std::sin(p) * std::sin(phi), 10 * std::cos(p));
                                 },
                                 Cells(2 * kPi * 10, h), Cells(10 * 60 * kDegree, h), 0);
                             scan.Add(
                                 wall,
                                 [](double s, double t) {
                                     const double phi = 2 * kPi * s;
                                     return tVector3d(10 * std::cos(phi), 10 * std::sin(phi), -3 * t);
                                 },
                                 Cells(2 * kPi * 10, h), Cells(3, h), 1);
                         },
                         0.5, std::vector<eKind>{eKind::Sphere}});
    }
    // A boss 7 mm round beside a cone of 35 degrees narrowing upwards from 9 mm at its foot, 4 mm
    // apart: a stroke from the boss's wall onto the cone's takes a quarter of each, 4 mm high. Each
    // face is asked for its own kind with the other beside it.
    {
        const double a = 35 * kDegree, apexZ = 9 / std::tan(a);
        const stFace boss{eKind::Cylinder, tVector3d(-11, 0, 0), up, 7};
        const stFace cone{eKind::Cone, tVector3d(10, 0, apexZ), tVector3d(0, 0, -1), a};
        const tSurface bossWall = [](double s, double t) {
            const double phi = -kPi / 2 + kPi / 2 * s;
            return tVector3d(-11 + 7 * std::cos(phi), 7 * std::sin(phi), 2 + 4 * t);
        };
        const tSurface coneWall = [=](double s, double t) {
            const double phi = kPi + kPi / 2 * s, z = 2 + 4 * t, r = (apexZ - z) * std::tan(a);
            return tVector3d(10 + r * std::cos(phi), r * std::sin(phi), z);
        };
        const double coneArc = kPi / 2 * (apexZ - 4) * std::tan(a), coneSlant = 4 / std::cos(a);
        cases.push_back({"boss beside a cone", boss,
                         [=](cSweepScan& scan, double h) {
                             scan.Add(boss, bossWall, Cells(kPi / 2 * 7, h), Cells(4, h), 0);
                             scan.Add(cone, coneWall, Cells(coneArc, h), Cells(coneSlant, h), 1);
                         },
                         0.4, std::vector<eKind>{eKind::Cylinder}});
        cases.push_back({"cone beside a boss", cone,
                         [=](cSweepScan& scan, double h) {
                             scan.Add(cone, coneWall, Cells(coneArc, h), Cells(coneSlant, h), 0);
                             scan.Add(boss, bossWall, Cells(kPi / 2 * 7, h), Cells(4, h), 1);
                         },
                         0.4, std::vector<eKind>{eKind::Cone}});
    }
    return cases;
}

// The faults each noise's sweep may show at most: not every case is met yet (a cone's quarter at
// the rim's edge; a cone asked on the fillet's ring, which a sphere explains at its foot), and no
// change may add to them.
struct stSweep
{
    double noise;
    int wrongBodies, goodFitsRefused, wrongReasons, wrongKindsMade;
};

class PrimitiveSweep : public testing::TestWithParam<stSweep>
{
};

TEST_P(PrimitiveSweep, EveryStrokeGivesItsFacesShapeOrRefusesForTheTrueReason)
{
    const stSweep& sweep = GetParam();
    std::map<eOutcome, int> counts;
    std::vector<std::string> faults;
    for (const stCase& c : SweepCases())
        for (const eKind asked : c.asked)
        {
            cSweepScan scan(sweep.noise);
            c.build(scan, c.spacing);
            std::string detail;
            const eOutcome outcome = Judge(scan, c.face, asked, sweep.noise, detail);
            ++counts[outcome];
            if (outcome == eOutcome::WrongBody || outcome == eOutcome::GoodFitRefused ||
                outcome == eOutcome::WrongReason || outcome == eOutcome::WrongKindMade)
                faults.push_back(c.name + ", kind " + std::to_string(int(asked)) + ": " + NameOf(outcome) + " (" +
                                 detail + ")");
        }
    for (const auto& [outcome, count] : counts)
        std::printf("%s: %d\n", NameOf(outcome), count);
    for (const std::string& fault : faults)
        std::printf("%s\n", fault.c_str());
    EXPECT_LE(counts[eOutcome::WrongBody], sweep.wrongBodies);
    EXPECT_LE(counts[eOutcome::GoodFitRefused], sweep.goodFitsRefused);
    EXPECT_LE(counts[eOutcome::WrongReason], sweep.wrongReasons);
    EXPECT_LE(counts[eOutcome::WrongKindMade], sweep.wrongKindsMade);
}

INSTANTIATE_TEST_SUITE_P(Noises, PrimitiveSweep,
                         testing::Values(stSweep{0.02, 1, 0, 0, 0}, stSweep{0.05, 1, 0, 1, 0},
                                         stSweep{0.1, 0, 0, 0, 0}),
                         [](const testing::TestParamInfo<stSweep>& info) {
                             return "Noise" + std::to_string(int(std::lround(info.param.noise * 100))) + "Hundredths";
                         });

} // namespace
