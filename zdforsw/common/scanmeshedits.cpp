/*
 * Copies chosen triangles from one mesh to another, scaled from metres to millimetres, and
 * reverses a mesh's orientation in place, with or without mirroring it. The copy goes over the
 * triangles twice when only some are chosen: first to mark the vertices they use, then to add them
 * through a table from source index to new vertex. Mirroring and flipping share Reorient and
 * differ in the normal components they negate and in whether positions move.
 */
#include "zdforsw/common/scanmeshedits.h"

#include <utility>
#include <vector>

namespace
{

constexpr float kMillimetresPerMetre = 1000.0f;

bool IsChosen(const cMeshTriangle& triangle, eTriangleChoice choice)
{
    switch (choice)
    {
    case eTriangleChoice::All:
        return true;
    case eTriangleChoice::Shown:
        return triangle.IsVisible();
    case eTriangleChoice::ShownAndSelected:
        return triangle.IsVisible() && triangle.IsSelected();
    }
    return false;
}

// Changes every vertex and face normal by negate (given its three components), swaps the second and third corner of every
// triangle, and relinks the triangles from scratch.
template <typename tNegate>
void Reorient(cMesh& mesh, const tNegate& negate)
{
    for (unsigned i = 0, n = mesh.GetVertexCount(); i < n; ++i)
    {
        tVertex<float>& v = *mesh.GetVertex(i);
        negate(v.nx, v.ny, v.nz);
    }
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
    {
        cMeshTriangle& t = *mesh.GetTriangle(i);
        negate(t.normal.x, t.normal.y, t.normal.z);
        // Keeps the winding in step with the negated normal: (0,0,0), (1,0,0), (0,1,0) faces +z;
        // mirrored in x its winding would face -z while the stored normal stays +z, and the swap
        // restores +z.
        std::swap(t.corners[1], t.corners[2]);
        for (int k = 0; k < 3; ++k)
        {
            t.neighbours[k] = nullptr;
            t.neighbourEdges[k] = cMeshTriangle::NoNeighbourEdge;
        }
    }
    mesh.InvalidateTopology();
    mesh.BuildTopology();
}

} // namespace

unsigned AppendTrianglesInMillimetres(cMesh& source, cMesh& target, eTriangleChoice choice)
{
    // Triangles name their corners by record; the renewed running index maps a record to its slot.
    source.IndexVertices();
    const unsigned vertexCount = source.GetVertexCount(), triangleCount = source.GetTriangleCount();
    std::vector<std::uint8_t> used(vertexCount, choice == eTriangleChoice::All ? 1 : 0);
    if (choice != eTriangleChoice::All)
        for (unsigned i = 0; i < triangleCount; ++i)
            if (const cMeshTriangle& t = *source.GetTriangle(i); IsChosen(t, choice))
                for (const tVertex<float>* corner : t.corners)
                    used[corner->index] = 1;

    // Entries stay null for unmarked vertices; the last loop applies the same IsChosen test as the
    // marking, so it never reads one.
    std::vector<tVertex<float>*> copies(vertexCount, nullptr);
    for (unsigned i = 0; i < vertexCount; ++i)
        if (used[i])
        {
            const tVertex<float>& v = *source.GetVertex(i);
            copies[i] = target.AddVertex(v.x * kMillimetresPerMetre, v.y * kMillimetresPerMetre,
                                         v.z * kMillimetresPerMetre, false, 1e-5f);
        }

    // Counts only the triangles the target accepts, so the result can be below the number chosen.
    unsigned appended = 0;
    for (unsigned i = 0; i < triangleCount; ++i)
        if (const cMeshTriangle& t = *source.GetTriangle(i); IsChosen(t, choice))
            appended += target.AddTriangle(copies[t.corners[0]->index], copies[t.corners[1]->index],
                                           copies[t.corners[2]->index])
                            ? 1
                            : 0;
    return appended;
}

void MirrorMesh(cMesh& mesh, unsigned axis)
{
    const auto negateAxis = [axis](float& x, float& y, float& z) {
        float* c[3] = {&x, &y, &z};
        *c[axis] = -*c[axis];
    };
    for (unsigned i = 0, n = mesh.GetVertexCount(); i < n; ++i)
    {
        tVertex<float>& v = *mesh.GetVertex(i);
        negateAxis(v.x, v.y, v.z);
    }
    // Before the topology, whose cell split reads the box.
    mesh.InvalidateBoundingBoxes();
    Reorient(mesh, negateAxis);
}

void FlipMeshOrientation(cMesh& mesh)
{
    // Positions stay put, so the bounding boxes need no invalidating here, unlike in MirrorMesh.
    Reorient(mesh, [](float& x, float& y, float& z) {
        x = -x;
        y = -y;
        z = -z;
    });
}
