// The Edit Model page's cage edits in any order on a small cage, both chosen by the bytes. The
// first byte picks the cage: a grid of quads (mirrored at its side x = 0 or not), a cube, or
// vertices on a coarse lattice (so that points coincide often) joined by faces naming them. Then
// each step is an edit byte and its arguments: move a vertex (onto another one, onto the lattice
// or to NaN), refine, extrude edges or faces, inset, weld, insert a loop, split a ring, bridge or
// zip, delete. Every edit is followed by the page's rebuild, and after each the cage must be
// sound; nothing may crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "fuzz/fuzzcheck.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/subd/cagechecker.h"

namespace
{
constexpr std::uint32_t Selected = ST_ISubDElement::StateSelected;
// A refinement quadruples the faces: past this the edits slow the fuzzer down for nothing.
constexpr std::uint32_t MaxFaces = 400;
constexpr std::size_t MaxSteps = 24;

class cByteReader
{
public:
    cByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_at >= m_size; }
    std::uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// A lattice coordinate: quarters from -4 to 4, so that points meet.
float LatticeCoordinate(std::uint8_t b) { return static_cast<float>(b % 33) * 0.25f - 4.0f; }

template <typename T>
T* Pick(tDoubleLinkList<T>& list, std::uint8_t b)
{
    const std::uint32_t count = list.GetCount();
    if (count == 0)
        return nullptr;
    std::uint32_t i = b % count;
    for (T& element : list)
        if (i-- == 0)
            return &element;
    return nullptr;
}

void BuildGrid(ZD_SubDSurface& s, int nx, int ny)
{
    std::vector<cSubDVertex*> v;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            v.push_back(s.AddVertex(tVertex<float>(float(i), float(j), 0.0f), false, 0.0f));
    const int w = nx + 1;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            s.AddFace(v[j * w + i], v[j * w + i + 1], v[(j + 1) * w + i + 1], v[(j + 1) * w + i]);
}

// The grid's side at x = 0 on the symmetry plane, and the mirrored half made.
void MirrorAtX0(ZD_SubDSurface& s)
{
    cPlane plane;
    plane.Set(tVector3d(0.0, 0.0, 0.0), tVector3d(1.0, 0.0, 0.0), tVector3d(0.0, 1.0, 0.0), 1.0, 1.0);
    s.SetSymmetryPlane(plane);
    for (cSubDVertex& v : s.GetVertices())
        if (v.m_point.x == 0.0f)
            v.SetOnSymmetryPlane();
    s.RebuildMirroredHalf();
}

void BuildCube(ZD_SubDSurface& s)
{
    std::vector<cSubDVertex*> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(
            s.AddVertex(tVertex<float>(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f), false, 0.0f));
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads)
        s.AddFace(v[q[0]], v[q[1]], v[q[2]], v[q[3]]);
}

// Up to 16 lattice vertices and 16 faces over them, each corner an index into the vertices.
void BuildFromBytes(ZD_SubDSurface& s, cByteReader& in)
{
    std::vector<cSubDVertex*> v;
    const int vertexCount = 4 + in.Next() % 13;
    for (int i = 0; i < vertexCount; ++i)
    {
        const float x = LatticeCoordinate(in.Next()), y = LatticeCoordinate(in.Next()),
                    z = LatticeCoordinate(in.Next());
        v.push_back(s.AddVertex(tVertex<float>(x, y, z), false, 0.0f));
    }
    const int faceCount = 1 + in.Next() % 16;
    for (int f = 0; f < faceCount; ++f)
    {
        cSubDVertex* c[4];
        for (cSubDVertex*& corner : c)
            corner = v[in.Next() % vertexCount];
        s.AddFace(c[0], c[1], c[2], c[3]);
    }
}

void Check(const ST_CSubDSurface& s, const char* after)
{
    stCageCheckOptions options;
    options.orphansAreErrors = false;
    if (!CheckCage(s, options).empty())
    {
        std::fprintf(stderr, "after %s:\n%s", after, CheckCage(s, options).c_str());
        FuzzCheck(false, "every edit leaves a sound cage");
    }
}

void SelectOnly(ZD_SubDSurface& s, ST_ISubDElement* element)
{
    s.ClearSelection();
    if (element)
        element->SetState(Selected);
}

