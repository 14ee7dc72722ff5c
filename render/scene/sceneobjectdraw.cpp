/*
 * Draws mesh objects and point clouds with the fixed pipeline, from buffers where they are
 * available. DrawMeshObjectGL chooses between points, vertex colours and shaded triangles; each of
 * these uses the hardware renderer when it is ready and otherwise sends the vertices itself.
 * DrawPointCloudObjectGL draws the cloud's own buffer pair, or turns to the tree's overview or
 * chunk buffers once UpdatePointCloudOctree reports them drawable. Guard objects hold the OpenGL
 * state for each draw, so their scope has to enclose the draw calls.
 */
#include "render/scene/sceneobjectdraw.h"

#include <cfloat>

#include "appkernel/core/mesh/cmesh.h"
#include "render/cglfloatstate.h"
#include "render/chwmeshrenderer.h"
#include "render/glextensions.h"
#include "render/glmatrixscope.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/scene/glscenelights.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"

namespace
{

constexpr float kDefaultMeshPointSize = 1.5f;
struct stColourBytes
{
    GLubyte r, g, b;

    // The packed value has red in its low byte, so shifts by 8 and 16 bring down green and blue,
    // and the cast drops the higher bits: 0x0080FF gives r = 255, g = 128, b = 0.
    explicit stColourBytes(const ColorRGBA& c)
    {
        const std::uint32_t packed = ColorToRGB(c.r, c.g, c.b);
        r = GLubyte(packed);
        g = GLubyte(packed >> 8);
        b = GLubyte(packed >> 16);
    }
    void Apply() const { glColor3ub(r, g, b); }
};

// Depth test and colour material (tracking both faces' ambient and diffuse) on, polygons filled.
struct stShadedState
{
    cGLEnableState depth{GL_DEPTH_TEST, true};
    cGLEnableState colourMaterial{GL_COLOR_MATERIAL, true};
    cGLColorMaterialState materialMode{GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE};
    cGLPolygonModeState fill{GL_FRONT_AND_BACK, GL_FILL};
};

void SendPosition(const tVertex<float>& v, const tVector3f* offset)
{
    if (offset)
        glVertex3f(v.x + offset->x, v.y + offset->y, v.z + offset->z);
    else
        glVertex3f(v.x, v.y, v.z);
}

// Folds two cases into one null result, no renderer and a renderer whose Prepare failed, so
// callers need a single test before falling back to immediate mode.
cHWMeshRenderer* ReadyRenderer(cHWMeshRenderer* renderer)
{
    return renderer && renderer->Prepare() ? renderer : nullptr;
}

void DrawMeshPoints(cMeshObject& object, cHWMeshRenderer* renderer, const tVector3f* offset)
{
    cMesh& mesh = *object.GetMesh();
    const cDrawOptions options = *object.GetDrawOptions();
    const cGLStandardLighting lighting(kMeshLightDirection);
    const stShadedState state;
    cGLFloatState pointSize(GL_POINT_SIZE, glPointSize);
    // Only a negative size counts as unset here; cPointCloudState treats 0 as unset too and then
    // keeps the size in force.
    pointSize.Set(options.GetPointSize() < 0.0f ? kDefaultMeshPointSize : options.GetPointSize());
    const stColourBytes unselected(*options.GetFrontColor()), selected(*options.GetSelectionColor());
    unselected.Apply();
    // The renderer's lists are drawn here without any shift, so a mesh with an offset takes the
    // loop below, which adds the offset to each position.
    if (!offset && ReadyRenderer(renderer))
    {
        renderer->DrawLists(false, false, true, false, false);
        return;
    }
    glBegin(GL_POINTS);
    for (unsigned i = 0, n = mesh.GetVertexCount(); i < n; ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        if (!v.IsVisible())
            continue;
        glNormal3f(v.nx, v.ny, v.nz);
        (v.IsSelected() ? selected : unselected).Apply();
        SendPosition(v, offset);
    }
    glEnd();
}

void DrawShadedTriangles(cMesh& mesh, const ColorRGBA& front, const ColorRGBA& selection, const tVector3f* offset)
{
    glColor4fv(&front.r);
    // Tracks which colour was sent last, so that glColor4fv runs only when the selection changes.
    // It starts false because the front colour has just been set: unselected, selected, selected,
    // unselected costs two colour calls.
    bool selectedSet = false;
    glBegin(GL_TRIANGLES);
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (t.IsHidden() || t.degenerate != 0)
            continue;
        const bool selected = t.IsSelected();
        if (selected != selectedSet)
        {
            glColor4fv(selected ? &selection.r : &front.r);
            selectedSet = selected;
        }
        glNormal3f(t.normal.x, t.normal.y, t.normal.z);
        // The corners go out as 0, 2, 1, the reverse of their stored order, and DrawMeshShaded
        // makes GL_CW the front face to match. Changing one without the other swaps the front and
        // back materials and the order of the see-through passes.
        SendPosition(*t.corners[0], offset);
        SendPosition(*t.corners[2], offset);
        SendPosition(*t.corners[1], offset);
    }
    glEnd();
}

