// STL import: the format test, the entry points and the ASCII and sequential binary readers.
#include "appkernel/fileformatslib/3d/cstlfile.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <string_view>

#include <sys/stat.h>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cgridvertexmap.h"
#include "appkernel/fileformatslib/3d/ctextlinereader.h"
#include "appkernel/fileformatslib/3d/filepath.h"

namespace
{

// Tolerance of the welding appends: 1e-4 for the sequential binary readers, 1e-5 (unused) for
// appends that do not weld.
constexpr float kMergeTolerance = 1e-4f;
constexpr float kNoMergeTolerance = 1e-5f;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Position of a lower-case word in the text, in any letter case; npos when absent.
size_t FindWord(std::string_view text, std::string_view word)
{
    if (word.size() > text.size())
        return std::string_view::npos;
    for (size_t i = 0; i + word.size() <= text.size(); ++i)
    {
        size_t k = 0;
        while (k < word.size() && LowerAscii(text[i + k]) == word[k])
            ++k;
        if (k == word.size())
            return i;
    }
    return std::string_view::npos;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// "outer" and "loop" separated by blanks, anywhere in the line.
bool HasOuterLoop(std::string_view line)
{
    for (size_t at = FindWord(line, "outer"); at != std::string_view::npos;)
    {
        size_t i = at + 5;
        const size_t blanks = i;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i > blanks && FindWord(line.substr(i, 4), "loop") == 0)
            return true;
        const size_t next = FindWord(line.substr(at + 1), "outer");
        at = next == std::string_view::npos ? next : at + 1 + next;
    }
    return false;
}

// One number as "%f" reads it, in the C locale: blanks skipped, an optional sign.
bool ParseFloat(const char*& p, const char* end, float& out)
{
    while (p < end && IsBlank(*p))
        ++p;
    if (p < end && *p == '+')
        ++p;
    float value;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec != std::errc())
        return false;
    out = value;
    p = result.ptr;
    return true;
}

bool IsFiniteFacet(const stSTLFacet& facet)
{
    for (const auto& corner : facet.corners)
        for (float v : corner)
            if (!(v > -FLT_MAX && v < FLT_MAX))
                return false;
    return true;
}

// Collinear corners: the normalised edges from corner 0 span less than the threshold.
bool IsDegenerateFacet(const stSTLFacet& facet, double threshold)
{
    const tVector3f c0(facet.corners[0][0], facet.corners[0][1], facet.corners[0][2]);
    const tVector3f c1(facet.corners[1][0], facet.corners[1][1], facet.corners[1][2]);
    const tVector3f c2(facet.corners[2][0], facet.corners[2][1], facet.corners[2][2]);
    tVector3d e1(c1 - c0), e2(c2 - c0);
    e1.Normalize();
    e2.Normalize();
    return CrossProduct(e1, e2).LengthSquared() < threshold;
}

void ResetFacet(stSTLFacet& facet)
{
    for (auto& corner : facet.corners)
        for (float& v : corner)
            v = -FLT_MAX;
}

// No control characters but blanks and line ends: text rather than binary records.
bool LooksLikeText(const unsigned char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (data[i] < 0x20 && data[i] != '\t' && data[i] != '\n' && data[i] != '\r' && data[i] != '\f' &&
            data[i] != '\v')
            return false;
    return true;
}

uint32_t GetLittleEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void GetFacet(const unsigned char* record, stSTLFacet& facet)
{
    std::memcpy(&facet, record, sizeof facet); // the records are little-endian, as this machine
}

std::string FacetCountText(uint64_t n) { return std::to_string(n) + (n == 1 ? " facet" : " facets"); }

// What a binary file of this size with this header count holds; empty when consistent.
std::string CheckBinaryLayout(uint64_t size, uint32_t count)
{
    if (size < cSTLFile::HeaderSize)
        return "too short for a binary STL (" + std::to_string(size) + " bytes, the header alone takes 84)";
    const uint64_t room = (size - cSTLFile::HeaderSize) / cSTLFile::FacetSize;
    if (count > room)
        return "truncated: the header announces " + FacetCountText(count) + " but the file holds " +
               FacetCountText(room) + " (" + std::to_string(size) + " bytes)";
    // Fewer than one record of trailing bytes is tolerated; more means the count is wrong.
    if (room > count)
        return "the header announces " + FacetCountText(count) + " but the file holds " + FacetCountText(room) + " (" +
               std::to_string(size) + " bytes)";
    return {};
}

} // namespace

