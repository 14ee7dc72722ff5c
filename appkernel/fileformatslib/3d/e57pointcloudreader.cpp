#include "appkernel/fileformatslib/3d/e57pointcloudreader.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/tquaternion.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/readerreasons.h"
#include "appservices/localisecounts.h"

namespace
{

// Records read at a time: small enough that the decoded block is still in the processor's cache
// when its records are built (a block of 2^20 cartesian doubles, 24 MB, is not, and costs a
// sixth more). Progress is reported every kProgressRecords records.
constexpr size_t kBlockRecords = size_t(1) << 16;
constexpr std::uint64_t kProgressRecords = std::uint64_t(1) << 20;
constexpr const char* kNormalsPrefix = "nor";
constexpr const char* kNormalsUri = "http://www.libe57.org/E57_NOR_surface_normals.txt";
// Records whose fields are all constant take no bits; a sound file holds at most one record per
// stored bit beyond this allowance.
constexpr std::uint64_t kConstantRecordAllowance = 65536;

// One array per requested field, each with room for a block; an empty array reads as 0.
struct stE57PointBuffers
{
    std::vector<double> x, y, z; // cartesian X, Y, Z or spherical range, azimuth, elevation
    std::vector<std::int8_t> invalidState;
    std::vector<double> normalX, normalY, normalZ;
    std::vector<double> intensity;
    std::vector<std::int8_t> isIntensityInvalid;
    std::vector<double> red, green, blue;
};

// The point fields the reader knows, in the order they are requested: the prototype's name, the
// flag GetE57PointFields sets when the prototype defines it, the buffer it is read into (values or
// states), and the positions it serves (the cartesian or the spherical ones, or any). A field with
// needs is requested only beside that field.
enum class eFieldUse
{
    Cartesian,
    Spherical,
    Always,
};

struct stFieldEntry
{
    const char* name;
    bool stE57PointFields::*present;
    eFieldUse use;
    std::vector<double> stE57PointBuffers::*values;
    std::vector<std::int8_t> stE57PointBuffers::*states;
    bool stE57PointFields::*needs;
};

// Short names for the member pointers of the table.
using F = stE57PointFields;
using B = stE57PointBuffers;
constexpr stFieldEntry kPointFields[] = {
    {"cartesianX", &F::cartesianX, eFieldUse::Cartesian, &B::x, nullptr, nullptr},
    {"cartesianY", &F::cartesianY, eFieldUse::Cartesian, &B::y, nullptr, nullptr},
    {"cartesianZ", &F::cartesianZ, eFieldUse::Cartesian, &B::z, nullptr, nullptr},
    {"cartesianInvalidState", &F::cartesianInvalidState, eFieldUse::Cartesian, nullptr, &B::invalidState, nullptr},
    {"sphericalRange", &F::sphericalRange, eFieldUse::Spherical, &B::x, nullptr, nullptr},
    {"sphericalAzimuth", &F::sphericalAzimuth, eFieldUse::Spherical, &B::y, nullptr, nullptr},
    {"sphericalElevation", &F::sphericalElevation, eFieldUse::Spherical, &B::z, nullptr, nullptr},
    {"sphericalInvalidState", &F::sphericalInvalidState, eFieldUse::Spherical, nullptr, &B::invalidState, nullptr},
    {"nor:normalX", &F::normalX, eFieldUse::Always, &B::normalX, nullptr, nullptr},
    {"nor:normalY", &F::normalY, eFieldUse::Always, &B::normalY, nullptr, nullptr},
    {"nor:normalZ", &F::normalZ, eFieldUse::Always, &B::normalZ, nullptr, nullptr},
    {"intensity", &F::intensity, eFieldUse::Always, &B::intensity, nullptr, nullptr},
    {"isIntensityInvalid", &F::isIntensityInvalid, eFieldUse::Always, nullptr, &B::isIntensityInvalid, &F::intensity},
    {"colorRed", &F::colorRed, eFieldUse::Always, &B::red, nullptr, nullptr},
    {"colorGreen", &F::colorGreen, eFieldUse::Always, &B::green, nullptr, nullptr},
    {"colorBlue", &F::colorBlue, eFieldUse::Always, &B::blue, nullptr, nullptr},
};

template <typename T>
void Request(std::vector<e57::SourceDestBuffer>& requests, const e57::ImageFile& file, const char* name,
             std::vector<T>& buffer, size_t capacity)
{
    buffer.resize(capacity);
    requests.emplace_back(file, name, buffer.data(), capacity, true, true);
}

// Buffers of block records for every field of the table the scan holds and its positions use.
void RequestFields(const stE57PointFields& fields, bool cartesian, const e57::ImageFile& file, size_t block,
                   stE57PointBuffers& buffers, std::vector<e57::SourceDestBuffer>& requests)
{
    const eFieldUse positions = cartesian ? eFieldUse::Cartesian : eFieldUse::Spherical;
    for (const stFieldEntry& e : kPointFields)
    {
        if ((e.use != eFieldUse::Always && e.use != positions) || !(fields.*e.present) ||
            (e.needs && !(fields.*e.needs)))
            continue;
        if (e.values)
            Request(requests, file, e.name, buffers.*e.values, block);
        else
            Request(requests, file, e.name, buffers.*e.states, block);
    }
}

template <typename T>
const T* DataOrNull(const std::vector<T>& v)
{
    return v.empty() ? nullptr : v.data();
}

// The low byte of the integer part of v; 0 when v is not a number or no int32 can hold it.
std::uint8_t ByteOf(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(v) & 0xFF);
}

