/*
 * Turns a mesh into one vertex buffer and five index buffers and draws chosen lists from them. A
 * change only sets flags; Prepare checks the current context and runs Rebuild, which copies and
 * colours the vertices, sorts the triangles into lists and uploads both. Wire-frame edges are left
 * to BuildWireframe, so they cost nothing until wanted. The draw variants end in DrawBuffers,
 * except DrawListsFromMemory, which reads the copies that stay in memory when the upload fails.
 * The recorded context and device context decide whether buffers are kept, deleted or merely
 * forgotten.
 */
#include "render/chwmeshrenderer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "appkernel/core/system/parallelfor.h"
#include "render/getorcreateproperty.h"
#include "scene/cmeshobject.h"
#include "scene/crcobject.h"

namespace
{

// The records are uploaded as one block of count x stride bytes and walked by the same stride as
// client arrays, so a vertex type that grows or gains padding must change the stride too.
static_assert(sizeof(tVertex<float>) == cVertexLayout::kVertexStride);

// The clamp keeps the product within 0..255 before the cast. The fraction is dropped, not rounded:
// 0.5 gives 127.5 and so 127.
std::uint32_t ToByte(float component)
{
    const float c = std::clamp(component, 0.0f, 1.0f);
    return static_cast<std::uint32_t>(c * 255.0f);
}

// Undoes the packing of ColorToRGBA, with red in the lowest byte: 0xFF007FFF gives red 255, green
// 127, blue 0 and alpha 255.
void SetColourWord(tVertex<float>& v, std::uint32_t word)
{
    v.red = static_cast<std::uint8_t>(word);
    v.green = static_cast<std::uint8_t>(word >> 8);
    v.blue = static_cast<std::uint8_t>(word >> 16);
    v.alpha = static_cast<std::uint8_t>(word >> 24);
}

// Indexed by eList, so the order must follow that enumeration. The two edge lists hold two indices
// per line.
constexpr GLenum kPrimitives[cHWMeshRenderer::ListCount] = {GL_TRIANGLES, GL_TRIANGLES, GL_POINTS, GL_LINES, GL_LINES};

// True when the buffer holds a store of the given size (glBufferData may fail for lack of memory
// and still leave a name).
bool HasStore(GLenum target, GLuint name, std::uint64_t bytes)
{
    if (name == 0)
        return false;
    // Starts at -1, so a query that writes nothing counts as no store. A size of 0 matches a
    // request for 0 bytes, which lets the index buffer of an empty list pass.
    GLint size = -1;
    glBindBuffer(target, name);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    glBindBuffer(target, 0);
    return size >= 0 && std::uint64_t(size) == bytes;
}

cHWMeshRendererProperty* CreateRenderer(const wchar_t* name, ISceneObject* owner)
{
    return new cRCObject<cHWMeshRenderer>(name, owner);
}

} // namespace

// For example (1, 0.5, 0) gives 255 | 127 << 8 | 0 << 16 = 0x00007FFF.
std::uint32_t ColorToRGB(float red, float green, float blue)
{
    return ToByte(red) | ToByte(green) << 8 | ToByte(blue) << 16;
}

std::uint32_t ColorToRGBA(float red, float green, float blue, float alpha)
{
    return ColorToRGB(red, green, blue) | ToByte(alpha) << 24;
}

cHWMeshRenderer::cHWMeshRenderer(const wchar_t* key, ISceneObject* owner)
    : cHWMeshRendererProperty(key, owner), m_pLayout(std::make_unique<cVertexLayout>(cVertexLayout::MakeVertexLayout()))
{
}

cHWMeshRenderer::~cHWMeshRenderer()
{
    // A renderer that has recorded no context has a null m_hRC and takes the second branch, which
    // deletes no names.
    if (m_hRC && wglGetCurrentContext() == m_hRC)
        DiscardBuffers();
    else
        AbandonBuffers();
}

void cHWMeshRenderer::InstallFactory() { cHWMeshRendererProperty::SetFactory(&CreateRenderer); }

cHWMeshRenderer* cHWMeshRenderer::GetFor(ISceneObject* object)
{
    return GetOrCreateProperty<cHWMeshRenderer>(object, cMeshObject::kHardwareRendererKey);
}