bool cSTLFile::Fail(std::string message)
{
    m_Error = std::move(message);
    return false;
}

bool cSTLFile::IsASCIIData(const unsigned char* data, size_t size)
{
    if (!data)
        return false;
    size = std::min(size, FormatTestSize);
    const size_t length = std::find(data, data + size, 0) - data;
    const std::string_view text(reinterpret_cast<const char*>(data), length);
    return FindWord(text, "solid") != std::string_view::npos && FindWord(text, "facet") != std::string_view::npos &&
           FindWord(text, "vertex") != std::string_view::npos;
}

bool cSTLFile::ImportSTLFile(cMesh* mesh, const wchar_t* path, IProcProgress* progress)
{
    m_Error.clear();
    m_SkippedFacets = 0;
    if (!mesh)
        return Fail("no mesh to read into");
    IProcProgress& reporter = ProgressOrNull(progress);

    std::FILE* file = OpenFile(path, "rb");
    if (!file)
        return Fail(std::strerror(errno));
    struct stat info;
    if (fstat(fileno(file), &info) != 0)
    {
        const int error = errno;
        std::fclose(file);
        return Fail(std::strerror(error));
    }
    if (!S_ISREG(info.st_mode))
    {
        std::fclose(file);
        return Fail(S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file");
    }
    unsigned char head[FormatTestSize] = {};
    const size_t headSize = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    const uint64_t size = static_cast<uint64_t>(info.st_size);

    const bool ascii = IsASCIIData(head, headSize);
    const uint32_t count = headSize >= HeaderSize ? GetLittleEndian32(head + 80) : 0;
    const std::string binaryProblem = CheckBinaryLayout(size, count);
    const bool startsWithSolid = FindWord(std::string_view(reinterpret_cast<const char*>(head), 5), "solid") == 0;

    reporter.SetStepCount(1);
    reporter.SetStep(0);
    mesh->Reset();

    // The parallel reader first; the sequential one when the file cannot be held in memory.
    auto readBinary = [&]() {
        if (m_UseParallelReader && ReadBinarySTLParallel(mesh, path, &reporter))
            return true;
        mesh->Reset();
        return ReadBinaryFileSequential(mesh, path, &reporter);
    };
    bool read;
    if (ascii || (!binaryProblem.empty() && startsWithSolid))
    {
        // Text, or a text file whose first facet lies beyond the format test's reach.
        read = ReadASCIIFile(mesh, path, &reporter);
        // A binary file whose header happens to name "solid", "facet" and "vertex" reads as text
        // without a facet; its size tells it is binary after all.
        if (read && mesh->GetTriangleCount() == 0 && m_SkippedFacets == 0 && binaryProblem.empty() && count > 0)
        {
            mesh->Reset();
            read = readBinary();
        }
    }
    else if (!binaryProblem.empty())
    {
        read = Fail(binaryProblem);
    }
    else
    {
        read = readBinary();
    }
    // A failed or empty read leaves no stray vertices behind.
    const bool empty = mesh->GetTriangleCount() == 0;
    if (!read || empty)
        mesh->Reset();
    mesh->FinishMesh(true);
    if (!read)
        return false;
    if (empty)
    {
        // Binary bytes read as text: a damaged binary file whose header starts with "solid".
        if (m_SkippedFacets == 0 && !binaryProblem.empty() && !LooksLikeText(head, headSize))
            return Fail(binaryProblem);
        if (m_SkippedFacets == 0)
            return Fail("holds no facets");
        return Fail("holds no usable facets (" + std::to_string(m_SkippedFacets) +
                    " non-finite or degenerate skipped)");
    }
    return true;
}

bool cSTLFile::ReadASCIIFile(cMesh* mesh, const wchar_t* path, IProcProgress* progress)
{
    std::FILE* file = OpenFile(path, "rb");
    if (!file)
        return Fail(std::strerror(errno));
    const bool read = ReadASCIISTL(mesh, file, progress);
    std::fclose(file);
    return read;
}

bool cSTLFile::ReadBinaryFileSequential(cMesh* mesh, const wchar_t* path, IProcProgress* progress)
{
    std::FILE* file = OpenFile(path, "rb");
    if (!file)
        return Fail(std::strerror(errno));
    const bool read = ReadBinarySTLSequential(mesh, file, progress);
    std::fclose(file);
    return read;
}

bool cSTLFile::ReadASCIISTL(cMesh* mesh, std::FILE* file, IProcProgress* progress)
{
    if (!mesh || !file)
        return Fail("nothing to read");
    IProcProgress& reporter = ProgressOrNull(progress);
    const long start = std::ftell(file);
    uint64_t size = 0;
    if (start >= 0 && std::fseek(file, 0, SEEK_END) == 0)
    {
        const long end = std::ftell(file);
        size = end > start ? static_cast<uint64_t>(end - start) : 0;
        std::fseek(file, start, SEEK_SET);
    }
    reporter.SetRange(0, static_cast<double>(size));
    const uint64_t step = std::max<uint64_t>(1, size / 100);
    uint64_t nextReport = step;

    cTextLineReader reader(file);
    cGridVertexMap map;
    stSTLFacet facet = {};
    uint64_t lineNumber = 0;
    std::string_view line;
    auto cancelled = [&]() {
        if (reader.GetBytesRead() < nextReport)
            return false;
        nextReport = reader.GetBytesRead() + step;
        reporter.SetPosition(static_cast<double>(reader.GetBytesRead()));
        return reporter.Poll() == IProcProgress::PollCancelled;
    };
    while (reader.ReadLine(line))
    {
        ++lineNumber;
        if (cancelled())
        {
            mesh->Clear();
            return Fail("cancelled");
        }
        if (!HasOuterLoop(line))
            continue;
        // A facet: the next three lines are its corners. Every corner starts unset, so a facet
        // with a missing or unreadable vertex line is dropped rather than borrowing the corner of
        // the facet before it.
        ResetFacet(facet);
        for (int k = 0; k < 3; ++k)
        {
            if (!reader.ReadLine(line))
            {
                mesh->Clear();
                return Fail("ends inside a facet (line " + std::to_string(lineNumber) + ")");
            }
            ++lineNumber;
            const size_t at = FindWord(line, "vertex");
            if (at == std::string_view::npos)
                continue;
            const char* p = line.data() + at + 6;
            const char* end = line.data() + line.size();
            for (int axis = 0; axis < 3 && ParseFloat(p, end, facet.corners[k][axis]); ++axis)
            {
            }
        }
        if (!AddGridWeldedFacet(mesh, map, facet))
            ++m_SkippedFacets;
    }
    reporter.SetPosition(static_cast<double>(size));
    return true;
}

bool cSTLFile::AddGridWeldedFacet(cMesh* mesh, cGridVertexMap& map, const stSTLFacet& facet)
{
    if (!IsFiniteFacet(facet) || IsDegenerateFacet(facet, DBL_EPSILON))
        return false;
    tVertex<float>* corners[3];
    for (int k = 0; k < 3; ++k)
    {
        const float* c = facet.corners[k];
        const stGridVertexKey key(c[0], c[1], c[2], mesh->GetVertexCount());
        bool inserted;
        const uint32_t index = map.Insert(key, inserted);
        corners[k] = inserted ? mesh->AddVertex(c[0], c[1], c[2], false, kNoMergeTolerance) : mesh->GetVertex(index);
    }
    return mesh->AddTriangle(corners[0], corners[1], corners[2]) != nullptr;
}

bool cSTLFile::AddMergedFacet(cMesh* mesh, const stSTLFacet& facet)
{
    if (!IsFiniteFacet(facet) || IsDegenerateFacet(facet, FLT_EPSILON))
        return false;
    tVertex<float>* corners[3];
    for (int k = 0; k < 3; ++k)
        corners[k] =
            mesh->AddVertex(facet.corners[k][0], facet.corners[k][1], facet.corners[k][2], true, kMergeTolerance);
    return mesh->AddTriangle(corners[0], corners[1], corners[2]) != nullptr;
}

bool cSTLFile::ReadBinarySTLSequential(cMesh* mesh, std::FILE* file, IProcProgress* progress)
{
    if (!mesh || !file)
        return Fail("nothing to read");
    IProcProgress& reporter = ProgressOrNull(progress);
    unsigned char header[HeaderSize] = {};
    if (std::fread(header, 1, sizeof header, file) != sizeof header)
        return Fail("too short for a binary STL (the header alone takes 84 bytes)");
    const uint32_t count = GetLittleEndian32(header + 80);
    reporter.SetRange(0, count);
    const uint32_t step = std::max<uint32_t>(1, count / 20);

    mesh->BeginVertexMerging();
    // Records are read a block at a time; the count is never trusted for an allocation. The block
    // starts small and doubles while the reads fill it, so a short file reads into a short block.
    constexpr uint32_t kFirstBlockFacets = 256, kBlockFacets = 4096;
    uint32_t blockRoom = std::clamp(count, 1u, kFirstBlockFacets);
    std::vector<unsigned char> block(blockRoom * FacetSize);
    uint32_t inBlock = 0, blockFacets = 0;
    stSTLFacet facet;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (inBlock == blockFacets)
        {
            if (blockFacets == blockRoom && blockRoom < kBlockFacets)
            {
                blockRoom = std::min(2 * blockRoom, kBlockFacets);
                block.resize(blockRoom * FacetSize);
            }
            const uint32_t wanted = std::min(blockRoom, count - i);
            const size_t got = std::fread(block.data(), 1, wanted * FacetSize, file);
            blockFacets = static_cast<uint32_t>(got / FacetSize);
            inBlock = 0;
            if (blockFacets == 0)
            {
                mesh->EndVertexMerging();
                return Fail("truncated: the header announces " + FacetCountText(count) + " but the file holds " +
                            FacetCountText(i));
            }
        }
        GetFacet(block.data() + inBlock++ * FacetSize, facet);
        if (!AddMergedFacet(mesh, facet))
            ++m_SkippedFacets;
        if (i % step == 0)
        {
            reporter.SetPosition(i);
            if (reporter.Poll() == IProcProgress::PollCancelled)
            {
                mesh->EndVertexMerging();
                mesh->Clear();
                return Fail("cancelled");
            }
        }
    }
    mesh->EndVertexMerging();
    return true;
}

