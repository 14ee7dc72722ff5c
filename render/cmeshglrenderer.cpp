/*
 * Draws a mesh object vertex by vertex with fixed-function OpenGL, in layers chosen by its draw
 * options. Attach fetches mesh and options, and Draw then sets blending, culling and shading,
 * fills the surface or draws points, and lays wire-frame, boundary edges and bounding box on top.
 * Solid drawing makes one pass for unselected and one for selected triangles, and either replays a
 * display list or watches a time limit. State guards limited to a block put back what each layer
 * changes, so the order of the blocks matters.
 */
#include "render/cmeshglrenderer.h"

#include <GL/gl.h>

#include <algorithm>

#include "render/cglfloatstate.h"
#include "render/glstateguards.h"
#include "scene/cmeshobject.h"
#include "scene/isceneobject.h"

namespace
{

// Either bit keeps a vertex from being drawn as a point.
constexpr std::uint32_t kFlagVertexHidden = tVertex<float>::FlagInvalid | tVertex<float>::FlagHidden;

// Edge k of a triangle (corner k to the next) as a pair of GL_LINES vertices.
void EmitEdge(const cMeshTriangle& t, int k)
{
    const tVertex<float>* a = t.corners[k];
    const tVertex<float>* b = t.corners[(k + 1) % 3];
    glVertex3f(a->x, a->y, a->z);
    glVertex3f(b->x, b->y, b->z);
}

// A static object, because Draw stores the address in m_pParams, where a local would be left
// dangling.
const stObjectDrawParams& DefaultParams()
{
    static const stObjectDrawParams params;
    return params;
}

// Gives glPointSize the form of an ordinary function whose address cGLFloatState can take.
void SetPointSize(GLfloat size) { glPointSize(size); }

ColorRGBA Brightened(const ColorRGBA& c, float factor)
{
    return ColorRGBA(std::min(c.r * factor, 1.0f), std::min(c.g * factor, 1.0f), std::min(c.b * factor, 1.0f), 1.0f);
}

} // namespace

// Whole milliseconds, rounded down. Since callers test for greater than the limit, a limit of 10
// is exceeded from 11 ms on.
std::uint32_t cMeshGLRenderer::ElapsedMilliseconds(tClock::time_point start)
{
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(tClock::now() - start).count());
}

// Keeps plain pointers and owns nothing, so the object must outlive the drawing or be replaced by
// another Attach. Null detaches. True promises a mesh only; missing draw options show up in Draw,
// which then draws nothing.
bool cMeshGLRenderer::Attach(ISceneObject* object)
{
    m_pObject = object;
    m_pDrawOptions = object ? object->GetDrawOptions() : nullptr;
    m_pMesh = object ? static_cast<cMesh*>(object->Query(cMesh::ClassId)) : nullptr;
    return m_pMesh != nullptr;
}

std::uint32_t cMeshGLRenderer::Draw(const stObjectDrawParams* params, std::uint32_t timeLimit, bool* completed)
{
    if (!m_pMesh || !m_pDrawOptions || m_pMesh->GetVertexCount() == 0)
        return 0;
    // Lets the passes write through completed without testing it for null.
    bool ignored = true;
    if (!completed)
        completed = &ignored;
    // Keeps the caller's address, not a copy, for the passes called below.
    m_pParams = params ? params : &DefaultParams();
    const std::uint32_t mode = m_pDrawOptions->GetDrawMode();
    const std::uint32_t flags = m_pDrawOptions->GetFlags();
    const bool transparent = (flags & cDrawOptions::FlagTransparent) != 0;
    const bool twoSided = (flags & cDrawOptions::FlagBackFaces) != 0;
    std::uint32_t result = 0;
    if (transparent)
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    {
        // Pushes filled faces slightly back in depth, so that the lines drawn later on the same
        // surface win the depth test and do not flicker through it.
        glPolygonOffset(1.0f, 1.0f);
        cGLEnableState offset(GL_POLYGON_OFFSET_FILL, true);
        cGLEnableState lighting(GL_LIGHTING, true);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // Flat wins when both style bits are set.
        if (mode & cDrawOptions::StyleFlat)
            glShadeModel(GL_FLAT);
        else if (mode & cDrawOptions::StyleSmooth)
            glShadeModel(GL_SMOOTH);
        glCullFace(GL_BACK);
        // Back faces are drawn only when two-sided and opaque; a transparent mesh is culled even
        // with the back-face flag set.
        cGLEnableState cull(GL_CULL_FACE, !(twoSided && !transparent));
        // Points are drawn only when neither surface style is set.
        if (mode & (cDrawOptions::StyleFlat | cDrawOptions::StyleSmooth))
            result = DrawSolid(timeLimit, completed);
        else if (mode & cDrawOptions::StylePoints)
            result = DrawPoints(timeLimit, completed);
    }
    if (transparent)
    {
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }
    if (mode & cDrawOptions::StyleWireframe)
    {
        // Over a transparent mesh the lines ignore depth, so those behind the surface show too.
        // Over an opaque one the test stays as the caller had it.
        cGLEnableState depth(GL_DEPTH_TEST, !transparent && glIsEnabled(GL_DEPTH_TEST));
        result = DrawWireframe(timeLimit, completed);
    }
    if (flags & cDrawOptions::FlagEdgeOverlay)
    {
        cGLEnableState depth(GL_DEPTH_TEST, !transparent && glIsEnabled(GL_DEPTH_TEST));
        result = DrawBoundaries(timeLimit, completed);
    }
    if (flags & cDrawOptions::FlagBoundingBox)
    {
        // The box is computed only when needed and stale, then drawn in white.
        if (!m_pMesh->IsBoundingBoxValid())
            m_pMesh->ComputeBoundingBox();
        DrawBoxGL(m_pMesh->GetBoundingBox(), 1.0f, 1.0f, 1.0f);
    }
    return result;
}