struct stChannel
{
    const double* values = nullptr;
    double minimum = 0;
    double range = 1.0;
    std::uint8_t At(size_t i) const { return values ? ByteOf((values[i] - minimum) * 255.0 / range) : 0; }
};

void SetChannel(stChannel& channel, const std::vector<double>& values, double minimum, double maximum)
{
    channel.values = DataOrNull(values);
    if (!channel.values)
        return;
    channel.minimum = minimum;
    channel.range = maximum - minimum > 0 ? maximum - minimum : 1.0;
}

// Builds the records of one block from the buffers. The per-scan choices are template arguments so
// that the loop over a block carries no tests but the per-point ones.
struct stBlockConverter
{
    const double *x = nullptr, *y = nullptr, *z = nullptr;
    const std::int8_t* invalid = nullptr;
    const double *normalX = nullptr, *normalY = nullptr, *normalZ = nullptr;
    const double* intensity = nullptr;
    const std::int8_t* intensityInvalid = nullptr;
    stChannel red, green, blue;
    double m[12] = {};
    double unitFactor = 1.0;
    double intensityMaximum = -FLT_MAX;
    double intensityMinimum = FLT_MAX;

    using tConvert = void (stBlockConverter::*)(size_t, std::vector<tVertex<float>>&);

    template <bool Spherical, bool Colour, bool Normals, bool Intensity>
    void Convert(size_t count, std::vector<tVertex<float>>& out)
    {
        // Locals, so that the stores into the records cannot be taken to change them.
        const double m00 = m[0], m01 = m[1], m02 = m[2], m03 = m[3];
        const double m10 = m[4], m11 = m[5], m12 = m[6], m13 = m[7];
        const double m20 = m[8], m21 = m[9], m22 = m[10], m23 = m[11];
        const double factor = unitFactor;
        const double *bx = x, *by = y, *bz = z;
        const std::int8_t* skip = invalid;
        double iMax = intensityMaximum, iMin = intensityMinimum;
        for (size_t i = 0; i < count; ++i)
        {
            if (skip && skip[i] != 0)
                continue;
            double px = bx ? bx[i] : 0.0, py = by ? by[i] : 0.0, pz = bz ? bz[i] : 0.0;
            if constexpr (Spherical)
            {
                const double range = px, azimuth = py, elevation = pz;
                const double planar = range * std::cos(elevation);
                px = planar * std::cos(azimuth);
                py = planar * std::sin(azimuth);
                pz = range * std::sin(elevation);
            }
            const double X = (m00 * px + m01 * py + m02 * pz + m03) * factor;
            const double Y = (m10 * px + m11 * py + m12 * pz + m13) * factor;
            const double Z = (m20 * px + m21 * py + m22 * pz + m23) * factor;
            const float fx = static_cast<float>(X), fy = static_cast<float>(Z), fz = static_cast<float>(-Y);
            // A point beyond the range of a coordinate cannot be placed: it is left out.
            if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(fz))
                continue;
            tVertex<float>& v = out.emplace_back(fx, fy, fz);
            if constexpr (Colour)
            {
                v.red = red.At(i);
                v.green = green.At(i);
                v.blue = blue.At(i);
            }
            if constexpr (Normals)
            {
                double a = normalX ? normalX[i] : 0.0, b = normalY ? normalY[i] : 0.0, c = normalZ ? normalZ[i] : 0.0;
                const double length = std::sqrt(a * a + b * b + c * c);
                if (length >= DBL_EPSILON)
                {
                    a /= length;
                    b /= length;
                    c /= length;
                }
                v.nx = static_cast<float>(a);
                v.ny = static_cast<float>(c);
                v.nz = static_cast<float>(-b);
            }
            if constexpr (Intensity)
            {
                if (!(intensityInvalid && intensityInvalid[i] == 1))
                {
                    const double value = intensity[i];
                    iMax = std::max(iMax, value);
                    iMin = std::min(iMin, value);
                    v.deviation = value;
                }
            }
        }
        intensityMaximum = iMax;
        intensityMinimum = iMin;
    }

    static tConvert Choose(bool spherical, bool colour, bool normals, bool intensity)
    {
        static constexpr tConvert table[16] = {
            &stBlockConverter::Convert<false, false, false, false>,
            &stBlockConverter::Convert<false, false, false, true>,
            &stBlockConverter::Convert<false, false, true, false>,
            &stBlockConverter::Convert<false, false, true, true>,
            &stBlockConverter::Convert<false, true, false, false>,
            &stBlockConverter::Convert<false, true, false, true>,
            &stBlockConverter::Convert<false, true, true, false>,
            &stBlockConverter::Convert<false, true, true, true>,
            &stBlockConverter::Convert<true, false, false, false>,
            &stBlockConverter::Convert<true, false, false, true>,
            &stBlockConverter::Convert<true, false, true, false>,
            &stBlockConverter::Convert<true, false, true, true>,
            &stBlockConverter::Convert<true, true, false, false>,
            &stBlockConverter::Convert<true, true, false, true>,
            &stBlockConverter::Convert<true, true, true, false>,
            &stBlockConverter::Convert<true, true, true, true>,
        };
        return table[(spherical ? 8 : 0) | (colour ? 4 : 0) | (normals ? 2 : 0) | (intensity ? 1 : 0)];
    }
};