void DrawMeshShaded(cMeshObject& object, cHWMeshRenderer* renderer, bool useHardware, float alpha,
                    const tVector3f* offset)
{
    cMesh& mesh = *object.GetMesh();
    const cDrawOptions options = *object.GetDrawOptions();
    const bool transparent = options.IsTransparent();
    const cGLStandardLighting lighting(kMeshLightDirection);
    const cGLEnableState depth(GL_DEPTH_TEST, true);
    const cGLEnableState colourMaterial(GL_COLOR_MATERIAL, true);
    const cGLShadeModelState shade(useHardware ? GL_SMOOTH : GL_FLAT);
    const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
    ColorRGBA front = *options.GetFrontColor(), selection = *options.GetSelectionColor(),
              back = *options.GetBackColor();
    // The alpha argument counts only for a transparent mesh. All three colours get it, so selected
    // triangles and back faces blend like the rest.
    if (transparent)
        front.a = selection.a = back.a = alpha;
    // The front-face setting has no guard in this function: it is read here and written back on
    // the last line. A return added in between would leave the changed setting in the context.
    GLint frontFace = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    // Colour material follows the front face only, so the glColor4fv calls below drive the front
    // and selection colours while the back keeps its own material. The mode has to be set before
    // the glMaterialfv call, because OpenGL ignores material writes to a face and parameter that
    // colour material is tracking.
    const cGLColorMaterialState materialMode(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, &back.r);

    if (useHardware && ReadyRenderer(renderer))
    {
        if (offset)
        {
            // The offset goes into the matrix, so the buffers stay as they are. The light
            // directions are already fixed in eye coordinates, so the shift does not move them.
            // The pop below relies on the matrix mode still being model-view.
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glTranslatef(offset->x, offset->y, offset->z);
        }
        {
            const cGLBlendFuncState blend(transparent ? GL_SRC_ALPHA : GL_ONE,
                                          transparent ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO);
            const cGLEnableState blending(GL_BLEND, transparent);
            const cGLEnableState cull(GL_CULL_FACE, transparent);
            // One colour is in force per DrawLists call, so the mesh takes two calls, the first in
            // the front colour and the second in the selection colour.
            glColor4fv(&front.r);
            renderer->DrawLists(true, false, false, false, false);
            glColor4fv(&selection.r);
            renderer->DrawLists(false, true, false, false, false);
        }
        if (offset)
            glPopMatrix();
    }
    else
    {
        // A see-through mesh draws its far side first (the front face counter-clockwise culls
        // the near triangles), then its near side over it.
        for (int pass = 0; pass < (transparent ? 2 : 1); ++pass)
        {
            const cGLEnableState cull(GL_CULL_FACE, transparent);
            // An opaque mesh makes a single pass with GL_CW and no culling. The front face still
            // matters there, since it decides which side two-sided lighting draws with the back
            // material.
            glFrontFace(transparent && pass == 0 ? GL_CCW : GL_CW);
            const cGLBlendFuncState blend(transparent ? GL_SRC_ALPHA : GL_ONE,
                                          transparent ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO);
            const cGLEnableState blending(GL_BLEND, transparent);
            DrawShadedTriangles(mesh, front, selection, offset);
        }
    }
    glFrontFace(GLenum(frontFace));
}

