// Cage templates: the binary ".ZDT" kind (a signature, then the cage stream) and Wavefront OBJ
// cages, whose quads are read as they stand and whose triangles are repaired into the quads
// round them: a triangle at a pinched corner by splitting the corner, a notch (a triangle with one
// open side) by welding the two ends of that side.

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "appkernel/core/system/cbinfile.h"
#include "appkernel/fileformatslib/3d/ctextlinereader.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/textwords.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
// {28B316B5-E12B-4448-B107-74B371E28537} in its in-memory layout.
constexpr unsigned char TemplateSignature[16] = {0xB5, 0x16, 0xB3, 0x28, 0x2B, 0xE1, 0x48, 0x44,
                                                 0xB1, 0x07, 0x74, 0xB3, 0x71, 0xE2, 0x85, 0x37};
constexpr std::uint32_t MarkPaired = 1;

enum class eTemplateKind
{
    None,
    Binary,
    Obj
};

eTemplateKind KindOf(const std::wstring& path)
{
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || path.size() - dot != 4)
        return eTemplateKind::None;
    std::wstring extension = path.substr(dot);
    for (wchar_t& c : extension)
        if (c >= L'a' && c <= L'z')
            c = wchar_t(c - L'a' + L'A');
    if (extension == L".ZDT")
        return eTemplateKind::Binary;
    if (extension == L".OBJ")
        return eTemplateKind::Obj;
    return eTemplateKind::None;
}

// A pending triangle of the OBJ file: entries of the vertex table, already in cage order.
struct stPendingTriangle
{
    std::uint32_t corner[3];
    bool pending = true;
};

// The edge from a to b (in that direction), or null.
cSubDEdge* DirectedEdge(cSubDVertex* a, cSubDVertex* b)
{
    cSubDEdge* e = a->FindEdgeTo(b);
    return e && e->m_vertex[0] == a ? e : nullptr;
}

// The triangle's corners now, null when one of them has been deleted.
bool Resolve(const ST_CSubDSurface& s, const stPendingTriangle& t, cSubDVertex* c[3])
{
    for (int i = 0; i < 3; ++i)
        c[i] = s.GetNewVertex(t.corner[i]);
    return c[0] && c[1] && c[2];
}

// The sides of the triangle without a neighbouring face's edge along them (an edge running the
// other way with a free second slot); first receives the first such side.
int CountMissingSides(cSubDVertex* const c[3], int& first)
{
    int missing = 0;
    first = -1;
    for (int i = 0; i < 3; ++i)
    {
        const cSubDEdge* e = DirectedEdge(c[(i + 1) % 3], c[i]);
        if (!e || !e->m_face[0] || e->m_face[1])
        {
            if (first < 0)
                first = i;
            ++missing;
        }
    }
    return missing;
}
} // namespace