double ReadNumber(const e57::Node& node)
{
    switch (node.type())
    {
    case e57::TypeScaledInteger:
        return e57::ScaledIntegerNode(node).scaledValue();
    case e57::TypeFloat:
        return e57::FloatNode(node).value();
    default:
        return static_cast<double>(e57::IntegerNode(node).value());
    }
}

// A prototype field's declared limits, scaled for a scaled integer; false for a kind without any.
bool DeclaredLimits(const e57::Node& field, double& minimum, double& maximum)
{
    switch (field.type())
    {
    case e57::TypeInteger: {
        const e57::IntegerNode n(field);
        minimum = static_cast<double>(n.minimum());
        maximum = static_cast<double>(n.maximum());
        return true;
    }
    case e57::TypeFloat: {
        const e57::FloatNode n(field);
        minimum = n.minimum();
        maximum = n.maximum();
        return true;
    }
    case e57::TypeScaledInteger: {
        const e57::ScaledIntegerNode n(field);
        minimum = static_cast<double>(n.minimum()) * n.scale() + n.offset();
        maximum = static_cast<double>(n.maximum()) * n.scale() + n.offset();
        return true;
    }
    default:
        return false;
    }
}

std::wstring ScanMessage(std::int64_t scan, std::int64_t scans)
{
    return LocaliseCounts(L"Loading scan %d of %d", {scan, scans});
}