void cHWMeshRenderer::Invalidate()
{
    // The base class is named on purpose: MarkDirty of this class calls Invalidate, so an
    // unqualified call would recurse without end.
    cHWMeshRendererProperty::MarkDirty();
    m_RebuildNeeded = true;
    m_WireframeRebuildNeeded = true;
}

// Touches no OpenGL object, so it needs no current context. The old buffers stay allocated but
// unusable until the next Prepare rebuilds them.
void cHWMeshRenderer::Reset()
{
    if (!m_pLayout)
        m_pLayout = std::make_unique<cVertexLayout>(cVertexLayout::MakeVertexLayout());
    m_BuffersValid = false;
    m_RebuildNeeded = true;
    m_WireframeRebuildNeeded = true;
}

bool cHWMeshRenderer::Prepare()
{
    HGLRC rc = wglGetCurrentContext();
    HDC dc = wglGetCurrentDC();
    if (!rc || !dc)
        return false;
    // The pixel format is examined only when the pair changes; in the pair already recorded this
    // costs two queries and no OpenGL call.
    if (rc != m_hRC || dc != m_hDC)
    {
        // A refusal returns before the new pair is stored, so the format is examined again at the
        // next call and the buffers of the old pair stay as they are. A format that cannot be read
        // or described is not refused.
        PIXELFORMATDESCRIPTOR pfd{};
        const int format = GetPixelFormat(dc);
        if (format != 0 && DescribePixelFormat(dc, format, sizeof(pfd), &pfd) != 0 && (pfd.dwFlags & PFD_SUPPORT_GDI))
            return false;
        // Names made in another context mean nothing here; deleting them in this one would
        // delete some other object's buffers.
        if (rc != m_hRC)
            AbandonBuffers();
        else
            DiscardBuffers();
        m_BuffersValid = false;
        m_hRC = rc;
        m_hDC = dc;
        m_RebuildNeeded = true;
        m_WireframeRebuildNeeded = true;
    }
    // After a failed upload the flag is already cleared, so later calls answer false without
    // trying again until Invalidate, Reset or a change of context or device context sets it.
    // Without a mesh Rebuild leaves the flag set and the next call tries again.
    if (m_RebuildNeeded)
        Rebuild();
    return m_BuffersValid;
}

