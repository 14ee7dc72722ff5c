// STL export: binary and ASCII writers of one mesh, of several meshes, and over a triangle iterator.
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/interfaces/itriiterator.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/catomicfilewriter.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"

namespace
{

// Triangles between progress reports in the single-mesh writers. The test is i % 1500 == 0, so
// triangle 0 already reports and polls for a cancel, then 1500, 3000 and so on.
constexpr unsigned kReportEvery = 1500;
constexpr unsigned kMeshesReportEvery = 5000;
constexpr unsigned kIteratorReportEvery = 500;
// Records gathered before a write: 4096 of 50 bytes make a block of 204,800 bytes.
constexpr size_t kBlockFacets = 4096;

void PutFloats(unsigned char* out, const float* v, int n)
{
    std::memcpy(out, v, sizeof(float) * n); // little-endian, as this machine
}

// "STL_File", 72 zero bytes, the facet count.
void PutHeader(unsigned char* out, uint32_t count)
{
    // Clearing first leaves a zero byte right after the eight name bytes. The importer's format
    // test stops at the first zero, so it sees only "STL_File", finds no "solid" and takes the
    // file as binary.
    std::memset(out, 0, cSTLFile::HeaderSize);
    std::memcpy(out, "STL_File", 8);
    std::memcpy(out + 80, &count, 4);
}

// The unit normal of the facet as written (its corners, counter-clockwise); zero when degenerate.
void FacetNormal(const float corners[3][3], float normal[3])
{
    // The edges are taken in double, so the subtraction and the products add little rounding to
    // the float corners. Corners (0,0,0), (2,0,0), (0,3,0) give edges (2,0,0) and (0,3,0), cross
    // product (0,0,6), length 6 and normal (0,0,1).
    const double ux = double(corners[1][0]) - corners[0][0], uy = double(corners[1][1]) - corners[0][1],
                 uz = double(corners[1][2]) - corners[0][2];
    const double vx = double(corners[2][0]) - corners[0][0], vy = double(corners[2][1]) - corners[0][1],
                 vz = double(corners[2][2]) - corners[0][2];
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Written as !(length > 0) so that NaN is caught along with zero. Dividing by such a length
    // would put NaN into the record.
    if (!(length > 0) || !std::isfinite(length))
    {
        normal[0] = normal[1] = normal[2] = 0.0f;
        return;
    }
    normal[0] = static_cast<float>(nx / length);
    normal[1] = static_cast<float>(ny / length);
    normal[2] = static_cast<float>(nz / length);
}

// Multiplies in double and rounds to float once per coordinate. Callers that derive a normal do so
// from these rounded corners, so it matches the geometry in the file.
void ScaledCorners(const cMeshTriangle& triangle, double scale, float corners[3][3])
{
    for (int k = 0; k < 3; ++k)
    {
        const tVertex<float>* v = triangle.corners[k];
        corners[k][0] = static_cast<float>(v->x * scale);
        corners[k][1] = static_cast<float>(v->y * scale);
        corners[k][2] = static_cast<float>(v->z * scale);
    }
}

// "%.3f" in the C locale.
void AppendFixed3(std::string& out, double v)
{
    // The longest finite double has 309 digits before the point; with sign, point and three
    // decimals that makes 314 characters, so the conversion cannot run out of room.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 3);
    out.append(text, result.ptr);
}

void AppendTriple(std::string& out, const char* prefix, const float v[3])
{
    out += prefix;
    for (int i = 0; i < 3; ++i)
    {
        if (i)
            out += ' ';
        AppendFixed3(out, v[i]);
    }
    out += "\r\n";
}

// Facet records gathered in blocks so that a large mesh costs few writes.
class cFacetBlockWriter
{
public:
    // The file is held by reference and must outlive the writer. Nothing is flushed on
    // destruction: the caller has to call Flush before Commit, or the last partly filled block is
    // missing. With 5000 facets, the 4097th Next writes 4096 records and the final Flush the other
    // 904.
    explicit cFacetBlockWriter(cAtomicFileWriter& file) : m_File(file), m_Block(kBlockFacets * cSTLFile::FacetSize) {}
    // Hands out the next 50-byte slot, valid until the following Next or Flush. The caller must
    // fill all of it, because a reused block still holds the bytes of earlier records. A full
    // block is written on the next request rather than at once, since the slot just handed out has
    // yet to be filled.
    unsigned char* Next()
    {
        if (m_Used == kBlockFacets)
            Flush();
        return m_Block.data() + m_Used++ * cSTLFile::FacetSize;
    }
    bool Flush()
    {
        const bool ok = m_File.Write(m_Block.data(), m_Used * cSTLFile::FacetSize);
        m_Used = 0;
        return ok;
    }

private:
    cAtomicFileWriter& m_File;
    std::vector<unsigned char> m_Block;
    size_t m_Used = 0;
};

// Reports the position; true when the user cancels.
bool ReportCancelled(IProcProgress& reporter, double position)
{
    reporter.SetPosition(position);
    return reporter.Poll() == IProcProgress::PollCancelled;
}

// Has to apply the same hidden test as the loop that writes the records. The header goes out
// before them, and the importer refuses a file whose count differs from the number of records it
// holds.
uint32_t CountWritten(cMesh* mesh, bool skipHidden)
{
    const unsigned n = mesh->GetTriangleCount();
    if (!skipHidden)
        return n;
    uint32_t count = 0;
    for (unsigned i = 0; i < n; ++i)
        if (!mesh->GetTriangle(i)->IsHidden())
            ++count;
    return count;
}

} // namespace

