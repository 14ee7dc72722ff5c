// The mesh, triangle-set and mesh selection-state records of cXLPFile.
#include <memory>
#include <new>
#include <utility>

#include "scene/cmeshobject.h"
#include "scene/cmeshstatusobject.h"
#include "scene/sttriangleset.h"
#include "streams/cxlpfile.h"
#include "streams/hvnbytes.h"

namespace
{

// Stores meshes, triangle sets and selection states as binary records and reads them back, mostly
// through one function whose write flag picks the direction. A mesh record holds a header, the
// name and identity blocks, the vertices, and the triangles as corner numbers. Sets and states
// have a 92-byte header and then index lists, with the GUID of the mesh they belong to. Reading a
// mesh notes in m_SkippedTriangles which stored triangles were left out, so that sets read later
// can be renumbered. Both directions must keep the same field order.
constexpr unsigned kSetHeaderSize = 92;
// The first word of the object header of meshes (and of freeform surfaces).
constexpr std::uint32_t kObjectHeaderKind = 4;

// Returns null when memory runs out instead of throwing, so a caller can take smaller steps or
// refuse the record. A request for 0 elements allocates 1, which keeps null meaning failure alone.
template <typename T>
std::unique_ptr<T[]> TryAllocate(std::uint64_t n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[n ? n : 1]);
}

} // namespace

// Puts kind, id and parent at 0, 4 and 8, the GUID at 12 to 27, the colour at 28 and one-byte
// switches from 32. ApplyObjectHeader reads the same offsets. Byte 35 is filled only when flag20
// is true.
void cXLPFile::FillObjectHeader(ISceneObject* object, std::uint32_t kindWord, std::uint32_t id, std::uint32_t parent,
                                bool flag20, std::uint8_t* header)
{
    const cDrawOptions& options = *object->GetDrawOptions();
    const ColorRGBA& front = *options.GetFrontColor();
    PutU32(header, 0, kindWord);
    PutU32(header, 4, id);
    PutU32(header, 8, parent);
    PutGuid(header, 12, *object->GetGUID());
    PutU32(header, 28, PackColourRef(front.r, front.g, front.b));
    header[32] = object->IsVisible() ? 1 : 0;
    header[33] = object->HasFlag10() ? 1 : 0;
    header[34] = options.IsTransparent() ? 1 : 0;
    if (flag20)
        header[35] = object->HasFlag20() ? 1 : 0;
}

bool cXLPFile::ApplyObjectHeader(ISceneObject* object, std::uint32_t kindWord, std::uint32_t* id, std::uint32_t* parent,
                                 bool flag20, const std::uint8_t* header)
{
    // A wrong kind word is refused before anything is stored, so the object, id and parent keep
    // their values.
    if (GetU32(header, 0) != kindWord)
        return false;
    cDrawOptions& options = *object->GetDrawOptions();
    *id = GetU32(header, 4);
    *parent = GetU32(header, 8);
    object->SetGUID(GetGuid(header, 12));
    object->SetVisible(header[32] != 0);
    object->SetFlag10State(header[33] != 0);
    options.SetTransparent(header[34] != 0);
    if (flag20 && header[35] != 0)
        object->SetFlag20();
    const ColorRGBA front = ColorRGBAFromCOLORREF(GetU32(header, 28));
    options.SetFrontColor(&front);
    return true;
}

std::uint32_t cXLPFile::ReadWriteMeshObject(cMeshObject* object, std::uint32_t* id, std::uint32_t* parent, bool write)
{
    if (!object || !object->GetMesh())
        return write ? ResultWriteFailed : ResultReadFailed;
    std::uint8_t header[ObjectHeaderSize] = {};
    if (write)
    {
        FillObjectHeader(object, kObjectHeaderKind, *id, *parent, false, header);
        if (!WriteBytes(header, ObjectHeaderSize, nullptr) || !ReadWriteName(object, true) ||
            !ReadWriteIdentity(object, true))
            return ResultWriteFailed;
        return WriteMeshData(object->GetMesh());
    }

    if (!ReadBytes(header, ObjectHeaderSize, nullptr) ||
        !ApplyObjectHeader(object, kObjectHeaderKind, id, parent, false, header))
        return ResultReadFailed;
    // The identity block carries the GUID a second time, and as it is read after the header, its
    // value is the one the object keeps.
    if (!ReadWriteName(object, false) || !ReadWriteIdentity(object, false))
        return ResultReadFailed;
    return ReadMeshData(object->GetMesh());
}

