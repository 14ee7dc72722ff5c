// The working copy of a fine alignment.
#include "zdforsw/pages/aligntocad/workingcopy.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "scene/cmeshobject.h"

std::unique_ptr<cMesh> ExtractVisibleOrSelectedMesh(cMeshObject& scan)
{
    cMesh* mesh = scan.GetMesh();
    if (!mesh)
        return nullptr;
    const unsigned triangles = mesh->GetTriangleCount();
    bool hidden = false;
    // One hidden triangle is enough to require a copy, so the loop stops at the first.
    for (unsigned i = 0; i < triangles && !hidden; ++i)
        hidden = !mesh->GetTriangle(i)->IsVisible();
    const bool selection = scan.HasSelection();
    if (!selection && !hidden)
        return nullptr;
    const auto chosen = [selection](const cMeshTriangle& t) { return selection ? t.IsSelected() : t.IsVisible(); };

    // The scan's index words are its running numbers; the copy's numbers are kept apart, so
    // nothing of the scan is overwritten.
    mesh->IndexVertices();
    constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
    // Has one entry per scan vertex. kUnused means that no chosen triangle touches the vertex; the
    // 0 written below is only a mark until the real number is assigned.
    std::vector<std::uint32_t> numbers(mesh->GetVertexCount(), kUnused);
    for (unsigned i = 0; i < triangles; ++i)
        if (const cMeshTriangle& t = *mesh->GetTriangle(i); chosen(t))
            for (const tVertex<float>* corner : t.corners)
                numbers[corner->index] = 0;

    auto copy = std::make_unique<cMesh>();
    std::uint32_t next = 0;
    // Numbers the used vertices without gaps: if 1, 3 and 4 of five are used, they become 0, 1 and
    // 2. This relies on AddVertex appending one vertex per call, because next is counted here and
    // not read back from the copy.
    for (unsigned i = 0; i < mesh->GetVertexCount(); ++i)
    {
        if (numbers[i] == kUnused)
            continue;
        const tVertex<float>& v = *mesh->GetVertex(i);
        copy->AddVertex(v.x, v.y, v.z, false, 1e-5f);
        numbers[i] = next++;
    }
    // Runs after the numbering is complete, since a triangle may refer to any vertex. The same
    // test chooses the triangles, so no kUnused number can reach the copy.
    for (unsigned i = 0; i < triangles; ++i)
        if (const cMeshTriangle& t = *mesh->GetTriangle(i); chosen(t))
            copy->AddTriangle(numbers[t.corners[0]->index], numbers[t.corners[1]->index], numbers[t.corners[2]->index]);
    copy->FinishMesh(true);
    for (unsigned i = 0; i < copy->GetVertexCount(); ++i)
    {
        tVertex<float>& v = *copy->GetVertex(i);
        v.red = v.green = v.blue = v.alpha = 0;
    }
    return copy;
}
