/*
 * Changes selection and visibility by walking the triangle records in index order; a mesh without
 * a triangle container skips the walks. Where the outcome depends on neighbours, the decisions are
 * first gathered in mark bits or lists and applied afterwards, so a change cannot influence later
 * decisions in the same step. Vertices are shared between triangles, so their flags are cleared
 * first and then set again from the triangles that still need them. Operations that change
 * visibility also invalidate the bounding boxes.
 */
#include "pagegeometry/selection/triangleselection.h"

#include <cmath>
#include <vector>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "pagegeometry/selection/trianglestack.h"

namespace
{

template <typename Visit>
void ForEachTriangle(cMesh& mesh, Visit&& visit)
{
    if (!mesh.GetTriangleContainer())
        return;
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
        visit(triangles[i]);
}

void SetCornersSelected(cMeshTriangle& t, bool selected)
{
    for (tVertex<float>* corner : t.corners)
        corner->SetSelected(selected);
}

void SetSelectedBit(cMeshTriangle& t, bool selected) { selected ? t.Select() : t.Deselect(); }

// Vertices go out of view, then those of every visible triangle come back: a vertex stays in view
// exactly when a visible triangle uses it.
void HideUnusedVertices(cMesh& mesh)
{
    // Clearing and setting need separate passes: in a single one, a hidden triangle visited late
    // would take a shared corner out of view although a visible triangle uses it.
    ForEachTriangle(mesh, [](cMeshTriangle& t) {
        for (tVertex<float>* corner : t.corners)
            corner->SetVisible(false);
    });
    ForEachTriangle(mesh, [](cMeshTriangle& t) {
        if (t.IsVisible())
            for (tVertex<float>* corner : t.corners)
                corner->SetVisible(true);
    });
}

// A mesh whose only set selection bits belong to hidden triangles answers false, so expanding or
// shrinking leaves it alone.
bool AnySelected(cMesh& mesh)
{
    bool any = false;
    ForEachTriangle(mesh, [&](cMeshTriangle& t) { any = any || t.IsSelected(); });
    return any;
}

} // namespace

void WandFloodFill(cMesh& mesh, cMeshTriangle* seed, double creaseAngle)
{
    if (!seed)
        return;
    // Comparing cosines avoids an arc cosine per edge. At 30 degrees the limit is about 0.866:
    // unit normals 20 degrees apart give 0.94 and pass, 40 degrees apart give 0.77 and stop. The
    // all-connected value is kept as it is, because every ordinary dot product exceeds it.
    const double limit = creaseAngle == kWandAllConnected ? kWandAllConnected : std::cos(creaseAngle);
    // Here a mark means not yet processed. It is cleared when a triangle is popped, which ends the
    // spread; a triangle reached from two sides before that may be on the stack twice, which
    // merely repeats the same assignment.
    mesh.SetTriangleMarks();
    const bool state = seed->IsSelected();
    cTriangleStack stack;
    stack.Push(seed);
    while (!stack.IsEmpty())
    {
        cMeshTriangle* t = stack.Pop();
        SetSelectedBit(*t, state);
        t->ClearMark();
        // The normal is compared with that of the triangle just popped, not the seed's, so the
        // fill can follow a gently curved surface far beyond the crease angle in total.
        for (cMeshTriangle* m : t->neighbours)
            if (m && m->IsMarked() && m->IsVisible() &&
                double(t->normal.x) * m->normal.x + double(t->normal.y) * m->normal.y +
                        double(t->normal.z) * m->normal.z >
                    limit)
                stack.Push(m);
    }
    CloseSelectionGaps(mesh, state);
    SelectCornersOfSelectedTriangles(mesh);
}

void CloseSelectionGaps(cMesh& mesh, bool state)
{
    // The pass in index order changes the records in place, yet every outcome follows from the
    // records as they were: a triangle that lacks the state could take it only with all its
    // visible neighbours having it, so none of its neighbours that lacked it can have taken it
    // before its own turn. The triangles to change are therefore found in parallel first.
    if (!mesh.GetTriangleContainer())
        return;
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    // Each range appends to its own list, so the workers need no lock, and the flags are written
    // only after all ranges have finished.
    std::vector<std::vector<cMeshTriangle*>> changing(ProcessorCount);
    ParallelForRanges(triangles.GetCount(), ProcessorCount,
                      [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
                          for (std::uint32_t i = begin; i < end; ++i)
                          {
                              cMeshTriangle& t = triangles[i];
                              if (!t.IsVisible() || t.IsSelected() == state)
                                  continue;
                              int borders = 0, agreeing = 0;
                              for (const cMeshTriangle* m : t.neighbours)
                                  if (!m || !m->IsVisible())
                                      ++borders, ++agreeing;
                                  else if (m->IsSelected() == state)
                                      ++agreeing;
                              if (borders != 3 && agreeing >= 3)
                                  changing[k].push_back(&t);
                          }
                      });
    for (const std::vector<cMeshTriangle*>& part : changing)
        for (cMeshTriangle* t : part)
            SetSelectedBit(*t, state);
}

