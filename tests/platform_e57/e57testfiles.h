// Helpers of the E57 tests: a temporary folder, deterministic field values, writing scans with
// E57Writer, and reading and patching whole files.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/e57/e57format.h"
#include "platform/e57/e57writer.h"

namespace e57test
{

// Removes the test program's temporary folder when the program ends.
struct TempDirCleanup
{
    std::filesystem::path path;
    // The error_code overload keeps a failed removal from throwing out of a destructor at program
    // exit. An empty path means no folder was made, so nothing is removed.
    ~TempDirCleanup()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

// Creates the folder on the first call and returns the same path afterwards. The process id in the
// name keeps test programs that run at the same time apart.
inline std::filesystem::path TempDir()
{
    static TempDirCleanup cleanup;
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("zyldor-e57-tests-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        // Set only after the folder exists; if creating it throws, the cleanup has nothing to
        // remove.
        cleanup.path = d;
        return d;
    }();
    return dir;
}

inline std::string TempFile(const std::string& name) { return (TempDir() / name).string(); }

// Deterministic value of field f at record i, inside the field's limits.
inline double FloatValue(size_t f, uint64_t i) { return std::sin(0.001 * double(i) + double(f)) * 100.0 + double(f); }

// Hashes the field index and record number into the field's limits, so writer and checker compute
// the same value independently. For limits -5 and 1000 the range is 1005, the remainder is 0 to
// 1005, and adding the minimum gives -5 to 1000.
inline int64_t IntegerValue(const e57::E57WriterField& field, size_t f, uint64_t i)
{
    // Unsigned subtraction, because the distance between the limits of int64 does not fit a signed
    // value.
    const uint64_t range = static_cast<uint64_t>(field.maximum) - static_cast<uint64_t>(field.minimum);
    uint64_t h = (i + 1) * 0x9E3779B97F4A7C15ull + f * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    // With the full 64-bit range, range + 1 would wrap to 0 and the remainder would divide by
    // zero, so the hash is used whole.
    const uint64_t raw = range == ~uint64_t(0) ? h : h % (range + 1);
    return static_cast<int64_t>(static_cast<uint64_t>(field.minimum) + raw);
}

// Builds the callback through which the writer asks for count values of field f from record first
// on. Float kinds go to floats; integer kinds, scaled ones too, go to integers as raw unscaled
// values.
inline e57::E57ValueSource DeterministicValues(std::vector<e57::E57WriterField> fields)
{
    // The fields are captured by value, since the callback outlives the caller's vector.
    return [fields](size_t f, uint64_t first, size_t count, double* floats, int64_t* integers) {
        for (size_t k = 0; k < count; ++k)
        {
            const auto& field = fields[f];
            if (field.kind == e57::E57WriterField::Kind::Float || field.kind == e57::E57WriterField::Kind::Double)
                floats[k] = FloatValue(f, first + k);
            else
                integers[k] = IntegerValue(field, f, first + k);
        }
    };
}

// The default limits suit float kinds only; an integer field left with them can hold nothing but
// 0.
inline e57::E57WriterField Field(const std::string& name, e57::E57WriterField::Kind kind, int64_t minimum = 0,
                                 int64_t maximum = 0, double scale = 1.0, double offset = 0.0)
{
    e57::E57WriterField f;
    f.name = name;
    f.kind = kind;
    f.minimum = minimum;
    f.maximum = maximum;
    f.scale = scale;
    f.offset = offset;
    return f;
}

// The guid is built from the name, so scans in one file need different names to have different
// guids.
inline e57::E57WriterScan Scan(const std::string& name, std::vector<e57::E57WriterField> fields, uint64_t records)
{
    e57::E57WriterScan s;
    s.guid = "{" + name + "}";
    s.name = name;
    s.fields = fields;
    s.recordCount = records;
    s.values = DeterministicValues(fields);
    return s;
}

inline std::string WriteFile(const std::string& name, const std::vector<e57::E57WriterScan>& scans,
                             e57::E57WriterOptions options = {})
{
    const std::string path = TempFile(name);
    e57::E57Writer writer(path, std::move(options));
    for (const auto& s : scans)
        writer.addScan(s);
    // Closing before the return lets callers open a finished file.
    writer.close();
    return path;
}

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The error code of opening path and reading every record of every scan; Success when it all works.
inline e57::ErrorCode OpenAndReadAll(const std::string& path, e57::ReadChecksumPolicy policy = e57::ChecksumAll,
                                     std::string* message = nullptr)
{
    // Only E57Exception becomes a return value; any other exception escapes and fails the calling
    // test.
    try
    {
        e57::ImageFile file(path, "r", policy);
        const e57::StructureNode root = file.root();
        if (!root.isDefined("/data3D"))
            return e57::Success;
        const e57::VectorNode scans(root.get("/data3D"));
        for (int64_t s = 0; s < scans.childCount(); ++s)
        {
            const e57::CompressedVectorNode points(e57::StructureNode(scans.get(s)).get("points"));
            const e57::StructureNode proto(points.prototype());
            // One column of 997 doubles for each field. The buffers keep raw pointers into these
            // columns, so the columns must stay in place until the reader is done.
            std::vector<std::vector<double>> values(static_cast<size_t>(proto.childCount()), std::vector<double>(997));
            std::vector<e57::SourceDestBuffer> buffers;
            for (int64_t f = 0; f < proto.childCount(); ++f)
                buffers.emplace_back(file, proto.get(f).elementName(), values[static_cast<size_t>(f)].data(), 997, true,
                                     true);
            e57::CompressedVectorReader reader = points.reader(buffers);
            // The values are thrown away; reading them is what runs the packet and range checks.
            while (reader.read() > 0)
            {
            }
            reader.close();
        }
        file.close();
    }
    catch (const e57::E57Exception& e)
    {
        if (message)
            *message = e.what();
        return e.errorCode();
    }
    return e57::Success;
}

} // namespace e57test