std::uint32_t cMeshGLRenderer::DrawPoints(std::uint32_t timeLimit, bool* completed)
{
    const float size = m_pDrawOptions->GetPointSize();
    cGLFloatState pointSize(GL_POINT_SIZE, &SetPointSize);
    // A negative size stands for the default of 1.5.
    pointSize.Set(size < 0.0f ? 1.5f : size);
    const float* view = m_pParams->viewDirection;
    // A zero view direction means there is none: lighting is then off, no point is dropped for
    // facing away, and the colours are raised by 1.8.
    const bool unlit = view[0] == 0.0f && view[1] == 0.0f && view[2] == 0.0f;
    const float factor = unlit ? 1.8f : 1.0f;
    const ColorRGBA front = Brightened(*m_pDrawOptions->GetFrontColor(), factor);
    const ColorRGBA selection = Brightened(*m_pDrawOptions->GetSelectionColor(), factor);
    const bool twoSided = m_pDrawOptions->HasFlags(cDrawOptions::FlagBackFaces);
    cGLEnableState lighting(GL_LIGHTING, !unlit);
    // Makes glColor4f set the ambient and diffuse material, so that a lit point still takes its
    // colour from the calls inside glBegin.
    cGLEnableState colourMaterial(GL_COLOR_MATERIAL, true);
    cGLColorMaterialState materialMode(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);

    *completed = true;
    const tClock::time_point start = tClock::now();
    const std::uint32_t step = m_pParams->pointStep;
    const ColorRGBA* current = nullptr;
    glBegin(GL_POINTS);
    for (std::uint32_t i = 0, n = m_pMesh->GetVertexCount(); i < n; ++i)
    {
        const tVertex<float>* v = m_pMesh->GetVertex(i);
        if (v->flags & kFlagVertexHidden)
            continue;
        if (m_pParams->selectedPointsOnly && !v->IsSelected())
            continue;
        // Thins by vertex number, not by points drawn: a step of 3 keeps 0, 3, 6 and so on, before
        // hidden ones are taken out. Steps 0 and 1 keep everything.
        if (step > 1 && i % step != 0)
            continue;
        if (twoSided)
            glNormal3f(v->nx, v->ny, v->nz);
        else if (!unlit)
        {
            // Keeps points whose normal has a positive component along the view vector. Written as
            // a negated test, it also drops a normal at right angles, a zero normal and one that
            // is not a number.
            const double facing = double(v->nx) * view[0] + double(v->ny) * view[1] + double(v->nz) * view[2];
            if (!(facing > 0.0))
                continue;
            glNormal3f(v->nx, v->ny, v->nz);
        }
        const ColorRGBA* colour = v->IsSelected() ? &selection : &front;
        // Compares addresses, so the colour is sent only when selection changes from one drawn
        // point to the next.
        if (colour != current)
        {
            glColor4f(colour->r, colour->g, colour->b, colour->a);
            current = colour;
        }
        glVertex3f(v->x, v->y, v->z);
    }
    glEnd();
    // The limit does not cut the loop short: the points have all been handled by now, and an
    // overrun is only reported. Within the limit the answer is 0, not the time taken.
    const std::uint32_t elapsed = ElapsedMilliseconds(start);
    if (elapsed > timeLimit)
    {
        *completed = false;
        return elapsed;
    }
    return 0;
}