void cSTLFile::PutFacet(unsigned char* out, const cMeshTriangle& triangle) const
{
    float corners[3][3];
    ScaledCorners(triangle, m_Scale, corners);
    float normal[3];
    FacetNormal(corners, normal);
    PutFloats(out, normal, 3);
    // The nine corner floats lie contiguously and fill bytes 12 to 47, after the 12 bytes of the
    // normal. Bytes 48 and 49 are the attribute word, which this class's readers skip.
    PutFloats(out + 12, &corners[0][0], 9);
    out[48] = 0x20;
    out[49] = 0x20;
}

bool cSTLFile::ExportSTLFile(cMesh* mesh, const wchar_t* path, bool binary, IProcProgress* progress)
{
    m_Error.clear();
    if (!mesh)
        return Fail("no mesh to write");
    return binary ? WriteBinarySTL(mesh, path, &ProgressOrNull(progress))
                  : WriteASCIISTL(mesh, path, &ProgressOrNull(progress));
}

bool cSTLFile::WriteBinarySTL(cMesh* mesh, const wchar_t* path, IProcProgress* progress)
{
    m_Error.clear();
    if (!mesh)
        return Fail("no mesh to write");
    IProcProgress& reporter = ProgressOrNull(progress);
    const unsigned n = mesh->GetTriangleCount();
    reporter.SetRange(0, n);
    cAtomicFileWriter file;
    if (!file.Open(path))
        return Fail(file.Failure());
    unsigned char header[HeaderSize];
    PutHeader(header, CountWritten(mesh, m_SkipHidden));
    file.Write(header, sizeof header);
    cFacetBlockWriter block(file);
    for (unsigned i = 0; i < n; ++i)
    {
        const cMeshTriangle& triangle = *mesh->GetTriangle(i);
        if (m_SkipHidden && triangle.IsHidden())
            continue;
        PutFacet(block.Next(), triangle);
        // Returning without Commit abandons the output, so a cancel does not replace the target.
        if (i % kReportEvery == 0 && ReportCancelled(reporter, i))
            return Fail("cancelled");
    }
    // The last block must reach the file before the commit; if that write fails, Commit is not
    // called.
    if (!block.Flush() || !file.Commit())
        return Fail(file.Failure());
    return true;
}

bool cSTLFile::WriteASCIISTL(cMesh* mesh, const wchar_t* path, IProcProgress* progress)
{
    m_Error.clear();
    if (!mesh)
        return Fail("no mesh to write");
    IProcProgress& reporter = ProgressOrNull(progress);
    const unsigned n = mesh->GetTriangleCount();
    reporter.SetRange(0, n);
    cAtomicFileWriter file;
    if (!file.Open(path))
        return Fail(file.Failure());
    std::string text = "solid unnamed\r\n";
    for (unsigned i = 0; i < n; ++i)
    {
        const cMeshTriangle& triangle = *mesh->GetTriangle(i);
        if (m_SkipHidden && triangle.IsHidden())
            continue;
        float corners[3][3];
        ScaledCorners(triangle, m_Scale, corners);
        float normal[3];
        FacetNormal(corners, normal);
        AppendTriple(text, "\tfacet normal ", normal);
        text += "\t\touter loop\r\n";
        for (const auto& corner : corners)
            AppendTriple(text, "\t\t\tvertex ", corner);
        text += "\t\tendloop\r\n\tendfacet\r\n";
        // Text goes out in pieces of about 1 MiB, checked between facets, which bounds memory
        // whatever the size of the mesh.
        if (text.size() > (1u << 20))
        {
            file.Write(text);
            text.clear();
        }
        if (i % kReportEvery == 0 && ReportCancelled(reporter, i))
            return Fail("cancelled");
    }
    text += "endsolid unnamed";
    if (!file.Write(text) || !file.Commit())
        return Fail(file.Failure());
    return true;
}

