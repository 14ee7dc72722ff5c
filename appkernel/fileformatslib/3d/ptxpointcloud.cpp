#include "appkernel/fileformatslib/3d/ptxpointcloud.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/cptxscanreader.h"
#include "appkernel/fileformatslib/3d/filepath.h"

namespace
{

// The low byte of a value truncated to an integer, as a "%d" conversion keeps it; 0 for a value
// no int can hold.
std::uint8_t LowByte(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(v) & 0xFF);
}

bool Fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

// Adds the point to the scan's cloud unless it was not measured.
void AddMeasured(cVectorPointCloud& cloud, const cPTXScanReader::stPoint& p, int fields, double unitScale,
                 const tMatrix34d& m)
{
    const double x = p.x * unitScale, y = p.y * unitScale, z = p.z * unitScale;
    if (x * x + y * y + z * z < FLT_EPSILON)
        return;
    tVertex<float> record(static_cast<float>(m.At(0, 0) * x + m.At(0, 1) * y + m.At(0, 2) * z + m.At(0, 3)),
                          static_cast<float>(m.At(1, 0) * x + m.At(1, 1) * y + m.At(1, 2) * z + m.At(1, 3)),
                          static_cast<float>(m.At(2, 0) * x + m.At(2, 1) * y + m.At(2, 2) * z + m.At(2, 3)));
    if (fields == 7)
    {
        record.red = LowByte(p.colour[0]);
        record.green = LowByte(p.colour[1]);
        record.blue = LowByte(p.colour[2]);
        cloud.AddPoint(record, record.red, record.green, record.blue, 255);
    }
    else
    {
        const std::uint8_t i = LowByte(static_cast<double>(p.intensity) * 255.0);
        cloud.AddPoint(record, i, i, i, 255);
    }
}

} // namespace

bool ReadPTXPointCloud(const wchar_t* path, double unitScale, int step, cVectorPointCloud* target,
                       IProcProgress* progress, std::string* error)
{
    if (error)
        error->clear();
    if (!target)
        return Fail(error, "no point cloud to read into");
    IProcProgress& reporter = ProgressOrNull(progress);
    const std::uint64_t keepEvery = step > 1 ? static_cast<std::uint64_t>(step) : 1;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(path, "rb"), &std::fclose);
    if (!file)
        return Fail(error, "cannot be opened");
    struct stat info;
    if (!IsRegularFile(file.get()) || fstat(fileno(file.get()), &info) != 0)
        return Fail(error, "is not a regular file");

    cPTXScanReader reader(file.get(), static_cast<std::uint64_t>(info.st_size));
    for (int scan = 1; !reader.AtEnd(); ++scan)
    {
        cPTXScanReader::stScanHeader header;
        std::string reason;
        switch (reader.ReadScanHeader(scan, unitScale, header, reason))
        {
        case cPTXScanReader::eHeader::Failed:
            return Fail(error, reason);
        case cPTXScanReader::eHeader::NoScan:
            if (target->GetCount() > 0)
                return true;
            return Fail(error, scan == 1 ? "no scan header" : "no measured point in the scans");
        case cPTXScanReader::eHeader::Read:
            break;
        }
        cPTXScanReader::ReportScan(reporter, scan);

        const std::uint64_t pointCount = header.GetPointCount();
        if (std::uint64_t(target->GetCount()) + pointCount > UINT32_MAX)
            return Fail(error, "scan " + std::to_string(scan) + ": more points than a point cloud can hold");
        cVectorPointCloud scanCloud;
        scanCloud.m_bHasColours = 1;
        scanCloud.Reserve(static_cast<std::uint32_t>((pointCount - 1) / keepEvery + 1));
        AddMeasured(scanCloud, header.first, header.fields, unitScale, header.placement);
        cPTXScanReader::stPoint point;
        for (std::uint64_t k = 0; k + 1 < pointCount; ++k)
        {
            if (!reader.ReadPoint(header.fields, point))
                return Fail(error, "scan " + std::to_string(scan) + ": point " + std::to_string(k + 2) + " of " +
                                       std::to_string(pointCount) + " cannot be read");
            if (k % keepEvery == 0)
                AddMeasured(scanCloud, point, header.fields, unitScale, header.placement);
            // Point k + 1 of the scan ends row y when it is the row's last.
            if ((k + 2) % header.width == 0)
                reporter.SetPosition(100.0f * static_cast<float>((k + 1) / header.width) /
                                     static_cast<float>(header.height));
        }
        target->Append(scanCloud);
    }
    return true;
}