// Works in a fixed order: number and copy the vertices, fill the lists from those numbers, upload,
// and last decide what stays in memory. It uploads into the current context, so buffers of another
// context must have been given up before, as Prepare does.
void cHWMeshRenderer::Rebuild()
{
    cMesh* mesh = GetMesh();
    if (!m_RebuildNeeded || !mesh)
        return;
    m_BuffersValid = false;
    m_RebuildNeeded = false;
    ClearRebuild();

    const std::uint32_t n = mesh->GetVertexCount();
    m_Lists[ListVisibleVertices].clear();
    if (m_Vertices.size() != n)
        m_Vertices.resize(n);

    // Without draw options the mesh comes out opaque white, with its selection opaque red.
    const cDrawOptions* options = GetDrawOptions();
    const bool vertexColours = options && options->HasFlags(cDrawOptions::FlagVertexColors);
    const ColorRGBA front = options ? *options->GetFrontColor() : ColorRGBA(1, 1, 1, 1);
    const ColorRGBA selection = options ? *options->GetSelectionColor() : ColorRGBA(1, 0, 0, 1);
    const std::uint32_t frontWord = ColorToRGB(front.r, front.g, front.b);
    const std::uint32_t selectionWord = ColorToRGBA(selection.r, selection.g, selection.b, selection.a);

    // Each range collects its visible vertices in its own vector, so the parallel ranges share no
    // container that grows. The vectors are members to keep their capacity for the next rebuild.
    m_RangeLists.resize(ProcessorCount);
    ParallelForRanges(n, ProcessorCount, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        std::vector<std::uint32_t>& visible = m_RangeLists[k];
        visible.clear();
        for (std::uint32_t v = begin; v < end; ++v)
        {
            // The number is written into the mesh's own vertex, not just into the copy, because
            // FillTriangleLists reads it through the corner pointers. That is why the vertex pass
            // must have ended before the lists are filled.
            tVertex<float>* source = mesh->GetVertex(v);
            source->index = v;
            tVertex<float>& copy = m_Vertices[v];
            copy = *source;
            // With vertex colours on, a copy keeps the vertex's own colour even when the vertex is
            // selected.
            if (!vertexColours)
                SetColourWord(copy, source->IsSelected() ? selectionWord : frontWord);
            if (source->IsVisible())
                visible.push_back(v);
        }
    });
    // Joined in range order once the parallel pass is over.
    for (const std::vector<std::uint32_t>& visible : m_RangeLists)
        m_Lists[ListVisibleVertices].insert(m_Lists[ListVisibleVertices].end(), visible.begin(), visible.end());

    m_Lists[ListWireframe].clear();
    FillTriangleLists(*mesh);

    if (n > 0)
    {
        // Multiplied in 64 bits, so that a product too large for the 32-bit size parameter is
        // caught below and not wrapped around.
        const std::uint64_t vertexBytes = std::uint64_t(n) * cVertexLayout::kVertexStride;
        // Without buffer objects (no glGenBuffers) no other buffer entry point may be reached.
        bool complete = glGenBuffers != nullptr && vertexBytes <= UINT32_MAX;
        if (complete)
        {
            m_pVertexBuffer =
                std::make_unique<CVertexBuffer>(m_Vertices.data(), std::uint32_t(vertexBytes), GL_DYNAMIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            complete = HasStore(GL_ARRAY_BUFFER, m_pVertexBuffer->GetName(), vertexBytes);
        }
        // The wire-frame buffer is made empty here. The loop ends at the first buffer that gets no
        // store.
        for (unsigned list = 0; complete && list < ListCount; ++list)
            complete = MakeIndexBuffer(static_cast<eList>(list), list != ListWireframe);
        // All or nothing: one failed buffer drops the whole set, so that drawing never mixes lists
        // in video memory with lists left in the copies.
        if (!complete)
            DiscardBuffers();
    }

    m_BuffersValid = m_pVertexBuffer && m_pVertexBuffer->GetName() != 0;
    // Counts are taken before ReleaseCopies empties the lists, since drawing from buffers has only
    // these numbers to go by.
    for (unsigned list : {ListUnselected, ListSelected, ListVisibleVertices, ListBoundary})
        m_Counts[list] = m_BuffersValid ? std::uint32_t(m_Lists[list].size()) : 0;
    // m_WireframeRebuildNeeded need not be set here, because the places that set m_RebuildNeeded
    // set it as well.
    m_Counts[ListWireframe] = 0;
    // Without buffer objects the copies are what DrawListsFromMemory draws from; with them they
    // are emptied (capacity kept, so a rebuild of the same size allocates nothing).
    if (m_BuffersValid)
        ReleaseCopies();
    // Recorded here as well as in Prepare, so that a direct call to Rebuild also leaves the true
    // owner of the names for later comparisons.
    m_hRC = wglGetCurrentContext();
    m_hDC = wglGetCurrentDC();
}

