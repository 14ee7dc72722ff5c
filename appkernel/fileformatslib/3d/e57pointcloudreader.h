#pragma once
// E57 point-cloud import: every scan of "/data3D", in file order, appended to one point cloud.
//
// Each point that is not marked invalid becomes a record whose position is the point in file
// coordinates (its scan's pose applied, times the unit factor) with the axes mapped as
// x = X, y = Z, z = -Y; whose normal is the unit "nor:" surface normal mapped the same way (the
// pose is not applied to normals), zero without normal fields; whose colour bytes come from the
// colour fields scaled through the colour limits, or, in a scan with intensity but no colour, from
// the intensity as a grey level over that scan's intensity range; whose deviation holds the
// intensity (FLT_MAX without one). Flags, label and alpha are 0.
//
// Points are read in blocks of at most 2^20 records with one set of buffers per scan. Scans without
// "points" or without coordinate fields add nothing; a scan without records adds nothing either,
// but its section is still checked. Every count read from the file is checked against the file's
// size before memory is taken for it.

#include <cstdint>
#include <string>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "platform/e57/e57format.h"

class cVectorPointCloud;
class IProcProgress;

// The red, green and blue of the points of a scan without colour or intensity in a cloud whose
// other scans have colours.
inline constexpr std::uint8_t kE57NeutralGrey = 128;

// What a scan's point prototype defines, and the scan's colour limits (0 until found).
struct stE57PointFields
{
    bool cartesianX = false, cartesianY = false, cartesianZ = false, cartesianInvalidState = false;
    bool sphericalRange = false, sphericalAzimuth = false, sphericalElevation = false, sphericalInvalidState = false;
    bool normalX = false, normalY = false, normalZ = false;
    bool intensity = false, isIntensityInvalid = false;
    bool colorRed = false, colorGreen = false, colorBlue = false;
    double redMinimum = 0, redMaximum = 0;
    double greenMinimum = 0, greenMaximum = 0;
    double blueMinimum = 0, blueMaximum = 0;
};

// Reads every scan of the file into target (the payload of a new point-cloud object) with positions
// multiplied by unitFactor (0.001 for millimetres, 1 for metres, 0.0254 for inches). referencePoint
// becomes the first accepted point of the last scan that yielded points (x = FLT_MAX when none).
// target's m_bHasColours says whether any scan had colour or intensity; then m_Colours holds one
// colour word per record (the record's colour bytes, red lowest), and the records of the scans with
// neither get the neutral grey kE57NeutralGrey in red, green and blue. The owner of target switches
// per-vertex colour drawing from the flag (cVectorPointCloudObject::UseCloudColours). Boxes are
// invalidated; normals flag, placement and title are untouched.
//
// True when the file was read to its end and gave at least one point. False (with the reason in
// error, when given) when it holds no point (no "/data3D", no scan, or only empty scans: the reason
// is then kNoPointsReason), when it cannot be opened, is no sound E57 file, lacks a root field,
// has a "/data3D" that is not a vector, or the reading meets any error (bad checksum, broken
// packets, a record count its section cannot hold, an element of the wrong type). Points appended
// before a failure stay in target; the caller discards it.
bool ReadE57File(const wchar_t* path, double unitFactor, cVectorPointCloud* target, tVector3f& referencePoint,
                 IProcProgress* progress, std::string* error = nullptr);

inline constexpr const char* kNoPointsReason = "holds no points";

// One scan (an element of "/data3D") into target, with positions times unitFactor; true when it
// yielded at least one point. recordBudget: the records the rest of the file may still hold; the
// scan's count is taken off it, and a count beyond it throws. Throws e57::E57Exception for errors
// of the file.
bool ReadE57Scan(const e57::Node& scan, double unitFactor, cVectorPointCloud* target, tVector3f& referencePoint,
                 IProcProgress* progress, std::uint64_t& recordBudget);

// Rotation (quaternion w, x, y, z, normalised; a near-zero one is the identity) and translation of
// the scan's "pose" into pose, which the caller has set to the identity; what is missing stays.
void ReadE57Pose(const e57::StructureNode& scan, tMatrix34d& pose);

// The presence flags from the prototype; the colour limits from the scan's "colorLimits" (read as
// the type of its "colorRedMaximum" says), else per channel from the prototype field's declared
// limits.
void GetE57PointFields(const e57::StructureNode& scan, const e57::StructureNode& prototype, stE57PointFields& fields);

// True when node is a structure or vector that defines the child and the child can be fetched.
bool HasE57Child(const e57::Node& node, const char* name);
