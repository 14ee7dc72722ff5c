/*
 * Writes one mesh or a list of meshes as a single OBJ text with positions, normals and triangles.
 * Save opens the file, writes the header, lets Write add the records and then commits. Write goes
 * over the meshes three times in the same order, since faces find their vertices and normals only
 * by position in the file. Text gathers in a buffer that is passed on in blocks of about 1 MiB.
 */
#include "appkernel/fileformatslib/3d/cobjwriter.h"

#include <charconv>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/catomicfilewriter.h"

namespace
{

void AppendFloat(std::string& out, double value)
{
    char buffer[512];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, error == std::errc() ? end : buffer);
}

// The keyword brings its own trailing blanks, so only the gaps between the numbers are added here.
void AppendTriple(std::string& out, const char* keyword, double x, double y, double z)
{
    out += keyword;
    AppendFloat(out, x);
    out += ' ';
    AppendFloat(out, y);
    out += ' ';
    AppendFloat(out, z);
    out += "\r\n";
}

void Flush(cAtomicFileWriter& file, std::string& text, bool always)
{
    if (always || text.size() >= (1u << 20))
    {
        file.Write(text);
        text.clear();
    }
}

} // namespace

bool cOBJWriter::Save(const wchar_t* path, IProcProgress* progress)
{
    cAtomicFileWriter file;
    if (!file.Open(path))
        return false;
    file.Write(std::string("# Writen by exporter version 1.0\r\n#\r\n"));
    const bool written = Write(file, progress);
    // Commit stands first so that it runs whatever Write returned.
    return file.Commit() && written;
}

bool cOBJWriter::Write(cAtomicFileWriter& file, IProcProgress* progress)
{
    IProcProgress& reporter = ProgressOrNull(progress);
    std::vector<cMesh*> meshes;
    // A set m_Mesh takes precedence and the list is then ignored; null entries of the list are
    // dropped here so the loops below need no check.
    if (m_Mesh)
        meshes.push_back(m_Mesh);
    else
        for (cMesh* mesh : m_Meshes)
            if (mesh)
                meshes.push_back(mesh);
    // For a single mesh the step count is left as the caller set it.
    if (!m_Mesh)
        reporter.SetStepCount(3);

    std::uint64_t vertexTotal = 0, triangleTotal = 0;
    for (cMesh* mesh : meshes)
    {
        vertexTotal += mesh->GetVertexCount();
        triangleTotal += mesh->GetTriangleCount();
    }
    std::string text;
    reporter.SetRange(0.0, double(vertexTotal));
    std::uint64_t running = 0;
    for (cMesh* mesh : meshes)
        for (unsigned i = 0; i < mesh->GetVertexCount(); ++i, ++running)
        {
            if (i % 10000 == 0)
                reporter.SetPosition(double(running));
            const tVertex<float>& v = *mesh->GetVertex(i);
            // Multiplying as double keeps a large coordinate times the scale from overflowing
            // float.
            AppendTriple(text, "v  ", double(v.x) * m_Scale, double(v.y) * m_Scale, double(v.z) * m_Scale);
            Flush(file, text, false);
        }
    text += "# " + std::to_string(vertexTotal) + " vertices\r\n\r\n";

    reporter.NextStep();
    reporter.SetRange(0.0, double(vertexTotal));
    running = 0;
    const unsigned normalStep = m_Mesh ? 10000 : 1000;
    for (cMesh* mesh : meshes)
        for (unsigned i = 0; i < mesh->GetVertexCount(); ++i, ++running)
        {
            if (i % normalStep == 0)
                reporter.SetPosition(double(running));
            const tVertex<float>& v = *mesh->GetVertex(i);
            // Normals are written unscaled, one per vertex and in the order of the positions,
            // which lets a corner use one number for both.
            AppendTriple(text, "vn  ", v.nx, v.ny, v.nz);
            Flush(file, text, false);
        }
    text += "# " + std::to_string(vertexTotal) + " normals\r\n\r\n";

    reporter.NextStep();
    reporter.SetRange(0.0, double(triangleTotal));
    std::uint64_t offset = 0;
    running = 0;
    for (cMesh* mesh : meshes)
    {
        for (unsigned i = 0; i < mesh->GetTriangleCount(); ++i, ++running)
        {
            if (i % 1000 == 0)
                reporter.SetPosition(double(running));
            const cMeshTriangle& t = *mesh->GetTriangle(i);
            text += "f ";
            for (const tVertex<float>* corner : t.corners)
            {
                // The offset is the vertex count of the meshes already written. After a first mesh
                // of 8 vertices, index 0 of the second gives 0 + 8 + 1 = 9, written "9//9"; the
                // empty middle field means no texture coordinate.
                const std::string number = std::to_string(offset + corner->index + 1);
                text += ' ' + number + "//" + number;
            }
            text += "\r\n";
            Flush(file, text, false);
        }
        // Raised only after the mesh's faces are done, as they still need the old value.
        offset += mesh->GetVertexCount();
    }
    text += "# " + std::to_string(triangleTotal) + " triangles\r\n\r\n";
    Flush(file, text, true);
    return true;
}
