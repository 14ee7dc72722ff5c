/*
 * Turns tables of values into E57 files and reads them back through the import. Fields are
 * collected into a scan, whose callback hands the writer its values block by block, and the file
 * written from one or more scans is then given to the reader. The import's outcome is returned and
 * not asserted, so a test can also examine a failure.
 */
#pragma once
// E57 fixtures for the import tests: scans given as a table of values per field, written with the
// system's E57 writer into a scratch folder, and the import run on them.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/e57pointcloudreader.h"
#include "platform/e57/e57writer.h"

using eE57Kind = e57::E57WriterField::Kind;

// One field of a test scan with its value for every record (raw values for integer kinds).
struct stE57TestField
{
    std::string name;
    eE57Kind kind = eE57Kind::Double;
    // One entry per record. The record count is taken from the first field alone, so each other
    // field needs at least as many entries.
    std::vector<double> values;
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    double scale = 1.0;
    double offset = 0.0;
};

inline stE57TestField RealField(std::string name, std::vector<double> values)
{
    return {std::move(name), eE57Kind::Double, std::move(values)};
}

inline stE57TestField IntegerField(std::string name, std::vector<double> values, std::int64_t minimum,
                                   std::int64_t maximum)
{
    return {std::move(name), eE57Kind::Integer, std::move(values), minimum, maximum};
}

inline e57::E57WriterScan MakeE57Scan(const std::vector<stE57TestField>& fields)
{
    e57::E57WriterScan scan;
    scan.guid = "{test-scan}";
    scan.name = "test";
    scan.recordCount = fields.empty() ? 0 : fields.front().values.size();
    for (const stE57TestField& f : fields)
    {
        e57::E57WriterField w;
        w.name = f.name;
        w.kind = f.kind;
        w.minimum = f.minimum;
        w.maximum = f.maximum;
        w.scale = f.scale;
        w.offset = f.offset;
        scan.fields.push_back(w);
    }
    // The table is captured by copy, so the scan stays usable after the caller's fields are gone.
    // A block starts at record first: with first = 1000, k = 2 reads entry 1002.
    scan.values = [fields](size_t f, std::uint64_t first, size_t count, double* floats, std::int64_t* integers) {
        for (size_t k = 0; k < count; ++k)
        {
            const double v = fields[f].values[first + k];
            // Only the buffer that fits the field's kind is filled. Integer kinds are rounded to
            // the nearest whole number, halves away from zero, so 2.5 is stored as 3.
            if (fields[f].kind == eE57Kind::Float || fields[f].kind == eE57Kind::Double)
                floats[k] = v;
            else
                integers[k] = std::llround(v);
        }
    };
    return scan;
}

inline void WriteE57(const std::filesystem::path& path, const std::vector<e57::E57WriterScan>& scans,
                     e57::E57WriterOptions options = {})
{
    e57::E57Writer writer(path.string(), std::move(options));
    for (const e57::E57WriterScan& s : scans)
        writer.addScan(s);
    writer.close();
}

struct stE57Import
{
    bool ok = false;
    std::string error;
    // Allocated at once, because the reader is handed the bare pointer; the result keeps ownership
    // and can be moved but not copied.
    std::unique_ptr<cVectorPointCloud> cloud = std::make_unique<cVectorPointCloud>();
    tVector3f reference;
};

inline stE57Import ImportE57(const std::filesystem::path& path, double unitFactor = 1.0,
                             IProcProgress* progress = nullptr)
{
    stE57Import r;
    r.ok = ReadE57File(path.wstring().c_str(), unitFactor, r.cloud.get(), r.reference, progress, &r.error);
    return r;
}
