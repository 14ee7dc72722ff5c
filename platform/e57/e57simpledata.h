// Header records of the simple reader: the file's root and one scan's header, in plain values.
#pragma once

#include <cstdint>

#include "platform/e57/e57types.h"

namespace e57
{

// A default-constructed value is what Reader uses when its caller passes no options.
struct ReaderOptions
{
    // Verifies the checksum of each page read. A lower policy reads faster but checks less: 25
    // covers pages 0, 4, 8 and so on.
    ReadChecksumPolicy checksumPolicy = ChecksumAll;
};

// The initial values double as fallbacks for absent elements: a missing string stays empty and a
// missing version reads as 1.0.
struct E57Root
{
    ustring formatName;
    ustring guid;
    uint32_t versionMajor = 1;
    uint32_t versionMinor = 0;
    ustring e57LibraryVersion;
    ustring coordinateMetadata;
    // Child counts of the root's two vectors; 0 means empty or absent.
    int64_t data3DSize = 0;
    int64_t images2DSize = 0;
};

struct Translation
{
    double x = 0.0, y = 0.0, z = 0.0;
};

struct Quaternion
{
    // The default is the identity rotation. The reader fills this with a positional brace list, so
    // the order w, x, y, z must not change.
    double w = 1.0, x = 0.0, y = 0.0, z = 0.0;
};

struct RigidBody
{
    Quaternion rotation;
    Translation translation;
};

struct CartesianBounds
{
    // Also filled by position, minimum before maximum for each axis. Six zeros can mean that the
    // scan has no bounds element.
    double xMinimum = 0.0, xMaximum = 0.0, yMinimum = 0.0, yMaximum = 0.0, zMinimum = 0.0, zMaximum = 0.0;
};

struct SphericalBounds
{
    double rangeMinimum = 0.0, rangeMaximum = 0.0;
    double elevationMinimum = 0.0, elevationMaximum = 0.0;
    double azimuthStart = 0.0, azimuthEnd = 0.0;
};

struct IndexBounds
{
    // Limits are inclusive: rows 0 to 1079 make 1080 rows. Zeros for an absent element look like a
    // one-cell grid, so take grid sizes from Reader::GetData3DSizes.
    int64_t rowMinimum = 0, rowMaximum = 0, columnMinimum = 0, columnMaximum = 0, returnMinimum = 0, returnMaximum = 0;
};

struct IntensityLimits
{
    double intensityMinimum = 0.0, intensityMaximum = 0.0;
};

struct ColorLimits
{
    double colorRedMinimum = 0.0, colorRedMaximum = 0.0;
    double colorGreenMinimum = 0.0, colorGreenMaximum = 0.0;
    double colorBlueMinimum = 0.0, colorBlueMaximum = 0.0;
};

// Which standard fields the scan's point prototype holds.
struct PointStandardizedFieldsAvailable
{
    bool cartesianXField = false, cartesianYField = false, cartesianZField = false, cartesianInvalidStateField = false;
    bool sphericalRangeField = false, sphericalAzimuthField = false, sphericalElevationField = false,
         sphericalInvalidStateField = false;
    bool rowIndexField = false, columnIndexField = false, returnIndexField = false, returnCountField = false;
    bool timeStampField = false, isTimeStampInvalidField = false;
    bool intensityField = false, isIntensityInvalidField = false;
    bool colorRedField = false, colorGreenField = false, colorBlueField = false, isColorInvalidField = false;
    bool normalXField = false, normalYField = false, normalZField = false; // "nor:" extension
};

struct Data3D
{
    ustring guid;
    ustring name;
    ustring description;
    ustring sensorVendor;
    ustring sensorModel;
    ustring sensorSerialNumber;
    RigidBody pose;
    CartesianBounds cartesianBounds;
    SphericalBounds sphericalBounds;
    IndexBounds indexBounds;
    IntensityLimits intensityLimits;
    ColorLimits colorLimits;
    PointStandardizedFieldsAvailable pointFields;
    int64_t pointCount = 0; // records of "points", invalid ones included
};

} // namespace e57