void cHWMeshRenderer::FillTriangleLists(cMesh& mesh)
{
    // Each range first counts what it adds to the three lists, then writes it at its place, so
    // that the lists come out in triangle order as one pass would make them.
    constexpr eList kFilled[3] = {ListUnselected, ListSelected, ListBoundary};
    // The counting and the writing pass must share this one test. If they disagreed, a range would
    // write past its place into the next range's indices.
    const auto drawn = [](const cMeshTriangle* t) {
        return !t->IsHidden() && t->corners[0] && t->corners[1] && t->corners[2];
    };
    const std::uint32_t count = mesh.GetTriangleCount();
    // Holds sizes after the first pass and start offsets after the summing loop.
    std::vector<std::array<std::size_t, 3>> starts(ProcessorCount, {0, 0, 0});
    ParallelForRanges(count, ProcessorCount, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        std::array<std::size_t, 3>& sizes = starts[k];
        for (std::uint32_t i = begin; i < end; ++i)
        {
            const cMeshTriangle* t = mesh.GetTriangle(i);
            if (!drawn(t))
                continue;
            // A selected or unselected triangle adds three indices, and each edge without a
            // neighbour adds two to the boundary list. A lone triangle thus gives 3 and 6.
            sizes[(t->flags & cMeshTriangle::FlagSelected) ? 1 : 0] += 3;
            for (const cMeshTriangle* m : t->neighbours)
                sizes[2] += m ? 0 : 2;
        }
    });
    // Replaces each size by the sum of the sizes before it. Ranges with 6, 9 and 3 indices become
    // starts 0, 6 and 15, and the list is resized to 18.
    for (int list = 0; list < 3; ++list)
    {
        std::size_t total = 0;
        for (std::array<std::size_t, 3>& sizes : starts)
            total += std::exchange(sizes[list], total);
        m_Lists[kFilled[list]].resize(total);
    }
    // The same count and number of ranges as in the first pass, so that range k covers the
    // triangles it counted. The lists have their final size by now and the ranges write to
    // separate parts of them, so no lock is needed.
    ParallelForRanges(count, ProcessorCount, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        std::uint32_t* out[3];
        for (int list = 0; list < 3; ++list)
            out[list] = m_Lists[kFilled[list]].data() + starts[k][list];
        for (std::uint32_t i = begin; i < end; ++i)
        {
            const cMeshTriangle* t = mesh.GetTriangle(i);
            if (!drawn(t))
                continue;
            // A reference to the pointer, so that the writing position in out moves on for the
            // next triangle.
            std::uint32_t*& target = out[(t->flags & cMeshTriangle::FlagSelected) ? 1 : 0];
            for (const tVertex<float>* corner : t->corners)
                *target++ = corner->index;
            // Neighbour e lies across the edge from corner e to the next one; the remainder closes
            // the triangle, edge 2 running from corner 2 to corner 0.
            for (int e = 0; e < 3; ++e)
                if (!t->neighbours[e])
                {
                    *out[2]++ = t->corners[e]->index;
                    *out[2]++ = t->corners[(e + 1) % 3]->index;
                }
        }
    });
}