// Maps the fresh pages of a large reserved array on other processors while the points are read:
// taking them one fault at a time as the records are written costs more than the reading itself.
// Only a hint to the system (nothing is written); waits for its helpers when destroyed.
class cPagePrefaulter
{
public:
    cPagePrefaulter(void* data, size_t bytes)
    {
        constexpr std::uintptr_t kPage = 4096;
        constexpr size_t kMinimum = size_t(64) << 20;
        if (bytes < kMinimum)
            return;
        const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
        const std::uint32_t pages =
            static_cast<std::uint32_t>(std::min<std::uintptr_t>((end - begin) / kPage, UINT32_MAX));
        try
        {
            // The helpers take 2 MiB pieces in address order, so the pages right ahead of the
            // records being written are mapped first; with a fixed cut per helper the writer
            // overtakes the first helper and waits on the locks of pages mapped beside it.
            m_Thread = std::thread([begin, pages] {
                constexpr std::uint32_t kPiecePages = 512;
                std::atomic<std::uint32_t> next{0};
                const std::uint32_t helpers = ProcessorCount;
                ParallelForRanges(helpers, helpers, [&](std::uint32_t, std::uint32_t, std::uint32_t) {
                    for (std::uint32_t first; (first = next.fetch_add(kPiecePages)) < pages;)
                        ::madvise(reinterpret_cast<void*>(begin + std::uintptr_t(first) * kPage),
                                  std::min(kPiecePages, pages - first) * kPage, MADV_POPULATE_WRITE);
                });
            });
        }
        catch (const std::system_error&)
        {
            // No thread: the pages are taken as they are written.
        }
    }
    ~cPagePrefaulter()
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }
    cPagePrefaulter(const cPagePrefaulter&) = delete;
    cPagePrefaulter& operator=(const cPagePrefaulter&) = delete;

private:
    std::thread m_Thread;
};

void SetError(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
}

} // namespace

bool HasE57Child(const e57::Node& node, const char* name)
{
    try
    {
        switch (node.type())
        {
        case e57::TypeStructure: {
            const e57::StructureNode s(node);
            if (!s.isDefined(name))
                return false;
            s.get(name);
            return true;
        }
        case e57::TypeVector: {
            const e57::VectorNode v(node);
            if (!v.isDefined(name))
                return false;
            v.get(name);
            return true;
        }
        default:
            return false;
        }
    }
    catch (const e57::E57Exception& e)
    {
        // Counts as absent; the report goes to the diagnostic stream, never into a command's output.
        e.report(nullptr, 0, nullptr, std::cerr);
        return false;
    }
}

void ReadE57Pose(const e57::StructureNode& scan, tMatrix34d& pose)
{
    if (!scan.isDefined("pose"))
        return;
    const e57::StructureNode p(scan.get("pose"));
    if (p.isDefined("rotation"))
    {
        const e57::StructureNode r(p.get("rotation"));
        const tQuaternion q(e57::FloatNode(r.get("x")).value(), e57::FloatNode(r.get("y")).value(),
                            e57::FloatNode(r.get("z")).value(), e57::FloatNode(r.get("w")).value());
        q.ToMatrix(pose);
    }
    if (p.isDefined("translation"))
    {
        const e57::StructureNode t(p.get("translation"));
        pose.At(0, 3) = e57::FloatNode(t.get("x")).value();
        pose.At(1, 3) = e57::FloatNode(t.get("y")).value();
        pose.At(2, 3) = e57::FloatNode(t.get("z")).value();
    }
}