// Draws the triangles of one selection state, so that the material is set once per pass and not
// per triangle. Returns false only when a timed pass ran out of time.
bool cMeshGLRenderer::DrawTrianglePass(bool selectedPass, bool timed, tClock::time_point start, std::uint32_t timeLimit,
                                       bool* sawSelected)
{
    const ColorRGBA& front = *m_pDrawOptions->GetFrontColor();
    const ColorRGBA& back = *m_pDrawOptions->GetBackColor();
    const ColorRGBA& selection = *m_pDrawOptions->GetSelectionColor();
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, selectedPass ? &selection.r : &front.r);
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, selectedPass ? &selection.r : &back.r);
    const bool flat = (m_pDrawOptions->GetDrawMode() & cDrawOptions::StyleFlat) != 0;
    bool finished = true;
    glBegin(GL_TRIANGLES);
    for (std::uint32_t i = 0, n = m_pMesh->GetTriangleCount(); i < n; ++i)
    {
        // The clock is read only at every kTimeCheckInterval-th triangle to keep its cost low, so
        // a pass can overrun by one interval. Leaving by break still reaches glEnd, which must
        // close the open glBegin.
        if (timed && i % kTimeCheckInterval == 0 && ElapsedMilliseconds(start) > timeLimit)
        {
            finished = false;
            break;
        }
        const cMeshTriangle* t = m_pMesh->GetTriangle(i);
        if (t->flags & cMeshTriangle::FlagHidden)
            continue;
        const bool selected = (t->flags & cMeshTriangle::FlagSelected) != 0;
        // Noted before the triangle is skipped, so the unselected pass tells its caller whether a
        // second pass has anything to draw.
        if (selected && sawSelected)
            *sawSelected = true;
        if (selected != selectedPass)
            continue;
        if (flat)
        {
            // Flat shading relies on the triangle's own normal, so degenerate triangles are left
            // out here; smooth shading uses the vertex normals and draws them.
            if (t->degenerate)
                continue;
            glNormal3f(t->normal.x, t->normal.y, t->normal.z);
            for (const tVertex<float>* v : t->corners)
                glVertex3f(v->x, v->y, v->z);
        }
        else
        {
            for (const tVertex<float>* v : t->corners)
            {
                glNormal3f(v->nx, v->ny, v->nz);
                glVertex3f(v->x, v->y, v->z);
            }
        }
    }
    glEnd();
    return finished;
}

std::uint32_t cMeshGLRenderer::DrawSolid(std::uint32_t timeLimit, bool* completed)
{
    // An object that has the hardware renderer property is drawn without a time limit and without
    // the display list when the parameters ask for that renderer.
    if (m_pParams->useHardwareRenderer && m_pObject && m_pObject->GetProperty(cMeshObject::kHardwareRendererKey))
        return DrawSolidImmediate(timeLimit, completed);
    *completed = true;
    glDisable(GL_TEXTURE_2D);
    const GLuint list = m_pMesh->GetDisplayListNames()[0];
    // List name 0 means that the mesh has none, and meshes at or above the triangle limit are
    // drawn directly.
    if (m_pParams->useDisplayList && list != 0 && m_pMesh->GetTriangleCount() < kDisplayListTriangleLimit)
    {
        // The list belongs to the context it was recorded in; in another one it is recorded anew.
        if (m_pMesh->IsDisplayListValid() && glIsList(list))
        {
            glCallList(list);
            return 0;
        }
        if (glIsList(list))
            glDeleteLists(list, 1);
        // Compiled, then called: Mesa executes material changes of a list being compiled and
        // executed at once out of order, drawing the first pass in the second pass's colour.
        glNewList(list, GL_COMPILE);
        // Recorded untimed, since a pass cut short would leave a partial list to be replayed at
        // every later draw. Colours and the choice of normals are recorded too, so a change to
        // them shows only once the list has been marked invalid.
        DrawTrianglePass(false, false, tClock::now(), 0, nullptr);
        DrawTrianglePass(true, false, tClock::now(), 0, nullptr);
        glEndList();
        glCallList(list);
        m_pMesh->SetDisplayListValid(true);
        return 0;
    }
    const tClock::time_point start = tClock::now();
    bool sawSelected = false;
    bool finished = DrawTrianglePass(false, true, start, timeLimit, &sawSelected);
    // The second pass shares the start time and gets only what is left: with a limit of 50 ms and
    // 30 ms used, 20 ms remain. It is skipped after a timeout or when nothing is selected.
    if (finished && sawSelected)
        finished = DrawTrianglePass(true, true, start, timeLimit, nullptr);
    *completed = finished;
    return ElapsedMilliseconds(start);
}