bool ExpandSelection(cMesh& mesh)
{
    if (!AnySelected(mesh))
        return false;
    ForEachTriangle(mesh, [](cMeshTriangle& t) { t.ClearMark(); });
    // Marking before selecting limits the growth to one ring. In a strip 0-1-2-3 with only 0
    // selected, this selects 1; selecting in place would carry on through 2 and 3 in the same
    // pass.
    ForEachTriangle(mesh, [](cMeshTriangle& t) {
        if (t.IsSelected())
            for (cMeshTriangle* m : t.neighbours)
                if (m)
                    m->SetMark();
    });
    ForEachTriangle(mesh, [](cMeshTriangle& t) {
        if (t.IsMarked())
            t.Select();
    });
    return true;
}

bool ShrinkSelection(cMesh& mesh)
{
    if (!AnySelected(mesh))
        return false;
    ForEachTriangle(mesh, [](cMeshTriangle& t) { t.ClearMark(); });
    // The border is judged on the unchanged selection. Deselecting at once would turn the next
    // inner triangle into a border and could eat away the whole region in one call.
    ForEachTriangle(mesh, [](cMeshTriangle& t) {
        if (!t.IsSelected())
            return;
        for (const cMeshTriangle* m : t.neighbours)
            if (!m || !m->IsSelected())
            {
                t.SetMark();
                return;
            }
    });
    ForEachTriangle(mesh, [](cMeshTriangle& t) {
        if (t.IsMarked())
            t.Deselect();
    });
    return true;
}

bool ClearTriangleSelection(cMesh& mesh)
{
    ForEachTriangle(mesh, [](cMeshTriangle& t) {
        t.Deselect();
        SetCornersSelected(t, false);
    });
    // The answer depends on the triangle count alone, so it is true even if nothing was selected
    // before.
    return mesh.GetTriangleCount() > 0;
}

void SelectCornersOfSelectedTriangles(cMesh& mesh)
{
    // After this reset the pass only ever sets flags, so a corner shared by a selected and an
    // unselected triangle ends up selected whatever their order.
    mesh.DeselectAllVertices();
    ForEachTriangle(mesh, [](cMeshTriangle& t) {
        if (t.IsSelected())
            SetCornersSelected(t, true);
    });
}

void InvertTriangleSelection(cMesh& mesh)
{
    ForEachTriangle(mesh, [](cMeshTriangle& t) {
        if (t.IsSelected())
            t.Deselect();
        else if (t.IsVisible())
            t.Select();
    });
    SelectCornersOfSelectedTriangles(mesh);
}

void IsolateSelectedTriangles(cMesh& mesh)
{
    ForEachTriangle(mesh, [](cMeshTriangle& t) {
        if (t.IsSelected())
            t.Deselect();
        else
            SetTriangleEnabled(t, false);
        // Corners are cleared for every triangle, kept or hidden, so no shared vertex remains
        // selected.
        SetCornersSelected(t, false);
    });
    HideUnusedVertices(mesh);
    mesh.InvalidateBoundingBoxes();
}

void HideSelectedTriangles(cMesh& mesh)
{
    ForEachTriangle(mesh, [](cMeshTriangle& t) {
        if (!t.IsSelected())
            return;
        t.Deselect();
        SetCornersSelected(t, false);
        SetTriangleEnabled(t, false);
    });
    HideUnusedVertices(mesh);
    mesh.InvalidateBoundingBoxes();
}

bool ShowHiddenTriangles(cMesh& mesh)
{
    bool any = false;
    ForEachTriangle(mesh, [&](cMeshTriangle& t) {
        if (!t.IsHidden())
            return;
        any = true;
        t.Deselect();
        SetTriangleEnabled(t, true);
        for (tVertex<float>* corner : t.corners)
        {
            corner->SetSelected(false);
            // Showing triangles can only bring vertices into view, so setting the corners directly
            // is enough and the full visibility rebuild is not needed.
            corner->SetVisible(true);
        }
    });
    if (any)
        mesh.InvalidateBoundingBoxes();
    return any;
}

void InvertHiddenTriangles(cMesh& mesh)
{
    mesh.DeselectAllVertices();
    ForEachTriangle(mesh, [](cMeshTriangle& t) {
        t.Deselect();
        // The current hidden state is the new enabled state, so each triangle flips exactly once.
        SetTriangleEnabled(t, t.IsHidden());
    });
    HideUnusedVertices(mesh);
    mesh.InvalidateBoundingBoxes();
}
