// zyldor fit FILE --shape plane|sphere|cylinder|cone|freeform --box X0 Y0 Z0 X1 Y1 Z1: the vertices
// of the imported scan inside the box, fitted with the system's fitters as the add-in's fit commands
// do (coordinates times 1000, the same enlargements and checks), printed as the primitive they make.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/cylinderconefitting.h"
#include "fitting/shapefitting.h"
#include "primitives/shapes/zdcone.h"
#include "primitives/shapes/zdcylinder.h"
#include "primitives/shapes/zdplane.h"
#include "primitives/shapes/zdsphere.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"

namespace
{
// The fit commands work in thousandths, as the add-in does on the host's metre units.
constexpr double kScale = 1000.0;
// Brings fitted lengths back to the scan's unit. Directions and angles carry no length and must
// not be multiplied by it.
constexpr double kUnscale = 0.001;
// The enlargement the primitive page hands to the plane and cylinder fits (a float widened).
const double kEnlargement = double(1.1f);

// Returns the failure status itself, so that argument checks can end with "return Usage()".
int Usage()
{
    std::fprintf(stderr,
                 "usage: zyldor fit FILE --shape plane|sphere|cylinder|cone|freeform --box X0 Y0 Z0 X1 Y1 Z1\n");
    return 1;
}

// Every valid vertex inside the box, scaled; with the vertex normal or, for the plane fit, +Z.
// pointBox receives the box of the points taken (unscaled).
void GatherPoints(cMesh& mesh, const tAlignedBBox<float>& box, bool planeNormals, cFitContainer& fit,
                  tAlignedBBox<float>& pointBox)
{
    // The box is reset here, so whatever the caller had in it is dropped.
    pointBox.Reset();
    const unsigned n = mesh.GetVertexCount();
    for (unsigned i = 0; i < n; ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        // The test uses the vertex's own coordinates, since the box is given in the scan's unit;
        // scaling comes only afterwards.
        if (v.IsInvalid() || !box.Contains(v.GetPosition()))
            continue;
        // The container takes a normal with each point. The plane fit gets the same +Z for all of
        // them, so the scan's vertex normals have no influence there.
        const tVector3d normal = planeNormals ? tVector3d(0, 0, 1) : tVector3d(v.GetNormal());
        fit.AddPoint(v.x * kScale, v.y * kScale, v.z * kScale, normal.x, normal.y, normal.z);
        pointBox.AddPoint(v.GetPosition());
    }
}

void PrintVector(const char* key, const tVector3d& v) { std::printf("%s: %.6f %.6f %.6f\n", key, v.x, v.y, v.z); }

// Stores a fit made in thousandths as a shape in the scan's unit. Origin, width, height and RMS
// are lengths and are scaled, so a width of 250 becomes 0.25; normal and xDirection are passed on
// as they are.
void SetPlaneFromFit(ZD_Plane& shape, const cPlane& fitted, double rms)
{
    shape.Set(fitted.normal, fitted.origin * kUnscale, fitted.xDirection, fitted.width * kUnscale,
              fitted.height * kUnscale);
    shape.SetRMS(rms * kUnscale);
}

// Fits twice: first freely, then with the normal and distance of the first result held as input. A
// failure of the first fit is an error, while a failure of the second leaves the first result in
// the shape, because SetPlaneFromFit runs again only on success.
bool FitPlane(const cFitContainer& fit, std::string& error)
{
    cPlane fitted;
    double rms = FLT_MAX;
    if (!FitPlaneToPoints(fit, fitted, rms, true, kEnlargement))
    {
        error = "no plane fits the points";
        return false;
    }
    ZD_Plane plane;
    SetPlaneFromFit(plane, fitted, rms);
    // The free fit is refined in its own plane, as the unconstrained Fit Plane command does.
    const cPlane& set = plane.GetPlane();
    // The shape already holds unscaled values, so its distance has to go back to thousandths to
    // match the points: a d of 0.5 is passed as 500. The call reuses fitted and rms, which were
    // copied into the shape before.
    if (FitPlaneToPointsWithNormal(fit, fitted, &rms, set.normal, set.d * kScale, kEnlargement))
        SetPlaneFromFit(plane, fitted, rms);
    std::printf("shape: plane\npoints: %llu\nrms: %.6f\n", static_cast<unsigned long long>(fit.GetPointCount()),
                plane.GetRMS());
    PrintVector("normal", plane.GetPlane().normal);
    PrintVector("centre", plane.GetPlane().origin);
    // The plane's width and height are measured from its centre, hence the "half" in the labels.
    std::printf("half width: %.6f\nhalf height: %.6f\n", plane.GetPlane().width, plane.GetPlane().height);
    return true;
}

// The points in fit are in thousandths but pointBox is in the scan's unit, so the radius limit
// scales the extent first. For points spanning 0.1 the limit is 20 * 0.1 * 1000 = 2000
// thousandths, a radius of 2 in the scan's unit.
bool FitSphere(const cFitContainer& fit, const tAlignedBBox<float>& pointBox, std::string& error)
{
    tSphere<double> fitted;
    double rms = FLT_MAX;
    if (!FitSphereToPoints(fit, fitted, rms))
    {
        error = "no sphere fits the points";
        return false;
    }
    // A sphere far larger than the points is no sphere of them (a nearly flat patch).
    if (fitted.radius > 20.0 * pointBox.GetMaxExtent() * kScale)
    {
        error = "the points are too flat for a sphere";
        return false;
    }
    // From here on the values are read back from the shape, so what is printed is what the
    // primitive holds.
    ZD_Sphere sphere;
    sphere.Set(fitted.centre * kUnscale, fitted.radius * kUnscale);
    sphere.SetRMS(rms * kUnscale);
    std::printf("shape: sphere\npoints: %llu\nrms: %.6f\n", static_cast<unsigned long long>(fit.GetPointCount()),
                sphere.GetRMS());
    PrintVector("centre", sphere.GetSphere().centre);
    std::printf("radius: %.6f\n", sphere.GetSphere().radius);
    return true;
}

bool FitCylinder(const cFitContainer& fit, std::string& error)
{
    // FLT_MAX in the hint arguments stands for "not given"; no axis, point or radius is known
    // beforehand, so the fitter has to find them all from the points.
    const tVector3d unset(double(FLT_MAX), double(FLT_MAX), double(FLT_MAX));
    tCylinder<double> fitted;
    double rms = FLT_MAX;
    if (!FitCylinderWithHints(fit, unset, unset, FLT_MAX, fitted, rms, kEnlargement))
    {
        error = "no cylinder fits the points";
        return false;
    }
    ZD_Cylinder cylinder;
    cylinder.Set(fitted.axisPoint * kUnscale, fitted.direction, fitted.radius * kUnscale, fitted.length * kUnscale);
    cylinder.SetRMS(rms * kUnscale);
    const tCylinder<double>& c = cylinder.GetCylinder();
    std::printf("shape: cylinder\npoints: %llu\nrms: %.6f\n", static_cast<unsigned long long>(fit.GetPointCount()),
                cylinder.GetRMS());
    PrintVector("axis", c.direction);
    // The cylinder is stored from one end of its axis, so the centre is the midpoint between
    // axisPoint and the end point.
    PrintVector("centre", (c.axisPoint + c.GetEndPoint()) * 0.5);
    std::printf("radius: %.6f\nlength: %.6f\n", c.radius, c.length);
    return true;
}

bool FitCone(const cFitContainer& fit, std::string& error)
{
    const tVector3d unset(double(FLT_MAX), double(FLT_MAX), double(FLT_MAX));
    tCone<double> fitted;
    double rms = FLT_MAX;
    // The last argument is 1.0 here, where the plane and cylinder fits get kEnlargement.
    if (!FitConeWithHints(fit, unset, unset, FLT_MAX, fitted, rms, 1.0))
    {
        error = "no cone fits the points";
        return false;
    }
    ZD_Cone cone;
    // The half angle stays unscaled among the lengths around it: apex, start offset and length are
    // converted, direction and angle are not.
    cone.Set(fitted.apex * kUnscale, fitted.direction, fitted.halfAngle, fitted.startOffset * kUnscale,
             fitted.length * kUnscale);
    cone.SetRMS(rms * kUnscale);
    const tCone<double>& c = cone.GetCone();
    std::printf("shape: cone\npoints: %llu\nrms: %.6f\n", static_cast<unsigned long long>(fit.GetPointCount()),
                cone.GetRMS());
    PrintVector("axis", c.direction);
    PrintVector("apex", c.apex);
    // The half angle is kept in radians and printed in degrees, so pi / 6 appears as 30.
    std::printf("half angle: %.6f\nstart offset: %.6f\nlength: %.6f\n", c.halfAngle * 180.0 / std::numbers::pi,
                c.startOffset, c.length);
    return true;
}
} // namespace