void GetE57PointFields(const e57::StructureNode& scan, const e57::StructureNode& prototype, stE57PointFields& f)
{
    for (const stFieldEntry& e : kPointFields)
        f.*e.present = prototype.isDefined(e.name);

    if (scan.isDefined("colorLimits"))
    {
        const e57::StructureNode limits(scan.get("colorLimits"));
        if (limits.isDefined("colorRedMaximum"))
        {
            const e57::NodeType kind = limits.get("colorRedMaximum").type();
            if (kind == e57::TypeScaledInteger || kind == e57::TypeFloat || kind == e57::TypeInteger)
            {
                // All six are read as the kind of the red maximum; another kind is an error of the
                // file, a missing one stays 0.
                auto read = [&](const char* name, double& out) {
                    if (!limits.isDefined(name))
                        return;
                    const e57::Node n = limits.get(name);
                    if (n.type() != kind)
                        throw e57::E57Exception(e57::ErrorBadNodeDowncast,
                                                std::string("colorLimits/") + name +
                                                    " is not of the kind of colorRedMaximum");
                    out = ReadNumber(n);
                };
                read("colorRedMinimum", f.redMinimum);
                read("colorRedMaximum", f.redMaximum);
                read("colorGreenMinimum", f.greenMinimum);
                read("colorGreenMaximum", f.greenMaximum);
                read("colorBlueMinimum", f.blueMinimum);
                read("colorBlueMaximum", f.blueMaximum);
            }
        }
    }

    auto fromPrototype = [&](bool defined, const char* name, double& minimum, double& maximum) {
        if (maximum == 0 && defined)
            DeclaredLimits(prototype.get(name), minimum, maximum);
    };
    fromPrototype(f.colorRed, "colorRed", f.redMinimum, f.redMaximum);
    fromPrototype(f.colorGreen, "colorGreen", f.greenMinimum, f.greenMaximum);
    fromPrototype(f.colorBlue, "colorBlue", f.blueMinimum, f.blueMaximum);
}