std::uint32_t cXLPFile::WriteMeshData(cMesh* mesh)
{
    // The triangles below are written through the index member of their corners, so the numbering
    // has to match the GetVertex order before the first corner is looked up.
    mesh->IndexVertices();
    const std::uint32_t vertexCount = mesh->GetVertexCount();
    if (!WriteU32(vertexCount))
        return ResultWriteFailed;
    // Gathers the positions for one write, three floats per vertex, so vertex 2 fills floats 6 to
    // 8. Without memory for that, the else branch writes the same floats vertex by vertex.
    if (auto buffer = TryAllocate<float>(std::uint64_t(vertexCount) * 3))
    {
        for (std::uint32_t i = 0; i < vertexCount; ++i)
        {
            const tVertex<float>* v = mesh->GetVertex(i);
            buffer[std::size_t(i) * 3] = v->x;
            buffer[std::size_t(i) * 3 + 1] = v->y;
            buffer[std::size_t(i) * 3 + 2] = v->z;
        }
        // Widened first because 357,913,942 vertices times 12 no longer fits 32 bits and would
        // wrap to 8.
        if (!WriteArray(buffer.get(), std::uint64_t(vertexCount) * 12))
            return ResultWriteFailed;
    }
    else
    {
        for (std::uint32_t i = 0; i < vertexCount; ++i)
        {
            const tVertex<float>* v = mesh->GetVertex(i);
            const float p[3] = {v->x, v->y, v->z};
            if (!WriteBytes(p, sizeof p, nullptr))
                return ResultWriteFailed;
        }
    }

    const std::uint32_t triangleCount = mesh->GetTriangleCount();
    if (!WriteU32(triangleCount))
        return ResultWriteFailed;
    const auto corners = [mesh](std::uint32_t i, std::uint32_t* out) {
        const cMeshTriangle* t = mesh->GetTriangle(i);
        for (int k = 0; k < 3; ++k)
            out[k] = t->corners[k]->index;
    };
    if (auto buffer = TryAllocate<std::uint32_t>(std::uint64_t(triangleCount) * 3))
    {
        for (std::uint32_t i = 0; i < triangleCount; ++i)
            corners(i, &buffer[std::size_t(i) * 3]);
        if (!WriteArray(buffer.get(), std::uint64_t(triangleCount) * 12))
            return ResultWriteFailed;
    }
    else
    {
        for (std::uint32_t i = 0; i < triangleCount; ++i)
        {
            std::uint32_t triple[3];
            corners(i, triple);
            if (!WriteBytes(triple, sizeof triple, nullptr))
                return ResultWriteFailed;
        }
    }
    return ResultOK;
}

std::uint32_t cXLPFile::ReadMeshData(cMesh* mesh)
{
    // Starts empty, and fail empties it again, so a refused record leaves no half-built mesh
    // behind.
    mesh->Clear();
    // The map is keyed by address. An entry left by an earlier mesh at this address would renumber
    // the sets of this one wrongly.
    m_SkippedTriangles.erase(mesh);
    const auto fail = [mesh] {
        mesh->Clear();
        return ResultReadFailed;
    };

    std::uint32_t vertexCount = 0;
    if (!ReadU32(vertexCount) || !CanHold(vertexCount, 12))
        return fail();
    mesh->Reserve(vertexCount, 0);
    // Bounded by the stream, so the buffer is never larger than the data it holds.
    auto positions = TryAllocate<float>(std::uint64_t(vertexCount) * 3);
    if (!positions)
        return fail();
    if (!ReadArray(positions.get(), std::uint64_t(vertexCount) * 12))
        return fail();
    for (std::uint32_t i = 0; i < vertexCount; ++i)
    {
        const float* p = &positions[std::size_t(i) * 3];
        if (!mesh->AddVertex(p[0], p[1], p[2], false, 1e-5f))
            return fail();
    }
    // Frees the positions before the triangle block is allocated, so the two are not held at once.
    positions.reset();

    std::uint32_t triangleCount = 0;
    if (!ReadU32(triangleCount) || !CanHold(triangleCount, 12))
        return fail();
    mesh->ReserveTriangles(triangleCount);
    auto triangles = TryAllocate<std::uint32_t>(std::uint64_t(triangleCount) * 3);
    if (!triangles || !ReadArray(triangles.get(), std::uint64_t(triangleCount) * 12))
        return fail();
    std::vector<std::uint32_t> skipped;
    for (std::uint32_t i = 0; i < triangleCount; ++i)
    {
        const std::uint32_t* t = &triangles[std::size_t(i) * 3];
        // A corner past the vertices is damage: the whole record is refused.
        if (t[0] >= vertexCount || t[1] >= vertexCount || t[2] >= vertexCount)
            return fail();
        // A triangle naming one vertex twice has no area: skipped, as the importers skip it.
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
        {
            // Notes the number in the file, not in the mesh. If stored triangles 1 and 3 of 5 are
            // dropped, the mesh numbers 0, 1, 2 stand for stored 0, 2, 4. The loop leaves the list
            // ascending, as the binary search in ApplyTriangleSet needs.
            skipped.push_back(i);
            continue;
        }
        if (!mesh->AddTriangle(t[0], t[1], t[2]))
            return fail();
    }
    triangles.reset();
    if (!skipped.empty())
        m_SkippedTriangles[mesh] = std::move(skipped);

    mesh->FinishMesh(true);
    mesh->ComputeVertexNormals(true);
    mesh->InvalidateBoundingBoxes();
    return ResultOK;
}