bool cSTLFile::ImportSTLFromMemory(cMesh* mesh, const unsigned char* data, uint32_t size, IProcProgress* progress)
{
    m_Error.clear();
    m_SkippedFacets = 0;
    if (!mesh)
        return Fail("no mesh to read into");
    mesh->Clear();
    if (!data)
        return Fail("no data");
    // Small binary files (up to four facets) are shorter than the format test's 300 bytes and are
    // read all the same.
    if (IsASCIIData(data, size))
        return Fail("ASCII STL is not read from memory");
    const uint32_t count = size >= HeaderSize ? GetLittleEndian32(data + 80) : 0;
    const std::string problem = CheckBinaryLayout(size, count);
    if (!problem.empty())
        return Fail(problem);
    IProcProgress& reporter = ProgressOrNull(progress);
    mesh->Reset();
    if (!ReadBinaryMemorySequential(mesh, data + HeaderSize, count, &reporter))
        return false;
    IProcProgress* previous = mesh->SetProgress(&reporter);
    mesh->FinishMesh(true);
    mesh->SetProgress(previous);
    if (mesh->GetTriangleCount() == 0)
    {
        mesh->Reset();
        return Fail(m_SkippedFacets ? "holds no usable facets" : "holds no facets");
    }
    return true;
}

bool cSTLFile::ReadBinaryMemorySequential(cMesh* mesh, const unsigned char* records, uint64_t count,
                                          IProcProgress* progress)
{
    progress->SetRange(0, static_cast<double>(count));
    const uint64_t step = std::max<uint64_t>(1, count / 20);
    mesh->BeginVertexMerging();
    stSTLFacet facet;
    for (uint64_t i = 0; i < count; ++i)
    {
        GetFacet(records + i * FacetSize, facet);
        if (!AddMergedFacet(mesh, facet))
            ++m_SkippedFacets;
        if (i % step == 0)
        {
            progress->SetPosition(static_cast<double>(i));
            if (progress->Poll() == IProcProgress::PollCancelled)
            {
                mesh->EndVertexMerging();
                mesh->Clear();
                return Fail("cancelled");
            }
        }
    }
    mesh->EndVertexMerging();
    return true;
}