bool ReadE57Scan(const e57::Node& scanNode, double unitFactor, cVectorPointCloud* target, tVector3f& referencePoint,
                 IProcProgress* progress, std::uint64_t& recordBudget)
{
    if (!target || scanNode.type() != e57::TypeStructure)
        return false;
    const e57::StructureNode scan(scanNode);
    if (!scan.isDefined("points"))
        return false;
    IProcProgress& reporter = ProgressOrNull(progress);
    const bool reporting = progress != nullptr && typeid(*progress) != typeid(cProcProgressNull);

    const e57::CompressedVectorNode points(scan.get("points"));
    const std::int64_t signedCount = points.childCount();
    const std::uint64_t count = signedCount > 0 ? static_cast<std::uint64_t>(signedCount) : 0;
    const e57::StructureNode prototype(points.prototype());
    stE57PointFields fields;
    GetE57PointFields(scan, prototype, fields);

    const bool cartesian = fields.cartesianX || fields.cartesianY || fields.cartesianZ;
    const bool spherical = fields.sphericalRange || fields.sphericalAzimuth || fields.sphericalElevation;
    if (!cartesian && !spherical)
        return false;
    if (count > recordBudget)
        throw e57::E57Exception(e57::ErrorBadCVHeader, points.pathName() + ": " + std::to_string(count) +
                                                           " records are more than the file can hold");
    recordBudget -= count;
    const size_t first = target->m_Points.size();
    if (count > std::uint64_t(std::numeric_limits<std::uint32_t>::max()) - first)
        throw e57::E57Exception(e57::ErrorValueOutOfBounds, points.pathName() + ": " + std::to_string(count) +
                                                                " records are more than one point cloud can hold");

    tMatrix34d pose;
    ReadE57Pose(scan, pose);

    // A scan without records still gets buffers of one record (the reading layer refuses empty
    // ones), so that its section header is checked like any other.
    const size_t block = static_cast<size_t>(std::clamp<std::uint64_t>(count, 1, kBlockRecords));
    const e57::ImageFile file = scan.destImageFile();
    stE57PointBuffers buffers;
    std::vector<e57::SourceDestBuffer> requests;
    RequestFields(fields, cartesian, file, block, buffers, requests);
    const bool hasNormals = fields.normalX || fields.normalY || fields.normalZ;
    const bool hasIntensity = fields.intensity;
    stChannel red, green, blue;
    const bool hasColour = fields.colorRed || fields.colorGreen || fields.colorBlue;
    SetChannel(red, buffers.red, fields.redMinimum, fields.redMaximum);
    SetChannel(green, buffers.green, fields.greenMinimum, fields.greenMaximum);
    SetChannel(blue, buffers.blue, fields.blueMinimum, fields.blueMaximum);

    e57::CompressedVectorReader reader = points.reader(requests);

    // Records go straight into the cloud's array; room for the whole scan is taken once, growing
    // geometrically over several scans.
    std::vector<tVertex<float>>& out = target->m_Points;
    const size_t needed = first + static_cast<size_t>(count);
    if (needed > out.capacity())
        out.reserve(std::max(needed, out.capacity() + out.capacity() / 2));
    const cPagePrefaulter prefaulter(out.data() + out.size(), (out.capacity() - out.size()) * sizeof(tVertex<float>));

    stBlockConverter converter;
    converter.x = DataOrNull(buffers.x);
    converter.y = DataOrNull(buffers.y);
    converter.z = DataOrNull(buffers.z);
    converter.invalid = DataOrNull(buffers.invalidState);
    converter.normalX = DataOrNull(buffers.normalX);
    converter.normalY = DataOrNull(buffers.normalY);
    converter.normalZ = DataOrNull(buffers.normalZ);
    converter.intensity = DataOrNull(buffers.intensity);
    converter.intensityInvalid = DataOrNull(buffers.isIntensityInvalid);
    converter.red = red;
    converter.green = green;
    converter.blue = blue;
    std::copy(std::begin(pose.e), std::end(pose.e), converter.m);
    converter.unitFactor = unitFactor;
    const auto convert = stBlockConverter::Choose(!cartesian, hasColour, hasNormals, hasIntensity);

    std::uint64_t read = 0;
    for (unsigned k; (k = reader.read()) > 0;)
    {
        (converter.*convert)(k, out);
        read += k;
        if (reporting && (read % kProgressRecords == 0 || read == count))
            reporter.SetPosition(static_cast<float>(read) * 100.0f / static_cast<float>(count));
    }
    const double intensityMinimum = converter.intensityMinimum, intensityMaximum = converter.intensityMaximum;
    reader.close();

    const size_t accepted = out.size() - first;
    if (accepted > 0)
        referencePoint = out[first].GetPosition();

    // A scan with intensity but no colour shows its intensity as grey over its own range; records
    // of earlier scans keep their colours.
    bool scanHasColour = hasColour;
    if (hasIntensity && !hasColour)
    {
        const double range = intensityMaximum - intensityMinimum;
        for (size_t j = first; j < out.size(); ++j)
        {
            tVertex<float>& v = out[j];
            v.red = v.green = v.blue = ByteOf((v.deviation - intensityMinimum) * 255.0 / range);
        }
        scanHasColour = true;
    }
    // Once any scan has colour the cloud has colours: the records of scans with neither colour nor
    // intensity, before or after it, show the neutral grey rather than taking every colour away.
    const bool colouredBefore = target->m_bHasColours != 0;
    auto paintNeutral = [&](size_t from, size_t to) {
        for (size_t j = from; j < to; ++j)
            out[j].red = out[j].green = out[j].blue = kE57NeutralGrey;
    };
    if (colouredBefore && !scanHasColour)
        paintNeutral(first, out.size());
    else if (!colouredBefore && scanHasColour)
        paintNeutral(0, first);
    if (colouredBefore || scanHasColour)
    {
        target->m_bHasColours = 1;
        std::vector<std::uint32_t>& colours = target->m_Colours;
        const size_t from = colouredBefore ? std::min(colours.size(), first) : 0;
        colours.resize(out.size());
        for (size_t j = from; j < out.size(); ++j)
            colours[j] = cVectorPointCloud::GetRecordColour(out[j]);
    }
    target->InvalidateBoundingBox();
    return accepted > 0;
}