// Of the 92 bytes only the first 12 carry values; the rest go out as zeros and are not looked at
// on reading. On a short read or another kind, id and parent stay unchanged.
bool cXLPFile::ReadWriteSetHeader(std::uint32_t kind, std::uint32_t* id, std::uint32_t* parent, bool write)
{
    std::uint8_t header[kSetHeaderSize] = {};
    if (write)
    {
        PutU32(header, 0, kind);
        PutU32(header, 4, *id);
        PutU32(header, 8, *parent);
        return WriteBytes(header, kSetHeaderSize, nullptr);
    }
    if (!ReadBytes(header, kSetHeaderSize, nullptr) || GetU32(header, 0) != kind)
        return false;
    *id = GetU32(header, 4);
    *parent = GetU32(header, 8);
    return true;
}

// The count is tested against the stream before the vector grows to it. When the numbers
// themselves cannot be read, the vector already has its new size, so a caller must drop it on
// false.
bool cXLPFile::ReadIndices(std::vector<std::uint32_t>& indices)
{
    std::uint32_t count = 0;
    if (!ReadU32(count) || !CanHold(count, 4))
        return false;
    indices.assign(count, 0);
    return ReadArray(indices.data(), std::uint64_t(count) * 4);
}

bool cXLPFile::WriteIndices(const std::vector<std::uint32_t>& indices)
{
    return WriteU32(static_cast<std::uint32_t>(indices.size())) &&
           WriteArray(indices.data(), std::uint64_t(indices.size()) * 4);
}

bool cXLPFile::ReadStatusList(stMeshStatusList& list) { return ReadGuid(list.meshGuid) && ReadIndices(list.indices); }

bool cXLPFile::WriteStatusList(const stMeshStatusList& list)
{
    return WriteGuid(list.meshGuid) && WriteIndices(list.indices);
}

// The name is stored only while flag is 0, and the flag precedes it, so the reader knows whether
// to expect one. With flag 1 and indices 3 and 7 the record takes 92 + 16 + 4 + 4 + 8 = 124 bytes.
std::uint32_t cXLPFile::ReadWriteTriangleSet(stTriangleSet* set, std::uint32_t kind, std::uint32_t* id,
                                             std::uint32_t* parent, bool write)
{
    if (!set)
        return write ? ResultWriteFailed : ResultReadFailed;
    if (write)
    {
        const bool ok = ReadWriteSetHeader(kind, id, parent, true) && WriteGuid(set->meshGuid) && WriteU32(set->flag) &&
                        (set->flag != 0 || WriteText(set->name.c_str())) && WriteIndices(set->indices);
        return ok ? ResultOK : ResultWriteFailed;
    }
    const bool ok = ReadWriteSetHeader(kind, id, parent, false) && ReadGuid(set->meshGuid) && ReadU32(set->flag) &&
                    (set->flag != 0 || ReadText(set->name)) && ReadIndices(set->indices);
    return ok ? ResultOK : ResultReadFailed;
}

std::uint32_t cXLPFile::ReadWriteHiddenSet(stTriangleSet* set, std::uint32_t* id, std::uint32_t* parent, bool write)
{
    return ReadWriteTriangleSet(set, KindHiddenSet, id, parent, write);
}

std::uint32_t cXLPFile::ReadWriteSelectedSet(stTriangleSet* set, std::uint32_t* id, std::uint32_t* parent, bool write)
{
    return ReadWriteTriangleSet(set, KindSelectedSet, id, parent, write);
}

std::uint32_t cXLPFile::ReadWriteMeshStatus(cMeshStatusObject* object, std::uint32_t* id, std::uint32_t* parent,
                                            bool write)
{
    // A status title holds at most 127 characters; a longer count is damage.
    constexpr std::uint32_t kTitleUnits = ISceneObject::kTitleChars - 1;
    if (!object)
        return write ? ResultWriteFailed : ResultReadFailed;
    if (write)
    {
        const bool ok = ReadWriteSetHeader(KindMeshStatus, id, parent, true) &&
                        WriteText(object->GetTitle(), kTitleUnits) && WriteStatusList(object->GetSelectedList()) &&
                        WriteStatusList(object->GetHiddenList());
        return ok ? ResultOK : ResultWriteFailed;
    }
    // Read into locals first: a block that breaks off in the middle leaves the object's title and
    // lists as they were.
    std::wstring title;
    stMeshStatusList selected;
    stMeshStatusList hidden;
    // Both lists belong to one mesh: a block whose lists name two meshes is refused.
    const bool ok = ReadWriteSetHeader(KindMeshStatus, id, parent, false) && ReadText(title, kTitleUnits) &&
                    ReadStatusList(selected) && ReadStatusList(hidden) &&
                    object->SetLists(std::move(selected), std::move(hidden));
    if (!ok)
        return ResultReadFailed;
    if (!title.empty())
        object->SetTitle(title.c_str());
    return ResultOK;
}
