/*
 * Collects the points of each PTX scan in a cloud of its own and appends that cloud to the target
 * once the scan has been read whole. ReadPTXScans drives the import and calls readScan with a
 * parsed header; readScan adds the header's first point itself and takes the rest through a
 * callback from ReadScanPoints. Both routes go through AddMeasured, which scales, filters, places
 * and colours a point.
 */
#include "appkernel/fileformatslib/3d/ptxpointcloud.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/cptxscanreader.h"

namespace
{

// The low byte of a value truncated to an integer, as a "%d" conversion keeps it; 0 for a value
// no int can hold.
std::uint8_t LowByte(double v)
{
    // The test is written negated so that NaN, which fails both comparisons, also gives 0. The
    // lower bound is one below the smallest int because truncation goes towards zero:
    // -2147483648.5 still fits.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    // Values outside 0 to 255 wrap rather than clamp: 300 gives 44 and -1 gives 255.
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(v) & 0xFF);
}

// Adds the point to the scan's cloud unless it was not measured; false when the placement puts it
// beyond the range of a coordinate.
bool AddMeasured(cVectorPointCloud& cloud, const cPTXScanReader::stPoint& p, int fields, double unitScale,
                 const tMatrix34d& m)
{
    const double x = p.x * unitScale, y = p.y * unitScale, z = p.z * unitScale;
    // This has to precede the placement, which would move an unmeasured origin away from zero. The
    // squared length is compared, so a point closer than about 0.000345 to the scanner after
    // scaling is dropped too.
    if (x * x + y * y + z * z < FLT_EPSILON)
        return true;
    tVertex<float> record(static_cast<float>(m.At(0, 0) * x + m.At(0, 1) * y + m.At(0, 2) * z + m.At(0, 3)),
                          static_cast<float>(m.At(1, 0) * x + m.At(1, 1) * y + m.At(1, 2) * z + m.At(1, 3)),
                          static_cast<float>(m.At(2, 0) * x + m.At(2, 1) * y + m.At(2, 2) * z + m.At(2, 3)));
    if (!std::isfinite(record.x) || !std::isfinite(record.y) || !std::isfinite(record.z))
        return false;
    if (fields == 7)
    {
        record.red = LowByte(p.colour[0]);
        record.green = LowByte(p.colour[1]);
        record.blue = LowByte(p.colour[2]);
        cloud.AddPoint(record, record.red, record.green, record.blue, 255);
    }
    else
    {
        // An intensity of 0.5 gives 127.5, truncated to grey level 127.
        const std::uint8_t i = LowByte(static_cast<double>(p.intensity) * 255.0);
        cloud.AddPoint(record, i, i, i, 255);
    }
    return true;
}

} // namespace

bool ReadPTXPointCloud(const wchar_t* path, double unitScale, int step, cVectorPointCloud* target,
                       IProcProgress* progress, std::string* error)
{
    if (!target)
        return FailPTX(error, "no point cloud to read into");
    IProcProgress& reporter = ProgressOrNull(progress);
    const std::uint64_t keepEvery = step > 1 ? static_cast<std::uint64_t>(step) : 1;
    auto readScan = [&](cPTXScanReader& reader, const cPTXScanReader::stScanHeader& header, std::string& problem) {
        const std::uint64_t pointCount = header.GetPointCount();
        // The sum is made in 64 bits so that it cannot wrap, and it counts the whole scan, before
        // any thinning by step.
        if (std::uint64_t(target->GetCount()) + pointCount > UINT32_MAX)
        {
            problem = "more points than a point cloud can hold";
            return false;
        }
        cVectorPointCloud scanCloud;
        scanCloud.m_bHasColours = 1;
        scanCloud.Reserve(static_cast<std::uint32_t>((pointCount - 1) / keepEvery + 1));
        bool placed = AddMeasured(scanCloud, header.first, header.fields, unitScale, header.placement);
        auto take = [&](std::uint64_t k, const cPTXScanReader::stPoint& point) {
            // The header's first point is number 0 and was added above, so k - 1 counts from the
            // point after it: with a step of 3, points 1, 4 and 7 are kept. After a placement
            // failure the remaining points are passed over.
            if ((k - 1) % keepEvery == 0 && placed)
                placed = AddMeasured(scanCloud, point, header.fields, unitScale, header.placement);
        };
        if (!reader.ReadScanPoints(header, false, reporter, take, problem))
            return false;
        // The callback cannot stop the read, so its failure is picked up here, before the scan
        // reaches the target.
        if (!placed)
        {
            problem = "the placement puts points beyond the range of coordinates";
            return false;
        }
        target->Append(scanCloud);
        return true;
    };
    return ReadPTXScans(
        path, unitScale, reporter, [&] { return target->GetCount() > 0; }, "no measured point in the scans", readScan,
        error);
}
