#include "autofreeform/exchange/remesherexchangefiles.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/processorcount.h"
#include "appkernel/fileformatslib/3d/ctextlinereader.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/textwords.h"
#include "autofreeform/exchange/cblockwriter.h"
#include "autofreeform/exchange/cresultcagebuilder.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
constexpr int NameAttempts = 1000;

bool CanCreate(const std::wstring& path)
{
    std::FILE* file = OpenFile(path.c_str(), "wb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

bool HasDeletedCorner(const cMeshTriangle& t)
{
    for (const tVertex<float>* corner : t.corners)
        if (corner->flags & tVertex<float>::FlagInvalid)
            return true;
    return false;
}

bool InRegion(const cMeshTriangle* t, bool selectedOnly)
{
    return t && (selectedOnly ? t->IsSelected() : !t->IsHidden()) && !HasDeletedCorner(*t);
}

bool IsExported(const tVertex<float>& v)
{
    return (v.flags & (tVertex<float>::FlagInvalid | tVertex<float>::FlagMark)) == tVertex<float>::FlagMark;
}

void PutHeaderLine(cBlockWriter& out, const char* text, long long count = -1)
{
    char line[300];
    const int n = count < 0 ? std::snprintf(line, sizeof line, "%s\n", text)
                            : std::snprintf(line, sizeof line, "%s %lld\n", text, count);
    out.PutBytes(line, std::size_t(n));
}
} // namespace

bool WriteRemesherInputPly(const std::wstring& folder, std::wstring& path, cMesh& mesh, bool selectedOnly, float scale,
                           bool& openBoundary)
{
    openBoundary = false;
    path.clear();
    for (int n = 0; n < NameAttempts && path.empty(); ++n)
    {
        const std::wstring candidate = folder + L"hvn_im_input_" + std::to_wstring(n) + L".ply";
        if (CanCreate(candidate))
            path = candidate;
    }
    if (path.empty())
        return false;

    mesh.ClearAllVertexMarks();
    const unsigned triangleCount = mesh.GetTriangleCount();
    long long exportedTriangles = 0;
    for (unsigned i = 0; i < triangleCount; ++i)
    {
        cMeshTriangle& t = *mesh.GetTriangle(i);
        if (!InRegion(&t, selectedOnly))
            continue;
        ++exportedTriangles;
        for (int k = 0; k < 3; ++k)
        {
            t.corners[k]->flags |= tVertex<float>::FlagMark;
            if (!InRegion(t.neighbours[k], selectedOnly))
                openBoundary = true;
        }
    }
    std::uint32_t exportedVertices = 0;
    const unsigned vertexCount = mesh.GetVertexCount();
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        tVertex<float>& v = *mesh.GetVertex(i);
        if (IsExported(v))
            v.index = exportedVertices++;
    }

    cBlockWriter out(path);
    if (!out.IsOpen())
    {
        mesh.IndexVertices();
        return false;
    }
    PutHeaderLine(out, "ply");
    PutHeaderLine(out, "format binary_little_endian 1.0");
    PutHeaderLine(out, "comment File exported by Halvenor");
    PutHeaderLine(out, "element vertex", exportedVertices);
    PutHeaderLine(out, "property float x");
    PutHeaderLine(out, "property float y");
    PutHeaderLine(out, "property float z");
    PutHeaderLine(out, "element face", exportedTriangles);
    PutHeaderLine(out, "property list uchar int vertex_indices");
    PutHeaderLine(out, "end_header");
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        if (!IsExported(v))
            continue;
        out.PutF32(float(double(v.x) * scale));
        out.PutF32(float(double(v.y) * scale));
        out.PutF32(float(double(v.z) * scale));
    }
    for (unsigned i = 0; i < triangleCount; ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (!InRegion(&t, selectedOnly))
            continue;
        out.PutU8(3);
        for (const tVertex<float>* corner : t.corners)
            out.PutI32(std::int32_t(corner->index));
    }
    // The index words are the mesh's own (renderers and wireframes read them): the export
    // numbers must not outlive the file.
    mesh.IndexVertices();
    return out.Close();
}

bool ReadRemesherResultObj(const std::wstring& path, ST_CSubDSurface& cage, float scale)
{
    std::FILE* file = OpenFile(path.c_str(), "rb");
    if (!file)
        return false;
    bool complete = true;
    {
        cResultCageBuilder builder(cage, 1.0 / double(scale));
        cTextLineReader reader(file);
        std::string_view line;
        while (complete && reader.ReadLine(line))
        {
            line = line.substr(0, line.find('#'));
            const std::string_view keyword = NextTextWord(line);
            if (keyword.size() != 1)
                continue;
            if (keyword[0] == 'v' || keyword[0] == 'V')
            {
                float xyz[3];
                for (float& value : xyz)
                    complete = complete && ScanTextNumber(line, value) && std::isfinite(value);
                if (complete)
                    builder.AddVertex(xyz[0], xyz[1], xyz[2]);
            }
            else if (keyword[0] == 'f' || keyword[0] == 'F')
            {
                std::int64_t corner[4];
                int count = 0;
                for (std::string_view token = NextTextWord(line); !token.empty() && count <= 4;
                     token = NextTextWord(line))
                {
                    if (count < 4)
                        corner[count] = ObjCornerIndex(token, builder.GetVertexCount());
                    ++count;
                }
                if (count == 4)
                    builder.AddQuad(corner[0], corner[1], corner[2], corner[3]);
            }
        }
    }
    std::fclose(file);
    if (!complete || cage.GetFaces().GetCount() == 0)
        return false;
    // The repair can take every face of a result made of pinched fans only.
    cage.RemoveNonManifoldVertices();
    cage.Update(ProcessorCount, false, true, false);
    return cage.GetFaces().GetCount() != 0;
}

void MakeUniqueResultName(const std::wstring& folder, std::wstring& name, const std::wstring& extension)
{
    if (CanCreate(folder + name))
        return;
    for (int n = 0; n < NameAttempts; ++n)
    {
        name = L"hvn_im_result_" + std::to_wstring(n) + L"." + extension;
        if (CanCreate(folder + name))
            return;
    }
}