bool ReadE57File(const wchar_t* path, double unitFactor, cVectorPointCloud* target, tVector3f& referencePoint,
                 IProcProgress* progress, std::string* error)
{
    referencePoint.x = FLT_MAX;
    if (error)
        error->clear();
    if (!target)
    {
        SetError(error, "no point cloud to read into");
        return false;
    }
    IProcProgress& reporter = ProgressOrNull(progress);
    const std::string native = NativePath(path);
    struct stat info;
    if (::stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        SetError(error, "cannot be opened");
        return false;
    }
    try
    {
        e57::ImageFile file(native, "r", e57::ChecksumSparse);
        if (!file.isOpen())
        {
            SetError(error, "cannot be opened");
            return false;
        }
        // Closes the file on every way out.
        struct stCloser
        {
            e57::ImageFile& file;
            ~stCloser()
            {
                if (file.isOpen())
                    file.close();
            }
        } closer{file};

        e57::ustring uri;
        if (!file.extensionsLookupPrefix(kNormalsPrefix, uri))
            file.extensionsAdd(kNormalsPrefix, kNormalsUri);
        const e57::StructureNode root = file.root();
        for (const char* name : {"formatName", "guid", "versionMajor", "versionMinor"})
            if (!HasE57Child(root, name))
            {
                SetError(error, std::string("the root has no \"") + name + "\": not an E57 file");
                return false;
            }
        // A file without a point is refused, as a mesh file without a triangle is.
        const std::uint32_t countBefore = target->GetCount();
        if (!root.isDefined("/data3D"))
        {
            SetError(error, kNoPointsReason);
            return false;
        }
        const e57::Node data3DNode = root.get("/data3D");
        if (data3DNode.type() != e57::TypeVector)
        {
            SetError(error, "\"/data3D\" is not a vector");
            return false;
        }
        const e57::VectorNode data3D(data3DNode);
        const std::int64_t scans = data3D.childCount();
        reporter.SetStepCount(
            static_cast<unsigned>(std::min<std::int64_t>(scans, std::numeric_limits<unsigned>::max())));
        std::uint64_t recordBudget = static_cast<std::uint64_t>(info.st_size) * 8 + kConstantRecordAllowance;
        for (std::int64_t i = 0; i < scans; ++i)
        {
            reporter.SetMessage(0, L"%ls", ScanMessage(i + 1, scans).c_str());
            ReadE57Scan(data3D.get(i), unitFactor, target, referencePoint, progress, recordBudget);
            reporter.SetPosition(100);
            reporter.NextStep();
        }
        if (target->GetCount() == countBefore)
        {
            SetError(error, kNoPointsReason);
            return false;
        }
        return true;
    }
    catch (const e57::E57Exception& e)
    {
        SetError(error, E57FailureReason(e, native));
    }
    catch (const std::bad_alloc&)
    {
        SetError(error, "not enough memory for the points");
    }
    catch (const std::exception& e)
    {
        SetError(error, PrintableReason(e.what()));
    }
    return false;
}