// One edit chosen by the next byte; its name, for the report.
const char* Edit(ZD_SubDSurface& s, cByteReader& in)
{
    const std::uint8_t op = in.Next() % 13;
    const std::uint8_t a = in.Next(), b = in.Next();
    switch (op)
    {
    case 0: {
        cSubDVertex* v = Pick(s.GetVertices(), a);
        cSubDVertex* to = Pick(s.GetVertices(), b);
        if (!v || !to)
            return "move (nothing)";
        if (b % 4 == 0)
            v->m_point.SetPosition(tVector3f(LatticeCoordinate(a), LatticeCoordinate(b), LatticeCoordinate(in.Next())));
        else if (b % 4 == 1)
            v->m_point.x = std::numeric_limits<float>::quiet_NaN();
        else
            v->m_point.SetPosition(to->m_point.GetPosition());
        v->ClearLimitCache();
        s.Invalidate();
        return "move";
    }
    case 1: {
        if (s.GetFaces().GetCount() > MaxFaces)
            return "refine (too large)";
        SelectOnly(s, a % 2 ? static_cast<ST_ISubDElement*>(Pick(s.GetFaces(), b)) : nullptr);
        const float tolerance = a % 4 < 2 ? 1e-7f : 0.01f;
        s.IncreaseResolution((a / 4) % 3, tolerance, true);
        return "refine";
    }
    case 2: {
        std::vector<cSubDEdge*> edges, result;
        for (cSubDEdge& e : s.GetEdges())
            if (e.IsBoundary() && (a == 0 || (edges.size() + b) % (a % 5 + 1) == 0))
                edges.push_back(&e);
        s.ClearSelection();
        s.ExtrudeEdges(edges, result, b % 2 == 0, b % 4 == 1);
        return "extrude edges";
    }
    case 3: {
        std::vector<cSubDFace*> faces, top;
        if (cSubDFace* f = Pick(s.GetFaces(), a))
            faces.push_back(f);
        if (cSubDFace* f = b % 2 ? Pick(s.GetFaces(), b) : nullptr; f && f != faces.front())
            faces.push_back(f);
        s.ClearSelection();
        for (cSubDFace* f : faces)
            f->SetState(Selected);
        if (!faces.empty())
            s.ExtrudeFaces(faces, top);
        return "extrude faces";
    }
    case 4: {
        SelectOnly(s, Pick(s.GetFaces(), a));
        std::vector<cSubDFace*> made;
        s.InsetFaces(made);
        return "inset";
    }
    case 5: {
        cSubDVertex* keep = Pick(s.GetVertices(), a);
        cSubDVertex* remove = Pick(s.GetVertices(), b);
        if (keep && remove)
            s.WeldVertices(keep, remove, in.Next() % 3);
        return "weld";
    }
    case 6: {
        std::vector<cSubDEdge*> loop;
        if (cSubDEdge* e = Pick(s.GetEdges(), a))
            s.InsertLoopBesideEdge(e, b % 2, loop);
        return "insert loop beside edge";
    }
    case 7: {
        std::vector<cSubDEdge*> loop;
        if (cSubDEdge* e = Pick(s.GetEdges(), a))
            s.SplitEdgeRing(e, loop, 0, true);
        return "split edge ring";
    }
    case 8: {
        cSubDEdge* e = Pick(s.GetEdges(), a);
        cSubDEdge* f = Pick(s.GetEdges(), b);
        if (e && f && s.CanBridgeEdges(e, f))
            s.BridgeEdges(e, f);
        return "bridge";
    }
    case 9: {
        cSubDEdge* e = Pick(s.GetEdges(), a);
        cSubDEdge* f = Pick(s.GetEdges(), b);
        if (e && f)
            s.ZipEdges(e, f);
        return "zip";
    }
    case 10: {
        ST_ISubDElement* element = b % 3 == 0   ? static_cast<ST_ISubDElement*>(Pick(s.GetFaces(), a))
                                   : b % 3 == 1 ? static_cast<ST_ISubDElement*>(Pick(s.GetEdges(), a))
                                                : static_cast<ST_ISubDElement*>(Pick(s.GetVertices(), a));
        SelectOnly(s, element);
        s.DeleteSelection();
        return "delete";
    }
    case 11: {
        cSubDVertex* v = Pick(s.GetVertices(), a);
        if (v)
            s.AddCornerFace(v);
        return "corner face";
    }
    default:
        s.ReverseOrientation();
        return "reverse";
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cByteReader in(data, size);
    ZD_SubDSurface s;
    const std::uint8_t kind = in.Next();
    if (kind % 3 == 0)
    {
        BuildGrid(s, 1 + (kind / 3) % 3, 1 + (kind / 9) % 3);
        if ((kind / 27) % 2 == 1)
            MirrorAtX0(s);
    }
    else if (kind % 3 == 1)
        BuildCube(s);
    else
        BuildFromBytes(s, in);
    s.RemoveOrphans();
    s.SetMeshQuality(1);
    Check(s, "the build");
    for (std::size_t step = 0; step < MaxSteps && !in.AtEnd(); ++step)
    {
        const char* edit = Edit(s, in);
        Check(s, edit);
        // As the page does: with or without the orphan sweep, then the patch layout.
        s.Update(1, true, in.Next() % 2 == 0, true);
        Check(s, "the rebuild");
    }
    s.BuildPatches();
    return 0;
}
