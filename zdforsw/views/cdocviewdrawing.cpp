// The view object's three drawing passes inside the host's frame, the host's section planes as
// clip planes, and the stored frame that cheap redraws restore.
#include <GL/gl.h>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/host/selection/iselectionmgr.h"
#include "render/cglbufferuploader.h"
#include "render/chwmeshrenderer.h"
#include "render/glextensions.h"
#include "render/glmatrixscope.h"
#include "render/glrestoringguards.h"
#include "render/overlay/coverlaygraphics.h"
#include "render/overlay/igdigraphicslayer.h"
#include "render/scene/stipplepatterns.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/crefreshscreenthread.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/views/cdocview.h"
#include "zdforsw/views/cglclipboxstate.h"
#include "zdforsw/views/coarsemeshdrawing.h"

namespace
{

// Dimmed meshes let 40 percent of their pixels through.
constexpr float kDimmedTransparencyPercent = 40.0f;
constexpr float kMeshAlpha = 0.5f;
constexpr int kSectionPlaneCount = CDocView::kMaxSectionPlanes;
constexpr double kSectionNormalEpsilon = 1.1920928955078125e-7;

// Stippling drops whole pixels instead of blending them, so dimmed polygons need no sorting by
// depth.
const GLubyte* DimmingStipple()
{
    return TransparencyStipplePatterns()[StippleLevelForPercentage(kDimmedTransparencyPercent)].data();
}

// The entry points the draw routines call, and the uploader through which the point clouds make
// their display buffers: a renderer attached to a host window has no context of its own to do it.
void ResolveGLOnce()
{
    // Resolution happens once per process, so the first call has to come while an OpenGL context
    // is current. Both drawing passes call this before their own OpenGL work.
    static std::once_flag resolved;
    std::call_once(resolved, [] {
        LoadGLExtensions();
        InstallGLBufferUploader();
    });
}

bool UseHardwareRendering() { return theApp.m_HardwareRendering; }

// The scene objects whose features the host has selected.
std::set<ISceneObject*> SelectedObjects(IZDDocument& document)
{
    std::set<ISceneObject*> selected;
    CComPtr<IDispatch> manager;
    if (!document.GetModel() || FAILED(document.GetModel()->get_SelectionManager(&manager)))
        return selected;
    CComQIPtr<ISelectionMgr> selection(manager);
    long count = 0;
    if (!selection || FAILED(selection->GetSelectedObjectCount2(-1, &count)))
        return selected;
    for (long i = 1; i <= count; ++i)
    {
        // Declared inside the loop so that each round starts with an empty pointer: CComPtr's
        // address operator expects one, and a reused pointer could be overwritten without a
        // release. An item that is no feature, or that could not be fetched, is passed over.
        CComPtr<IDispatch> item;
        selection->GetSelectedObject6(i, -1, &item);
        if (CComQIPtr<IFeature> feature{item})
            if (ISceneObject* object = document.FindSceneObjectForFeature(feature))
                selected.insert(object);
    }
    return selected;
}

} // namespace

// Counts the flags that SetupSectionClipPlanes set. DisableSectionClipPlanes leaves the flags
// alone, so the count stands until the next setup.
int CDocView::GetSectionClipPlaneCount() const
{
    int count = 0;
    for (const std::uint8_t on : m_bClipPlaneOn)
        count += on ? 1 : 0;
    return count;
}