// Hidden triangles follow the skipHidden argument, not the object's own setting, while the
// object's scale still applies through PutFacet. Null meshes are passed over both in the count and
// in the writing, which keeps the two in step.
bool cSTLFile::WriteBinarySTLMeshes(const std::vector<cMesh*>& meshes, const wchar_t* path, bool skipHidden,
                                    IProcProgress* progress)
{
    m_Error.clear();
    IProcProgress& reporter = ProgressOrNull(progress);
    cAtomicFileWriter file;
    if (!file.Open(path))
        return Fail(file.Failure());
    // Summed in 64 bits because the meshes together can exceed the header's 32-bit count even when
    // each one fits.
    uint64_t total = 0;
    for (cMesh* mesh : meshes)
        if (mesh)
            total += CountWritten(mesh, skipHidden);
    if (total > 0xFFFFFFFFull)
        return Fail("too many triangles for one STL file");
    unsigned char header[HeaderSize];
    PutHeader(header, static_cast<uint32_t>(total));
    file.Write(header, sizeof header);
    reporter.SetRange(0, static_cast<double>(total));
    cFacetBlockWriter block(file);
    for (cMesh* mesh : meshes)
    {
        if (!mesh)
            continue;
        const unsigned n = mesh->GetTriangleCount();
        for (unsigned i = 0; i < n; ++i)
        {
            const cMeshTriangle& triangle = *mesh->GetTriangle(i);
            if (skipHidden && triangle.IsHidden())
                continue;
            PutFacet(block.Next(), triangle);
            if (i % kMeshesReportEvery == 0 && ReportCancelled(reporter, i))
                return Fail("cancelled");
        }
    }
    if (!block.Flush() || !file.Commit())
        return Fail(file.Failure());
    return true;
}

// Walks the iterator twice, first to count for the header and then to write, so both passes must
// yield the same triangles. Neither the scale nor the hidden setting of the object is consulted.
bool cSTLFile::WriteBinarySTLFromIterator(cMesh* mesh, const wchar_t* path, IProcProgress* progress)
{
    m_Error.clear();
    if (!mesh)
        return Fail("no mesh to write");
    IProcProgress& reporter = ProgressOrNull(progress);
    ITriIterator* raw = nullptr;
    mesh->CreateTriIterator(raw);
    // The iterator is owned here and deleted on every return path.
    const std::unique_ptr<ITriIterator> iterator(raw);
    if (!iterator)
        return Fail("no triangle iterator");
    uint32_t count = 0;
    for (iterator->Reset(); !iterator->IsDone(); iterator->Next())
        ++count;
    // Tested before the file is opened, so an empty mesh creates no output.
    if (count == 0)
        return Fail("holds no triangles");
    cAtomicFileWriter file;
    if (!file.Open(path))
        return Fail(file.Failure());
    reporter.SetRange(0, count);
    unsigned char header[HeaderSize];
    PutHeader(header, count);
    file.Write(header, sizeof header);
    cFacetBlockWriter block(file);
    uint32_t i = 0;
    for (iterator->Reset(); !iterator->IsDone(); iterator->Next(), ++i)
    {
        const cMeshTriangle& triangle = *iterator->GetCurrent();
        unsigned char* out = block.Next();
        float corners[3][3];
        ScaledCorners(triangle, 1.0, corners);
        // Uses the normal stored in the triangle instead of deriving one from the corners as
        // PutFacet does, so it is only as current as the mesh's own normals.
        const float normal[3] = {triangle.normal.x, triangle.normal.y, triangle.normal.z};
        PutFloats(out, normal, 3);
        PutFloats(out + 12, &corners[0][0], 9);
        out[48] = 0x20;
        out[49] = 0x20;
        // Reports i + 1, the number of records placed so far: 1, 501, 1001 and so on.
        if (i % kIteratorReportEvery == 0 && ReportCancelled(reporter, i + 1))
            return Fail("cancelled");
    }
    if (!block.Flush() || !file.Commit())
        return Fail(file.Failure());
    return true;
}
