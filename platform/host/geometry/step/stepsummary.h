#pragma once
// What a STEP file holds as OCCT's own reader sees it: the number of faces, of solids and shells,
// the faces counted by surface type ("plane", "cylinder", "bspline", ...), the axis and radius
// of every cylindrical face, the apex, axis and half angle of every conical one, the centre and
// radius of every spherical one, the wireframe (edges and vertices on no face, as sketches are
// written) with each edge's curve type and ends, so that a session can show what another CAD system will open.
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One cylindrical face's surface in metres: its radius, the point of its axis nearest the origin
// and the axis's unit direction.
struct stStepCylinder
{
    double radius = 0;
    double point[3] = {0, 0, 0};
    double direction[3] = {0, 0, 1};
};

// One conical face's surface: its apex (metres), the unit axis from the apex into the cone and
// the half angle between the axis and the surface lines, in degrees.
struct stStepCone
{
    double halfAngleDegrees = 0;
    double apex[3] = {0, 0, 0};
    double direction[3] = {0, 0, 1};
};

// One spherical face's surface in metres: its centre and radius.
struct stStepSphere
{
    double radius = 0;
    double centre[3] = {0, 0, 0};
};

// An edge of no face: its curve type ("line", "circle", "ellipse", "bspline", ...) and the points
// (metres) where it starts and ends.
struct stStepWireEdge
{
    std::string curveType;
    double start[3] = {0, 0, 0};
    double end[3] = {0, 0, 0};
};

struct stStepSummary
{
    int faces = 0;
    int solids = 0;
    int shells = 0;
    std::map<std::string, int> surfaceTypes;
    std::vector<stStepCylinder> cylinders;
    std::vector<stStepCone> cones;
    std::vector<stStepSphere> spheres;
    std::vector<stStepWireEdge> wireEdges;
    // Vertices on no edge.
    std::vector<std::array<double, 3>> wireVertices;
};

// Nothing, with the reason, for a file OCCT cannot read or that holds no shape.
std::optional<stStepSummary> ReadStepSummary(const std::filesystem::path& path, std::string& error);
// The shortest distance (metres) from the point (metres) to the file's faces, only those of the
// surface type when one is given ("bspline"); nothing, with the reason, for a file that cannot be
// read or that has no such face.
std::optional<double> StepDistanceTo(const std::filesystem::path& path, const double point[3],
                                     const std::string& surfaceType, std::string& error);