// An empty list still gets a buffer object, with a null source and a size of 0. The element
// binding is cleared, so that later draws with indices in client memory are not read as offsets
// into this buffer.
bool cHWMeshRenderer::MakeIndexBuffer(eList list, bool fromList)
{
    const std::vector<std::uint32_t>& source = m_Lists[list];
    const std::uint32_t count = fromList ? std::uint32_t(source.size()) : 0;
    m_pIndexBuffers[list] = std::make_unique<CIndexBuffer>(count ? source.data() : nullptr, count, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return HasStore(GL_ELEMENT_ARRAY_BUFFER, m_pIndexBuffers[list]->GetName(), std::uint64_t(count) * 4);
}

void cHWMeshRenderer::ReleaseCopies()
{
    m_Vertices.clear();
    // The visible-vertex list is left out on purpose: FillTriangleLists does not make it, so
    // RecreateIndexBuffers uploads it again from what the last Rebuild left here.
    for (unsigned list : {ListUnselected, ListSelected, ListBoundary, ListWireframe})
        m_Lists[list].clear();
}

// Uploads into the current context when the buffers are valid, so Prepare must have answered true
// there first. Without valid buffers it still fills the list, and needs no context for that.
void cHWMeshRenderer::BuildWireframe()
{
    cMesh* mesh = GetMesh();
    if (!m_WireframeRebuildNeeded || !mesh)
        return;
    // Other code uses the vertices' index words too (export numbers); they are renumbered before
    // they are read, so the edges always name the right vertices.
    mesh->IndexVertices();
    std::vector<std::uint32_t>& edges = m_Lists[ListWireframe];
    edges.clear();
    for (std::uint32_t i = 0, count = mesh->GetTriangleCount(); i < count; ++i)
    {
        const cMeshTriangle* t = mesh->GetTriangle(i);
        if (t->IsHidden() || !t->corners[0] || !t->corners[1] || !t->corners[2])
            continue;
        // Six indices per triangle, so an edge shared by two drawn triangles is in the list twice:
        // two triangles with a common edge give 12 indices for five different edges.
        for (int k = 0; k < 3; ++k)
        {
            edges.push_back(t->corners[k]->index);
            edges.push_back(t->corners[(k + 1) % 3]->index);
        }
    }
    // Cleared before the upload, so a failed upload is not repeated at each frame; the count of 0
    // then keeps the list from being drawn.
    m_WireframeRebuildNeeded = false;
    // Without buffer objects the list stays for DrawListsFromMemory.
    if (!m_BuffersValid)
        return;
    const std::uint32_t count = std::uint32_t(edges.size());
    m_Counts[ListWireframe] = MakeIndexBuffer(ListWireframe, true) ? count : 0;
    edges.clear();
}

void cHWMeshRenderer::RecreateIndexBuffers()
{
    HGLRC rc = wglGetCurrentContext();
    HDC dc = wglGetCurrentDC();
    // Without a context nothing can be made; without valid buffers the next Prepare rebuilds
    // everything anyway.
    if (!rc || !dc || (rc == m_hRC && dc == m_hDC) || !m_BuffersValid || !glGenBuffers)
        return;
    // Names of another context are forgotten, never deleted here (they may name other objects).
    const bool otherContext = rc != m_hRC;
    m_hRC = rc;
    m_hDC = dc;
    for (auto& buffer : m_pIndexBuffers)
    {
        // Within the same context the names are still ours, and reset deletes them.
        if (buffer && otherContext)
            buffer->Abandon();
        buffer.reset();
    }
    // The triangle lists were emptied after the last upload, so they are made again from the mesh,
    // its index words renumbered first as the rebuild numbered them (other code uses them too).
    if (cMesh* mesh = GetMesh())
    {
        mesh->IndexVertices();
        FillTriangleLists(*mesh);
    }
    // A buffer that cannot be made gets a count of 0 and is skipped when drawing, while the other
    // lists go on working.
    for (unsigned list = 0; list < ListCount; ++list)
    {
        const bool fromList = list != ListWireframe;
        const std::uint32_t count = fromList ? std::uint32_t(m_Lists[list].size()) : 0;
        m_Counts[list] = MakeIndexBuffer(static_cast<eList>(list), fromList) ? count : 0;
    }
    // The wire-frame buffer starts empty: the next BuildWireframe fills it.
    m_WireframeRebuildNeeded = true;
    for (unsigned list : {ListUnselected, ListSelected, ListBoundary})
        m_Lists[list].clear();
}

// Common end of the buffer draws: draw picks the lists, colours gives a material for each or is
// null to keep the caller's, and arrays says which vertex fields are enabled.
void cHWMeshRenderer::DrawBuffers(const bool draw[ListCount], const float* const colours[ListCount], eArrays arrays)
{
    if (!m_BuffersValid || !m_pVertexBuffer || !m_pLayout)
        return;
    // Bound before the layout is set up, because OpenGL ties an array pointer to the buffer bound
    // at the time the pointer is given.
    m_pVertexBuffer->Bind(true);
    switch (arrays)
    {
    case eArrays::PositionsNormals:
        m_pLayout->EnablePositions();
        m_pLayout->EnableNormals();
        break;
    case eArrays::All:
        m_pLayout->Apply();
        break;
    case eArrays::Positions:
        m_pLayout->EnablePositions();
        break;
    }
    for (unsigned list = 0; list < ListCount; ++list)
    {
        CIndexBuffer* indices = m_pIndexBuffers[list].get();
        if (!draw[list] || m_Counts[list] == 0 || !indices)
            continue;
        // The callers that pass colours derive draw from the same pointers, so a list that gets
        // here has a colour that is not null.
        if (colours)
            glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, colours[list]);
        indices->Bind(true);
        // With an index buffer bound the last argument is a byte offset, so null means its start.
        glDrawElements(kPrimitives[list], GLsizei(m_Counts[list]), GL_UNSIGNED_INT, nullptr);
        indices->Bind(false);
    }
    m_pLayout->Disable();
    m_pVertexBuffer->Bind(false);
}