// Fills the rows from the front without gaps and returns how many were filled: if the host has
// planes only in slots 0 and 2, they land in rows 0 and 1 and the result is 2. The caller's array
// needs room for kMaxSectionPlanes rows. PickTriangle reads the same equations, so clicks and
// drawing agree on what is cut.
int CDocView::ReadSectionPlanes(double equations[][4]) const
{
    if (!m_pDocument || !m_iModelView)
        return 0;
    int count = 0;
    for (long i = 0; i < kSectionPlaneCount; ++i)
    {
        double point[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
        if (m_iModelView->GetSectionPlane(i, point, normal) != S_OK)
            continue;
        const tVector3d n(normal[0], normal[1], normal[2]);
        // Written as a negated comparison so that a NaN length is rejected along with a normal too
        // short to give a direction.
        if (!(n.Length() > kSectionNormalEpsilon))
            continue;
        double* equation = equations[count++];
        equation[0] = n.x;
        equation[1] = n.y;
        equation[2] = n.z;
        // A point is kept where the equation is not negative. Normal (0, 0, 1) through (0, 0, 5)
        // gives (0, 0, 1, -5): z = 7 yields 2 and stays, z = 3 yields -2 and is cut.
        equation[3] = -n.Dot(tVector3d(point[0], point[1], point[2]));
    }
    return count;
}

// OpenGL transforms each equation by the model-view matrix current at the glClipPlane call, so
// this has to run before any object's own placement is applied. The flags are cleared first, so
// planes from an earlier pass are not counted again.
void CDocView::SetupSectionClipPlanes()
{
    for (std::uint8_t& on : m_bClipPlaneOn)
        on = 0;
    double equations[kMaxSectionPlanes][4];
    const int count = ReadSectionPlanes(equations);
    for (int i = 0; i < count; ++i)
    {
        glEnable(GL_CLIP_PLANE0 + GLenum(i));
        glClipPlane(GL_CLIP_PLANE0 + GLenum(i), equations[i]);
        m_bClipPlaneOn[i] = 1;
    }
}

void CDocView::DisableSectionClipPlanes()
{
    for (int i = 0; i < 5; ++i)
        if (m_bClipPlaneOn[i] && glIsEnabled(GL_CLIP_PLANE0 + GLenum(i)))
            glDisable(GL_CLIP_PLANE0 + GLenum(i));
}

HRESULT CDocView::OnDrawScenePass()
{
    if (!m_pDocument || IsDocumentImporting())
        return S_OK;
    ResolveGLOnce();
    // From level 1 on this pass draws nothing. The main pass still draws at level 1 and falls back
    // on the stored frame from level 2.
    if (m_nFrameReuseLevel > 0)
        return S_OK;
    const bool deferred = IsRedrawDeferred();
    cMeshObject* active = m_pAddin ? m_pAddin->GetActivePageMesh() : nullptr;
    SetupSectionClipPlanes();
    // Section planes occupy the OpenGL planes from 0 up without gaps, so their count is also the
    // first plane left for the clipping box: with two sections the box asks for planes 2 to 7.
    const int boxPlane = GetSectionClipPlaneCount();
    cScene& scene = m_pDocument->GetScene();
    std::vector<stSceneObjectLocation> records;
    m_pDocument->GetShownSceneObjects(records);
    const std::set<ISceneObject*> selected = SelectedObjects(*m_pDocument);

    // Only the instant compare branch uses pointSize; drawMeshObject gets no point size and
    // depends on the mesh's own options, which is why the loop below swaps them. A null renderer
    // in the compare branch means hardware drawing is off or the mesh has no renderer of that
    // type.
    auto drawMesh = [&](cMeshObject& mesh, float pointSize) {
        if (m_pDocument->IsInstantCompareOn())
        {
            cHWMeshRenderer* renderer =
                UseHardwareRendering() ? dynamic_cast<cHWMeshRenderer*>(mesh.GetHardwareRenderer()) : nullptr;
            if (mesh.GetMesh())
                m_DrawRoutines.drawMeshWithVertexColors(*mesh.GetMesh(), renderer, pointSize);
        }
        else
            m_DrawRoutines.drawMeshObject(mesh, UseHardwareRendering(), kMeshAlpha, nullptr);
    };
    // The first sweep draws the undimmed meshes and the second the dimmed ones. Without an active
    // page mesh nothing is dimmed and the second sweep draws nothing. Transparent meshes are left
    // to DrawMainPassMeshes.
    for (int sweep = 0; sweep < 2; ++sweep)
        for (const stSceneObjectLocation& record : records)
        {
            auto* mesh = dynamic_cast<cMeshObject*>(record.object);
            if (!mesh || !mesh->IsVisible() || !mesh->GetDrawOptions() || mesh->GetDrawOptions()->IsTransparent())
                continue;
            cDrawOptions& options = *mesh->GetDrawOptions();
            // The selection colour and the coarse point style go into a working copy. It replaces
            // the mesh's options just for the draw call, and the saved copy then goes back, so
            // neither change outlives the frame.
            cDrawOptions working = options;
            const cDrawOptions saved = options;
            if (selected.count(mesh))
                working.SetFrontColor(scene.GetMeshDrawOptions()->GetFrontColor());
            if (IsCoarse(*mesh, deferred))
            {
                working.SetDrawMode(cDrawOptions::StylePoints);
                working.SetPointSize(kCoarsePointSize);
            }
            // Polygon stipple has no effect on points, so a mesh drawn as points, coarse ones
            // included, counts as undimmed and goes into the first sweep.
            const bool dimmed = active && mesh != active && working.GetDrawMode() != cDrawOptions::StylePoints;
            if (sweep == 0 && !dimmed)
            {
                options = working;
                {
                    // The box comes before the placement because its planes are fixed under the
                    // model-view matrix of that moment; in the other order the box would move with
                    // each record's location. The scopes end in reverse order, placement first.
                    const cGLClipBoxState box(scene.GetClippingBox(), boxPlane);
                    const cGLFrameScope placed(record.location);
                    drawMesh(*mesh, working.GetPointSize());
                }
                options = saved;
            }
            else if (sweep == 1 && dimmed)
            {
                const cGLClipBoxState box(scene.GetClippingBox(), boxPlane);
                const cGLPolygonStippleState stipple(DimmingStipple());
                const cGLFrameScope placed(record.location);
                drawMesh(*mesh, options.GetPointSize());
            }
        }
    // Clouds are drawn here, in coarse form, only while redraws are deferred. Otherwise
    // DrawPointClouds draws them in the main pass.
    if (deferred)
        for (const stSceneObjectLocation& record : records)
            if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(record.object); cloud && cloud->IsVisible())
            {
                const cGLClipBoxState box(scene.GetClippingBox(), boxPlane);
                const cGLFrameScope placed(record.location);
                m_DrawRoutines.drawPointCloudObject(*cloud, true);
            }
    // Called while the section planes are still enabled, so they apply to what the pages draw in
    // this pass too.
    if (m_pAddin)
        m_pAddin->DrawActivePages(0, m_Transformation);
    DisableSectionClipPlanes();
    return S_OK;
}