// Ignores the limit and reports completion each time; the 0 passed on is never compared, because
// the passes are untimed.
std::uint32_t cMeshGLRenderer::DrawSolidImmediate(std::uint32_t, bool* completed)
{
    *completed = true;
    const tClock::time_point start = tClock::now();
    bool sawSelected = false;
    DrawTrianglePass(false, false, start, 0, &sawSelected);
    if (sawSelected)
        DrawTrianglePass(true, false, start, 0, nullptr);
    return ElapsedMilliseconds(start);
}

std::uint32_t cMeshGLRenderer::DrawWireframe(std::uint32_t, bool*)
{
    if (m_pMesh->GetTriangleCount() == 0)
        return 0;
    // Put back afterwards, so that later drawing does not inherit line mode or flat shading.
    cGLLineWidthState width(m_pDrawOptions->GetLineWidth());
    cGLShadeModelState shade(GL_FLAT);
    cGLPolygonModeState polygon(GL_FRONT, GL_LINE);
    cGLEnableState lighting(GL_LIGHTING, false);
    const ColorRGBA& wire = *m_pDrawOptions->GetFifthColor();
    const ColorRGBA& selection = *m_pDrawOptions->GetSelectionColor();
    // Matches the colour sent just above, so the first unselected triangle does not send it again.
    const ColorRGBA* current = &wire;
    glBegin(GL_LINES);
    glColor4fv(&wire.r);
    for (std::uint32_t i = 0, n = m_pMesh->GetTriangleCount(); i < n; ++i)
    {
        const cMeshTriangle* t = m_pMesh->GetTriangle(i);
        if (t->flags & cMeshTriangle::FlagHidden)
            continue;
        const ColorRGBA* colour = (t->flags & cMeshTriangle::FlagSelected) ? &selection : &wire;
        if (colour != current)
        {
            glColor4fv(&colour->r);
            current = colour;
        }
        // Each triangle emits its own edges, so a shared edge is drawn twice unless it is marked
        // hidden in one of the two.
        for (int k = 0; k < 3; ++k)
            if (!t->IsEdgeHidden(k))
                EmitEdge(*t, k);
    }
    glEnd();
    return 0;
}

std::uint32_t cMeshGLRenderer::DrawBoundaries(std::uint32_t, bool*)
{
    {
        cGLEnableState lighting(GL_LIGHTING, false);
        cGLLineWidthState width(m_pDrawOptions->GetEdgeLineWidth());
        const ColorRGBA& line = *m_pDrawOptions->GetLineColor();
        const ColorRGBA& selection = *m_pDrawOptions->GetSelectionColor();
        glBegin(GL_LINES);
        for (std::uint32_t i = 0, n = m_pMesh->GetTriangleCount(); i < n; ++i)
        {
            const cMeshTriangle* t = m_pMesh->GetTriangle(i);
            if (t->flags & cMeshTriangle::FlagHidden)
                continue;
            glColor4fv((t->flags & cMeshTriangle::FlagSelected) ? &selection.r : &line.r);
            // An edge without a neighbour belongs to one triangle alone, so it is emitted once, in
            // that triangle's colour.
            for (int k = 0; k < 3; ++k)
                if (!t->neighbours[k])
                    EmitEdge(*t, k);
        }
        glEnd();
    }
    // Leaves depth writing on, whatever it was before the call.
    glDepthMask(GL_TRUE);
    return 0;
}

// Draws the twelve edges in two steps: a closed outline of four edges at the lowest and highest z,
// then four lines joining them. Lighting is put back afterwards, but the current colour stays
// changed.
void DrawBoxGL(const tAlignedBBox<float>& box, float red, float green, float blue)
{
    glColor3f(red, green, blue);
    cGLEnableState lighting(GL_LIGHTING, false);
    const auto& lo = box.min;
    const auto& hi = box.max;
    for (float z : {lo.z, hi.z})
    {
        // Five points for four edges, the last repeating the first to close the strip.
        glBegin(GL_LINE_STRIP);
        glVertex3f(lo.x, lo.y, z);
        glVertex3f(lo.x, hi.y, z);
        glVertex3f(hi.x, hi.y, z);
        glVertex3f(hi.x, lo.y, z);
        glVertex3f(lo.x, lo.y, z);
        glEnd();
    }
    glBegin(GL_LINES);
    for (float x : {lo.x, hi.x})
        for (float y : {lo.y, hi.y})
        {
            glVertex3f(x, y, lo.z);
            glVertex3f(x, y, hi.z);
        }
    glEnd();
}