// Expects argv[0] to be the scan's path, with the options after it in any order. Returns 0 once a
// shape was fitted and printed, otherwise 1 with the reason on stderr.
int RunFit(int argc, char** argv)
{
    if (argc < 1)
        return Usage();
    const std::string path = argv[0];
    std::string shape;
    double box[6] = {};
    bool haveBox = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--shape" && i + 1 < argc)
            shape = argv[++i];
        else if (arg == "--box" && i + 6 < argc)
        {
            // The check i + 6 < argc has made sure that six arguments follow. In "FILE --shape
            // plane --box" plus six numbers, --box is at index 3, and 3 + 6 = 9 is still below an
            // argc of 10.
            for (double& value : box)
                if (!ParseNumber(argv[++i], value))
                {
                    // The index was advanced before parsing, so argv[i] is the very argument that
                    // failed.
                    std::fprintf(stderr, "zyldor: bad box corner '%s'\n", argv[i]);
                    return 1;
                }
            haveBox = true;
        }
        else
            return Usage();
    }
    // The shape name and the box are checked before the import, so a mistyped command does not
    // first load a large scan.
    if (!haveBox ||
        (shape != "plane" && shape != "sphere" && shape != "cylinder" && shape != "cone" && shape != "freeform"))
        return Usage();

    cModelFile model;
    double seconds = 0.0;
    if (!ImportWithProgress(path, model, seconds))
        return 1;
    cMesh* mesh = FindModelMesh(model);
    if (!mesh)
    {
        PrintFileError(path, "holds no mesh to fit (point clouds are not fitted by this command yet)");
        return 1;
    }
    // Everything after the import: the box's points, the fit and what is measured of it.
    const auto start = std::chrono::steady_clock::now();
    // Captures start by reference and reads the clock when called, so it has to be called after
    // the fit.
    const auto printSeconds = [&start] {
        std::printf("fit seconds: %.4f\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    tAlignedBBox<float> region;
    region.Reset();
    // The two corners may be given in any order: each axis is sorted on its own. The box 1 0 0 0 2
    // 3 becomes (0, 0, 0) to (1, 2, 3).
    region.AddDoublePoint(tVector3d(std::min(box[0], box[3]), std::min(box[1], box[4]), std::min(box[2], box[5])));
    region.AddDoublePoint(tVector3d(std::max(box[0], box[3]), std::max(box[1], box[4]), std::max(box[2], box[5])));

    // The freeform fit works on whole triangles of the mesh and not on a point container, so it
    // branches off before the points are gathered and makes its own check for too few points.
    if (shape == "freeform")
    {
        std::printf("file: %s\n", path.c_str());
        std::string error;
        if (FitFreeform(*mesh, region, error))
        {
            printSeconds();
            return 0;
        }
        PrintFileError(path, error);
        return 1;
    }

    cFitContainer fit;
    tAlignedBBox<float> pointBox;
    GatherPoints(*mesh, region, shape == "plane", fit, pointBox);
    // The cylinder and cone fits solve a quadric of nine unknowns.
    const uint64_t needed = shape == "plane" ? 3 : shape == "sphere" ? 4 : 9;
    // Checked before any fitter runs, so the user learns the count: 8 vertices are enough for a
    // sphere but are refused for a cylinder, which needs 9.
    if (fit.GetPointCount() < needed)
    {
        PrintFileError(path, "the box holds " + std::to_string(fit.GetPointCount()) + " vertices, fewer than a " +
                                 shape + " needs (" + std::to_string(needed) + ")");
        return 1;
    }

    // Printed before the fit, so this line is on stdout even when the fit fails; the shape lines
    // follow only on success.
    std::printf("file: %s\n", path.c_str());
    std::string error;
    // The last branch can only be the cone, because other names were refused above and freeform
    // has already returned.
    const bool fitted = shape == "plane"      ? FitPlane(fit, error)
                        : shape == "sphere"   ? FitSphere(fit, pointBox, error)
                        : shape == "cylinder" ? FitCylinder(fit, error)
                                              : FitCone(fit, error);
    if (!fitted)
    {
        PrintFileError(path, error);
        return 1;
    }
    printSeconds();
    return 0;
}
