/*
 * Checks the whole quad mesh before it opens anything, then writes it as text through an atomic
 * writer. Records gather in one string that is passed on in pieces, and the result of the final
 * Commit is the result of the export.
 */
#include "appkernel/fileformatslib/3d/objquadexport.h"

#include <charconv>
#include <string>

#include "appkernel/fileformatslib/3d/catomicfilewriter.h"

namespace
{

void AppendFixed(std::string& out, double value)
{
    // The longest finite value takes a sign, 309 digits, a point and 12 decimals, 323 characters
    // in all, so it fits.
    char buffer[512];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 12);
    if (error == std::errc())
        out.append(buffer, end);
    else
        out += "nan";
}

void AppendRecord(std::string& out, const char* keyword, const std::array<double, 3>& v, int count)
{
    out += keyword;
    for (int i = 0; i < count; ++i)
    {
        out += ' ';
        AppendFixed(out, v[i]);
    }
    out += '\n';
}

} // namespace

bool WriteOBJ(const stQuadMesh& mesh, const wchar_t* path)
{
    const std::size_t n = mesh.positions.size();
    const bool textured = !mesh.texCoords.empty(), withNormals = !mesh.normals.empty();
    if ((textured && mesh.texCoords.size() != n) || (withNormals && mesh.normals.size() != n))
        return false;
    for (const auto& quad : mesh.quads)
        for (std::uint32_t index : quad)
            if (index >= n)
                return false;

    cAtomicFileWriter writer;
    if (!writer.Open(path))
        return false;
    std::string text;
    // Passes the text on once it exceeds 1048576 bytes, so memory does not grow with the mesh; the
    // last call forces out the remainder.
    const auto flush = [&](bool always) {
        if (always || text.size() > (1u << 20))
        {
            writer.Write(text);
            text.clear();
        }
    };
    for (const auto& p : mesh.positions)
    {
        AppendRecord(text, "v", p, 3);
        flush(false);
    }
    for (const auto& t : mesh.texCoords)
    {
        AppendRecord(text, "vt", t, 2);
        flush(false);
    }
    for (const auto& normal : mesh.normals)
    {
        AppendRecord(text, "vn", normal, 3);
        flush(false);
    }
    text += '\n';
    for (const auto& quad : mesh.quads)
    {
        text += 'f';
        for (std::uint32_t index : quad)
        {
            // OBJ counts from 1, and the sum is widened so that it cannot wrap to 0. Index 4 is
            // written as 5, 5/5, 5//5 or 5/5/5, depending on which optional arrays are present.
            const std::string number = std::to_string(std::uint64_t(index) + 1);
            text += ' ';
            text += number;
            if (textured)
                text += '/' + number;
            if (withNormals)
                text += (textured ? "/" : "//") + number;
        }
        text += '\n';
        flush(false);
    }
    flush(true);
    return writer.Commit();
}