// StoreFrame and RestoreFrame both choose their storage by this flag, so it is settled before
// either runs. A restore finds the stored picture only if the flag has the value it had at the
// store. With host buffers in use, the cache is not even created.
void CDocView::DecideFrameStore()
{
    m_bHardwareFrameCache = !theApp.m_UseHostBuffers && m_Renderer.CreateFrameBufferCache() > 1;
}

void CDocView::StoreFrame()
{
    // The host chooses the buffer being drawn into, so it is asked for rather than assumed;
    // GL_BACK is only the starting value for the query.
    GLint buffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    if (m_bHardwareFrameCache)
        m_Renderer.SaveFrameBuffer(0, GLenum(buffer));
    else
        m_Renderer.ReadFrame(&m_FrameStore, &m_rcViewport, GLenum(buffer));
}

void CDocView::RestoreFrame()
{
    GLint buffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    if (m_bHardwareFrameCache)
        m_Renderer.RestoreFrameBuffer(0, GLenum(buffer));
    else
        m_Renderer.DrawFrame(&m_FrameStore, GLenum(buffer), false);
}

// Draws the clouds in one of three ways: coarse for the first frame after a deferral, one added
// level per frame while refining, or complete once no levels are left. Returns true when another
// frame is needed to go on refining.
bool CDocView::DrawPointClouds()
{
    if (IsRedrawDeferred())
    {
        // The scene pass draws the coarse sets; the frame after the release starts coarse.
        m_bCoarseCloudFrame = 1;
        return false;
    }
    cScene& scene = m_pDocument->GetScene();
    const int boxPlane = GetSectionClipPlaneCount();
    std::vector<stSceneObjectLocation> records;
    m_pDocument->GetShownSceneObjects(records);
    auto eachCloud = [&](auto&& draw) {
        for (const stSceneObjectLocation& record : records)
            if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(record.object); cloud && cloud->IsVisible())
            {
                const cGLClipBoxState box(scene.GetClippingBox(), boxPlane);
                const cGLFrameScope placed(record.location);
                draw(*cloud);
            }
    };
    bool refresh = false;
    if (m_bCoarseCloudFrame)
    {
        eachCloud([&](cVectorPointCloudObject& cloud) { m_DrawRoutines.drawPointCloudObject(cloud, true); });
        refresh = true;
    }
    else
    {
        // The level to add this frame; a level count that shrank since the restart ends the refinement.
        const long highest = m_nCloudLevelsLeft >= 0 ? m_pDocument->UpdatePointCloudOctrees() : -1;
        // With a highest level of 4 and 4 levels left, this frame adds level 0; the next has 3
        // left and adds level 1. Level 4 is added at 0 left, after which the counter is -1 and no
        // refresh is asked for. If the highest level has dropped to 2 while 4 are left, the result
        // is -2 and the clouds are drawn complete instead.
        const long level = highest - m_nCloudLevelsLeft;
        if (m_nCloudLevelsLeft >= 0 && level < 0)
            m_nCloudLevelsLeft = -1;
        if (m_nCloudLevelsLeft < 0)
            eachCloud([&](cVectorPointCloudObject& cloud) { m_DrawRoutines.drawPointCloudObject(cloud, false); });
        else
        {
            // The levels already drawn come back from the stored frame, so each refinement frame
            // pays for a single level.
            DecideFrameStore();
            RestoreFrame();
            eachCloud([&](cVectorPointCloudObject& cloud) {
                // A cloud with fewer levels than the deepest one is complete already.
                if (static_cast<std::size_t>(level) < cloud.GetTree().GetCellSides().size())
                    m_DrawRoutines.drawPointCloudLevel(cloud, static_cast<std::uint32_t>(level));
            });
            StoreFrame();
            refresh = --m_nCloudLevelsLeft >= 0;
        }
    }
    m_bCoarseCloudFrame = 0;
    return refresh;
}