bool ST_CSubDSurface::LoadCageTemplate(const std::wstring& path)
{
    const eTemplateKind kind = KindOf(path);
    if (kind == eTemplateKind::None)
        return false;
    if (kind == eTemplateKind::Binary)
    {
        cBINFile file;
        file.m_pFile = OpenFile(path.c_str(), "rb");
        unsigned char signature[sizeof TemplateSignature];
        if (!file.m_pFile || !file.Read(signature, sizeof signature, nullptr) ||
            std::memcmp(signature, TemplateSignature, sizeof signature) != 0)
            return false;
        // The stream reader refuses version words outside 0 to 3 and rebuilds the mirrored half
        // of a symmetric cage; a cage without a face is no template.
        return Read(file, false) && GetFaces().GetCount() > 0;
    }

    std::FILE* file = OpenFile(path.c_str(), "rb");
    if (!file)
        return false;
    Reset();
    RemoveSymmetry(false);
    BeginNewVertices();
    std::vector<stPendingTriangle> triangles;
    bool complete = true;
    {
        cTextLineReader reader(file);
        std::string_view line;
        while (complete && reader.ReadLine(line))
        {
            line = line.substr(0, line.find('#'));
            const std::string_view keyword = NextTextWord(line);
            if (keyword.size() != 1)
                continue;
            const char letter = keyword[0];
            if (letter == 'v' || letter == 'V')
            {
                float xyz[3];
                for (float& value : xyz)
                    complete = complete && ScanTextNumber(line, value) && std::isfinite(value);
                if (complete)
                    AddVertex(tVertex<float>(xyz[0], xyz[1], xyz[2]), false, 0.0001f);
            }
            else if (letter == 'f' || letter == 'F')
            {
                std::int64_t corner[5];
                int count = 0;
                bool valid = true;
                for (std::string_view token = NextTextWord(line); !token.empty() && count < 5;
                     token = NextTextWord(line))
                {
                    corner[count] = ObjCornerIndex(token, GetNewVertexCount());
                    valid = valid && corner[count] >= 0;
                    for (int j = 0; j < count; ++j)
                        valid = valid && corner[j] != corner[count];
                    ++count;
                }
                // A corner that names no vertex, or a repeated corner, makes no face: the line is
                // skipped like any other malformed face line.
                if (!valid)
                    continue;
                const auto at = [this, &corner](int i) { return GetNewVertex(std::uint32_t(corner[i])); };
                if (count == 4)
                    AddFace(at(0), at(3), at(2), at(1));
                else if (count == 3)
                    triangles.push_back(
                        {{std::uint32_t(corner[0]), std::uint32_t(corner[2]), std::uint32_t(corner[1])}});
            }
        }
    }
    std::fclose(file);
    if (!complete)
    {
        EndNewVertices();
        return false;
    }

    // The vertex table stays until the end: a vertex the repairs delete leaves a null entry, so no
    // pending triangle reaches a recycled node.
    cSubDVertex* c[3];
    for (stPendingTriangle& t : triangles)
    {
        int firstMissing = 0;
        if (!t.pending || !Resolve(*this, t, c) || CountMissingSides(c, firstMissing) != 0)
            continue;
        int pinched = -1;
        int failing = 0;
        for (int k = 0; k < 3; ++k)
            if (c[k]->IsNonManifold())
            {
                pinched = k;
                ++failing;
            }
        if (failing != 1)
            continue;
        cSubDVertex* tip = c[pinched];
        cSubDEdge* edgeA = DirectedEdge(c[(pinched + 1) % 3], tip);
        cSubDEdge* edgeB = DirectedEdge(tip, c[(pinched + 2) % 3]);
        if (!edgeA || !edgeB || !SplitVertex(tip, edgeA, edgeB, 1.0 / 3.0))
            continue;
        const std::uint32_t tipEntry = t.corner[pinched];
        for (stPendingTriangle& other : triangles)
            for (const std::uint32_t entry : other.corner)
                if (entry == tipEntry)
                    other.pending = false;
    }

    RemoveNonManifoldVertices();
    for (cSubDVertex& v : m_vertices)
        v.ClearMark(MarkPaired);

    std::vector<std::uint32_t> pairs;
    for (const stPendingTriangle& t : triangles)
    {
        int j = 0;
        if (!t.pending || !Resolve(*this, t, c) || CountMissingSides(c, j) != 1)
            continue;
        cSubDVertex* a = c[j];
        cSubDVertex* b = c[(j + 1) % 3];
        if (a->HasMark(MarkPaired) || b->HasMark(MarkPaired))
            continue;
        a->SetMark(MarkPaired);
        b->SetMark(MarkPaired);
        pairs.push_back(t.corner[j]);
        pairs.push_back(t.corner[(j + 1) % 3]);
    }
    for (std::size_t p = 0; p < pairs.size(); p += 2)
    {
        GetNewVertex(pairs[p])->m_id = std::uint32_t(p / 2);
        GetNewVertex(pairs[p + 1])->m_id = std::uint32_t(p / 2);
    }
    // A pair of corners of one face would collapse that face.
    for (const cSubDFace& f : m_faces)
    {
        const std::array<cSubDVertex*, 4> corners = f.GetCorners();
        for (int i = 0; i < 4; ++i)
            for (int k = i + 1; k < 4; ++k)
                if (corners[i]->HasMark(MarkPaired) && corners[k]->HasMark(MarkPaired) &&
                    corners[i]->m_id == corners[k]->m_id)
                {
                    corners[i]->ClearMark(MarkPaired);
                    corners[k]->ClearMark(MarkPaired);
                }
    }
    for (std::size_t p = 0; p < pairs.size(); p += 2)
    {
        cSubDVertex* keep = GetNewVertex(pairs[p]);
        cSubDVertex* remove = GetNewVertex(pairs[p + 1]);
        if (keep && remove && keep->HasMark(MarkPaired) && remove->HasMark(MarkPaired))
            WeldVertices(keep, remove, 2);
    }
    EndNewVertices();
    for (cSubDVertex& v : m_vertices)
        v.ClearMark(MarkPaired);
    RemoveOrphans();
    // Without a usable quad the file holds no template (only triangles, no faces, faces naming
    // missing vertices).
    return GetFaces().GetCount() > 0;
}

bool ST_CSubDSurface::SaveCageTemplate(const std::wstring& path)
{
    cBINFile file;
    file.m_pFile = OpenFile(path.c_str(), "wb");
    return file.m_pFile && file.Write(TemplateSignature, sizeof TemplateSignature, nullptr) && Write(file) &&
           file.Close();
}
