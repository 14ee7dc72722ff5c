// A small E57 writer: scans of point records in compressed vectors (bitPackCodec), pages with their
// CRC-32C, the XML section and the file header. It writes what this system's tests, benchmarks and
// tools need; values come block by block from a callback so that large files need little memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/e57/e57simpledata.h"

namespace e57
{

struct E57WriterField
{
    enum class Kind
    {
        Float,
        Double,
        Integer,
        ScaledInteger
    };
    std::string name; // "cartesianX", "nor:normalX", ...
    Kind kind = Kind::Double;
    int64_t minimum = 0; // Integer and ScaledInteger: limits of the stored (raw) values
    int64_t maximum = 0;
    double scale = 1.0; // ScaledInteger
    double offset = 0.0;
};

// Fills the values of field `field` for the records first .. first + count - 1: into floats for
// Float and Double fields, into integers (the raw value for ScaledInteger) for the others.
using E57ValueSource =
    std::function<void(size_t field, uint64_t first, size_t count, double* floats, int64_t* integers)>;

struct E57WriterScan
{
    std::string guid;
    std::string name;
    bool hasPose = false;
    RigidBody pose;
    bool hasColorLimits = false;
    ColorLimits colorLimits; // written as Integer elements when all six are whole numbers
    bool hasIntensityLimits = false;
    IntensityLimits intensityLimits;
    std::vector<E57WriterField> fields;
    uint64_t recordCount = 0;
    E57ValueSource values;
};

struct E57WriterOptions
{
    std::string formatName = "ASTM E57 3D Imaging Data File";
    std::string guid = "{00000000-0000-0000-0000-000000000000}";
    std::vector<std::pair<std::string, std::string>> extensions; // prefix, URI; "nor" is added when used
    size_t recordsPerPacket = 0;                                 // 0: as many as fit in a 64 KiB packet
    bool emptyPacketAfterEachDataPacket = false;
    bool indexPacket = false;                          // an index packet (with no entries) after the data packets
    std::function<std::string(std::string)> xmlFilter; // edits the XML before it is written (tests)
};

// The URI of the published surface-normals extension.
constexpr const char* kE57NormalsUri = "http://www.libe57.org/E57_NOR_surface_normals.txt";

class E57Writer
{
public:
    // Writes to a temporary file beside path, renamed to path by close(). Throws E57Exception
    // (ErrorOpenFailed) when it cannot be created.
    explicit E57Writer(std::string path, E57WriterOptions options = {});
    ~E57Writer(); // without close(), the temporary file is removed
    E57Writer(const E57Writer&) = delete;
    E57Writer& operator=(const E57Writer&) = delete;

    // Writes the scan's binary section at once. Throws ErrorValueOutOfBounds for an integer outside
    // its field's limits, ErrorBadAPIArgument for a field without a value source.
    void addScan(const E57WriterScan& scan);
    // Writes the XML section and the header and renames the file. Throws ErrorWriteFailed.
    void close();

private:
    struct ScanRecord
    {
        E57WriterScan scan;
        uint64_t sectionPhysicalOffset;
    };
    void writeLogical(const void* data, size_t size);
    void padTo4();
    void flushPage();
    void patchLogical(uint64_t logicalOffset, const void* data, size_t size);
    std::string xml() const;

    std::string m_path;
    std::string m_tempPath;
    E57WriterOptions m_options;
    std::FILE* m_file = nullptr;
    std::vector<uint8_t> m_page; // the payload of the page being filled
    uint64_t m_logical = 0;      // logical bytes written so far
    std::vector<ScanRecord> m_scans;
};

// Page-level helpers for tests that corrupt or edit files: the logical bytes of a whole file
// (checksums dropped), and whole pages with fresh checksums from logical bytes (zero padded).
std::vector<uint8_t> E57LogicalBytes(const std::vector<uint8_t>& physical);
std::vector<uint8_t> E57PhysicalPages(const std::vector<uint8_t>& logical);

} // namespace e57