void CDocView::DrawMainPassMeshes()
{
    cScene& scene = m_pDocument->GetScene();
    const int boxPlane = GetSectionClipPlaneCount();
    const bool deferred = IsRedrawDeferred();
    cMeshObject* active = m_pAddin ? m_pAddin->GetActivePageMesh() : nullptr;
    std::vector<stSceneObjectLocation> records;
    m_pDocument->GetShownSceneObjects(records);
    for (const stSceneObjectLocation& record : records)
    {
        auto* mesh = dynamic_cast<cMeshObject*>(record.object);
        if (!mesh || !mesh->IsVisible() || !mesh->GetDrawOptions())
            continue;
        const bool other = active && mesh != active;
        if (!mesh->GetDrawOptions()->IsTransparent() && !other)
            continue;
        const cGLClipBoxState box(scene.GetClippingBox(), boxPlane);
        // The optional lets the stipple guard last until the end of the round, covering the draw
        // call, yet exist only for meshes that are dimmed.
        std::optional<cGLPolygonStippleState> dimming;
        if (other && !IsCoarse(*mesh, deferred))
            dimming.emplace(DimmingStipple());
        const cGLFrameScope placed(record.location);
        m_DrawRoutines.drawMeshObject(*mesh, UseHardwareRendering(), kMeshAlpha, nullptr);
    }
}