// count records of a vertex buffer drawn through an index buffer, 48-byte records with the
// position at 0 and the colour bytes at 40.
void DrawPointBuffers(std::uint32_t vertexBuffer, std::uint32_t indexBuffer, std::uint32_t count)
{
    // A buffer name of 0 means no buffer, so such a call draws nothing. glBindBuffer is tested as
    // a pointer because it may be null when the buffer functions could not be loaded.
    if (vertexBuffer == 0 || indexBuffer == 0 || count == 0 || !glBindBuffer)
        return;
    constexpr GLsizei stride = sizeof(tVertex<float>);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // While a buffer is bound, the pointer arguments are byte offsets into it, hence the casts
    // from integers. Record 2 starts at byte 2 x 48 = 96 and has its colour at 96 + 40 = 136.
    glVertexPointer(3, GL_FLOAT, stride,
                    reinterpret_cast<const void*>(std::uintptr_t(cPointCloudTree::PositionOffset)));
    glColorPointer(3, GL_UNSIGNED_BYTE, stride,
                   reinterpret_cast<const void*>(std::uintptr_t(cPointCloudTree::ColourOffset)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glDrawElements(GL_POINTS, GLsizei(count), GL_UNSIGNED_INT, nullptr);
    // With a buffer still bound, later vertex or index pointers into client memory would be taken
    // as offsets into that buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The state every point-cloud draw runs in: unlit points in their colour bytes.
class cPointCloudState
{
public:
    explicit cPointCloudState(const cVectorPointCloudObject& object)
    {
        // An unset (not positive) size keeps the size in force.
        const float size = object.GetDrawOptions()->GetPointSize();
        if (size > 0.0f)
            m_PointSize.Set(size);
    }

private:
    // Members are built in this order, before the constructor body. m_Lit must stay after
    // m_Lighting, which switches lighting on, or the points would be shaded; m_PointSize already
    // exists when the body sets a size.
    cGLStandardLighting m_Lighting{kPointCloudLightDirection};
    cGLEnableState m_Depth{GL_DEPTH_TEST, true};
    cGLEnableState m_Lit{GL_LIGHTING, false};
    cGLEnableState m_ColourMaterial{GL_COLOR_MATERIAL, true};
    cGLColorMaterialState m_MaterialMode{GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE};
    cGLFloatState m_PointSize{GL_POINT_SIZE, glPointSize};
};

// Builds the tree when the cloud has points and none is built (or a stored skeleton waits for
// them), and brings its display buffers up to date; true when the tree can be drawn. Nothing happens while a rebuild runs.
bool UpdatePointCloudOctree(cVectorPointCloudObject& object)
{
    if (!object.IsTreeReady())
        return false;
    cVectorPointCloud* cloud = object.GetCloud();
    if (!cloud)
        return false;
    cPointCloudTree& tree = object.GetTree();
    if (tree.NeedsBuild() && cloud->GetCount() > 0)
        object.RebuildPointTree();
    tree.UpdateGLBuffers();
    // Either kind of buffer is enough for true, so the kind the caller goes on to draw may still
    // be absent. DrawPointBuffers then skips zero names, and the chunk loop has nothing to visit.
    return tree.HasOverviewBuffer() || !tree.GetChunkVertexBuffers().empty();
}

} // namespace

void DrawMeshObjectGL(cMeshObject& object, bool useHardware, float alpha, const tVector3f* offset)
{
    cMesh* mesh = object.GetMesh();
    if (!mesh)
        return;
    object.HasSelection();
    const cDrawOptions& options = *object.GetDrawOptions();
    // Null is a valid renderer for the routes below; they then send the vertices themselves.
    cHWMeshRenderer* renderer = useHardware ? cHWMeshRenderer::GetFor(&object) : nullptr;
    const bool vertexColours = options.HasFlags(cDrawOptions::FlagVertexColors);
    if (options.GetDrawMode() == cDrawOptions::StylePoints)
    {
        if (vertexColours)
            DrawMeshWithVertexColors(*mesh, renderer, options.GetPointSize());
        else
            DrawMeshPoints(object, renderer, offset);
        return;
    }
    if (vertexColours)
    {
        // A size of 0 selects the triangle branch of DrawMeshWithVertexColors, which draws points
        // only for sizes above FLT_EPSILON.
        DrawMeshWithVertexColors(*mesh, renderer, 0.0f);
        return;
    }
    DrawMeshShaded(object, renderer, useHardware, alpha, offset);
}

void DrawMeshWithVertexColors(cMesh& mesh, cHWMeshRenderer* renderer, float pointSize)
{
    const cGLStandardLighting lighting(kMeshLightDirection);
    const stShadedState state;
    renderer = ReadyRenderer(renderer);
    if (pointSize > FLT_EPSILON)
    {
        cGLFloatState size(GL_POINT_SIZE, glPointSize);
        size.Set(pointSize);
        if (renderer)
        {
            renderer->DrawLists(false, false, true, false, false);
            return;
        }
        glBegin(GL_POINTS);
        for (unsigned i = 0, n = mesh.GetVertexCount(); i < n; ++i)
        {
            const tVertex<float>& v = *mesh.GetVertex(i);
            if (!v.IsVisible())
                continue;
            glColor3ub(v.red, v.green, v.blue);
            glNormal3f(v.nx, v.ny, v.nz);
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
        return;
    }
    const cGLEnableState cull(GL_CULL_FACE, false);
    const cGLShadeModelState shade(GL_SMOOTH);
    if (renderer)
    {
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        renderer->DrawListsColoured(white, white, nullptr, nullptr, nullptr);
        return;
    }
    glBegin(GL_TRIANGLES);
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (t.IsHidden())
            continue;
        // The corners go out in stored order here, so the front-face setting in force decides
        // which side two-sided lighting takes as the front.
        for (const tVertex<float>* v : t.corners)
        {
            glNormal3f(v->nx, v->ny, v->nz);
            glColor3ub(v->red, v->green, v->blue);
            glVertex3f(v->x, v->y, v->z);
        }
    }
    glEnd();
}

void DrawPointCloudObjectGL(cVectorPointCloudObject& object, bool coarseOnly)
{
    cVectorPointCloud* cloud = object.GetCloud();
    if (!cloud)
        return;
    // The coarse and level-buffer functions called below set no lighting, depth or point-size
    // state of their own. This object has to live until they return; a direct caller of those
    // functions draws in whatever state is current.
    const cPointCloudState state(object);
    // An adaptive cloud goes through its tree. The cloud marks its buffers valid whatever the
    // upload gave, so a failed upload is not tried again every frame, and is tried again once the
    // cloud changes.
    if (!object.IsAdaptiveDrawing() && cloud->EnsureGLBuffers(false))
    {
        const cGLFrameScope placement(cloud->m_matPlacement);
        DrawPointBuffers(cloud->m_uiVertexBuffer, cloud->m_uiIndexBuffer, cloud->m_nIndexCount);
        return;
    }
    // Reached by adaptive clouds, for which EnsureGLBuffers is not even called, and by other
    // clouds whose own buffers are not available.
    if (!UpdatePointCloudOctree(object))
        return;
    if (coarseOnly)
        DrawPointCloudCoarseBufferGL(object);
    else
        DrawPointCloudLevelBuffersGL(object);
}

void DrawPointCloudLevelGL(cVectorPointCloudObject& object, std::uint32_t level)
{
    cVectorPointCloud* cloud = object.GetCloud();
    if (!cloud)
        return;
    const cPointCloudState state(object);
    if (!UpdatePointCloudOctree(object))
        return;
    const cPointCloudTree& tree = object.GetTree();
    // level is a zero-based chunk index: with 4 chunks, 0 to 3 draw and 4 draws nothing. The check
    // reads the vertex list only, so the index and count lists must hold at least as many entries.
    if (level >= tree.GetChunkVertexBuffers().size())
        return;
    const cGLFrameScope placement(cloud->m_matPlacement);
    DrawPointBuffers(tree.GetChunkVertexBuffers()[level], tree.GetChunkIndexBuffers()[level],
                     tree.GetChunkPointCounts()[level]);
}

void DrawPointCloudCoarseBufferGL(cVectorPointCloudObject& object)
{
    cVectorPointCloud* cloud = object.GetCloud();
    // The tree update is repeated here because this function can also be called on its own. The
    // checks run from left to right, so an empty cloud returns before the tree is touched.
    if (!cloud || cloud->GetCount() == 0 || !UpdatePointCloudOctree(object))
        return;
    const cPointCloudTree& tree = object.GetTree();
    const cGLFrameScope placement(cloud->m_matPlacement);
    // The overview count is signed. Clamping turns a negative count into 0, which DrawPointBuffers
    // skips; converted directly, -1 would become 4294967295.
    DrawPointBuffers(tree.GetOverviewVertexBuffer(), tree.GetOverviewIndexBuffer(),
                     std::uint32_t(std::max(tree.GetOverviewPointCount(), 0)));
}

void DrawPointCloudLevelBuffersGL(cVectorPointCloudObject& object)
{
    cVectorPointCloud* cloud = object.GetCloud();
    if (!cloud || !UpdatePointCloudOctree(object))
        return;
    const cPointCloudTree& tree = object.GetTree();
    const cGLFrameScope placement(cloud->m_matPlacement);
    const auto& vertices = tree.GetChunkVertexBuffers();
    // Entry i of the three lists describes one chunk. A chunk with a zero name or count is skipped
    // without stopping the others.
    for (std::size_t i = 0; i < vertices.size(); ++i)
        DrawPointBuffers(vertices[i], tree.GetChunkIndexBuffers()[i], tree.GetChunkPointCounts()[i]);
}
