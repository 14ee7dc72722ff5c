#pragma once
// What a STEP file holds as OCCT's own reader sees it: the number of faces, of solids and shells,
// the faces counted by surface type ("plane", "cylinder", "bspline", ...) and the axis and radius
// of every cylindrical face, so that a session can show what another CAD system will open.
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

struct stStepSummary
{
    int faces = 0;
    int solids = 0;
    int shells = 0;
    std::map<std::string, int> surfaceTypes;
    std::vector<stStepCylinder> cylinders;
};

// Nothing, with the reason, for a file OCCT cannot read or that holds no shape.
std::optional<stStepSummary> ReadStepSummary(const std::filesystem::path& path, std::string& error);
// The shortest distance (metres) from the point (metres) to the file's faces, only those of the
// surface type when one is given ("bspline"); nothing, with the reason, for a file that cannot be
// read or that has no such face.
std::optional<double> StepDistanceTo(const std::filesystem::path& path, const double point[3],
                                     const std::string& surfaceType, std::string& error);