void cHWMeshRenderer::DrawLists(bool unselected, bool selected, bool vertices, bool boundary, bool wireframe)
{
    const bool draw[ListCount] = {unselected, selected, vertices, boundary, wireframe};
    DrawBuffers(draw, nullptr, eArrays::PositionsNormals);
}

// A null colour leaves its list out. This variant enables all arrays of the layout, the baked-in
// vertex colours among them.
void cHWMeshRenderer::DrawListsColoured(const float* unselected, const float* selected, const float* vertices,
                                        const float* boundary, const float* wireframe)
{
    const float* const colours[ListCount] = {unselected, selected, vertices, boundary, wireframe};
    const bool draw[ListCount] = {unselected != nullptr, selected != nullptr, vertices != nullptr, boundary != nullptr,
                                  wireframe != nullptr};
    DrawBuffers(draw, colours, eArrays::All);
}

// Enables positions alone, so no normals are sent from the buffer.
void cHWMeshRenderer::DrawListsFlat(bool unselected, bool selected, bool vertices, bool boundary, bool wireframe)
{
    const bool draw[ListCount] = {unselected, selected, vertices, boundary, wireframe};
    DrawBuffers(draw, nullptr, eArrays::Positions);
}

void cHWMeshRenderer::DrawListsFlatColoured(const float* unselected, const float* selected, const float* vertices,
                                            const float* boundary, const float* wireframe)
{
    const float* const colours[ListCount] = {unselected, selected, vertices, boundary, wireframe};
    const bool draw[ListCount] = {unselected != nullptr, selected != nullptr, vertices != nullptr, boundary != nullptr,
                                  wireframe != nullptr};
    DrawBuffers(draw, colours, eArrays::Positions);
}

void cHWMeshRenderer::DrawListsFromMemory(const float* unselected, const float* selected, const float* vertices,
                                          const float* boundary, const float* wireframe)
{
    // Empty also after a successful upload, since ReleaseCopies has cleared the copies by then.
    if (m_Vertices.empty())
        return;
    const float* const colours[ListCount] = {unselected, selected, vertices, boundary, wireframe};
    // Client arrays are read only while no buffer object is bound to their targets.
    if (glBindBuffer)
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // All records lie in one array, so the addresses of the first one's fields and the stride
    // reach every vertex. The pointers hold only until m_Vertices changes, and the arrays are
    // disabled again before returning.
    const tVertex<float>& first = m_Vertices.front();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, cVertexLayout::kVertexStride, &first.x);
    glNormalPointer(GL_FLOAT, cVertexLayout::kVertexStride, &first.nx);
    // The wire-frame list has entries only if BuildWireframe ran since the last rebuild, which
    // empties it.
    for (unsigned list = 0; list < ListCount; ++list)
    {
        const std::vector<std::uint32_t>& indices = m_Lists[list];
        if (!colours[list] || indices.empty())
            continue;
        glColor4fv(colours[list]);
        glDrawElements(kPrimitives[list], GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Asks the owner at each call and keeps no pointer, so the answer follows a change of mesh.
// Callers must expect null.
cMesh* cHWMeshRenderer::GetMesh()
{
    ISceneObject* owner = GetOwner();
    return owner ? static_cast<cMesh*>(owner->Query(cMesh::ClassId)) : nullptr;
}

cDrawOptions* cHWMeshRenderer::GetDrawOptions()
{
    ISceneObject* owner = GetOwner();
    return owner ? owner->GetDrawOptions() : nullptr;
}

// Deletes names in whatever context is current, so it may run only in the one they were made in,
// or after AbandonBuffers has made the objects forget them.
void cHWMeshRenderer::DiscardBuffers()
{
    m_pVertexBuffer.reset();
    for (auto& buffer : m_pIndexBuffers)
        buffer.reset();
    m_BuffersValid = false;
}

void cHWMeshRenderer::AbandonBuffers()
{
    if (m_pVertexBuffer)
        m_pVertexBuffer->Abandon();
    for (auto& buffer : m_pIndexBuffers)
        if (buffer)
            buffer->Abandon();
    DiscardBuffers();
}