void CDocView::DrawMainPassSketches(const std::vector<stSceneObjectLocation>& records)
{
    const bool pointsOnly = theApp.m_DrawPointsOnly;
    for (const stSceneObjectLocation& record : records)
    {
        auto* sketch = dynamic_cast<ZD_SketchObject*>(record.object);
        if (!sketch || !sketch->IsVisible())
            continue;
        const cGLFrameScope placed(record.location);
        m_DrawRoutines.drawSketchObject(sketch, pointsOnly);
    }
    // The sketch whose feature the user selected stands out in black lines.
    auto* highlighted = dynamic_cast<ZD_SketchObject*>(m_pDocument->GetHighlightedSection());
    if (!highlighted || !highlighted->GetDrawOptions())
        return;
    cDrawOptions& options = *highlighted->GetDrawOptions();
    // Copied by value before the colour is reset, because the getter hands out a pointer whose
    // target the reset may change.
    const ColorRGBA line = *options.GetLineColor();
    options.SetLineColor(nullptr);
    m_DrawRoutines.drawSketchObject(highlighted, pointsOnly);
    options.SetLineColor(&line);
}

void CDocView::DrawPagesOverlay()
{
    if (!m_pAddin || !m_pAddin->AnyPageWantsScreenOverlay())
        return;
    IGDIGraphicsLayer* layer =
        m_Renderer.ResizeOverlay(m_rcViewport.right - m_rcViewport.left, m_rcViewport.bottom - m_rcViewport.top);
    if (!layer || !layer->IsValid())
        return;
    // The overlay belongs to the renderer and is fetched again each frame, so the previous picture
    // has to be wiped before the pages draw.
    layer->Clear();
    m_pAddin->DrawPagesScreenOverlay(*layer->GetGraphics());
    // Pages may leave a transform on the shared graphics object; it is reset before the layer is
    // composed.
    layer->GetGraphics()->ResetTransform();
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    layer->Compose(&m_Renderer, drawBuffer != GL_FRONT);
}

HRESULT CDocView::OnDrawMainPass()
{
    if (!m_pDocument || IsDocumentImporting())
        return S_OK;
    ResolveGLOnce();
    // Every main pass sizes the view, with or without scans: off-screen work and the OpenGL report
    // need the viewport before any scan is drawn.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // OpenGL reports origin and size while RECT holds edges: a viewport of (10, 20, 800, 600)
    // becomes the rectangle 10, 20, 810, 620.
    SetViewport(RECT{viewport[0], viewport[1], viewport[0] + viewport[2], viewport[1] + viewport[3]});
    std::vector<stSceneObjectLocation> records;
    m_pDocument->GetShownSceneObjects(records);
    if (records.empty())
        return S_OK;
    // The stored frame already holds clouds, meshes, sketches, pages and overlay, so restoring it
    // replaces the whole pass. No refresh is requested on this path.
    if (m_nFrameReuseLevel >= 2)
    {
        DecideFrameStore();
        RestoreFrame();
        return S_OK;
    }
    // The scene pass switched its planes off at its end, so this pass sets them up again. It must
    // precede the draw calls below, which take the first free box plane from the section plane
    // count.
    SetupSectionClipPlanes();
    const bool refresh = DrawPointClouds();
    DrawMainPassMeshes();
    DrawMainPassSketches(records);
    if (m_pAddin)
        m_pAddin->DrawActivePages(1, m_Transformation);
    // Switched off before the overlay so that the section planes cannot cut the composed screen
    // image.
    DisableSectionClipPlanes();
    DrawPagesOverlay();
    DecideFrameStore();
    // Stored last, overlay included, so that a later restore brings back the finished picture.
    StoreFrame();
    // Refinement advances one frame at a time: the pending flag on the refresh thread is what asks
    // for the next one.
    if (refresh && m_pAddin && m_pAddin->GetRefreshThread())
        m_pAddin->GetRefreshThread()->SetPending(true);
    return S_OK;
}
