/*
 * Answers scene-wide questions by walking the objects through the iterator that the concrete scene
 * supplies. Boxes and picks are asked of each visible object and merged here, while ShowOnly sets
 * the visibility those walks depend on. Each walk owns its iterator and deletes it at the end, and
 * a null iterator counts as an empty scene.
 */
#include "scene/i3dscene.h"

#include <memory>

#include "scene/csceneobjectiterator.h"

tAlignedBBox<float>& I3DScene::ComputeBoundingBox(tAlignedBBox<float>& out)
{
    out.Reset();
    std::unique_ptr<cSceneObjectIterator> it(CreateIterator());
    for (; it && !it->IsDone(); it->Next())
    {
        ISceneObject* object = it->CurrentObject();
        if (!object->IsVisible())
            continue;
        if (const tAlignedBBox<float>* box = object->GetBoundingBox())
            out.AddBox(*box);
    }
    return out;
}

tAlignedBBox<float>& I3DScene::GetBoundingBox(tAlignedBBox<float>& out, ISceneObject* object)
{
    if (!object)
        return ComputeBoundingBox(out);
    // A single object's box is given even when the object is hidden; an object without a box
    // yields the empty one.
    const tAlignedBBox<float>* box = object->GetBoundingBox();
    out = box ? *box : tAlignedBBox<float>();
    return out;
}

void I3DScene::ShowOnly(ISceneObject* object)
{
    std::unique_ptr<cSceneObjectIterator> it(CreateIterator());
    for (; it && !it->IsDone(); it->Next())
    {
        ISceneObject* current = it->CurrentObject();
        // A null argument matches no object and so hides them all.
        current->SetVisible(current == object);
    }
}

ISceneObject*& I3DScene::PickNearestVertex(ISceneObject*& object, const tMatrix34d& view, const float* reference,
                                           float px, float py, double width, double height, tVertex<float>& vertex)
{
    // Both outputs are reset before the first exit, so a call without a reference leaves no
    // earlier pick behind.
    object = nullptr;
    vertex = MakeUnsetVertex();
    if (!reference)
        return object;
    // Depth is the third row of the view applied to the point minus the reference; the larger
    // value is nearer to the viewer. With row (0, 0, 1, 0) and reference 0, a vertex at z = 5
    // beats one at z = 2.
    auto depthOf = [&](const tVertex<float>& p) {
        const double d = (double(p.x) - reference[0]) * view.e[8] + (double(p.y) - reference[1]) * view.e[9] +
                         (double(p.z) - reference[2]) * view.e[10] + view.e[11];
        return static_cast<float>(d);
    };
    std::unique_ptr<cSceneObjectIterator> it(CreateIterator());
    for (; it && !it->IsDone(); it->Next())
    {
        ISceneObject* current = it->CurrentObject();
        if (!current->IsVisible())
            continue;
        const tVertex<float> hit = current->PickVertex(view, reference, px, py, width, height);
        if (!IsPickHit(hit.x))
            continue;
        // Ties keep the earlier object.
        if (!IsPickHit(vertex.x) || depthOf(hit) > depthOf(vertex))
        {
            vertex = hit;
            object = current;
        }
    }
    return object;
}

bool I3DScene::PickCentre(const tMatrix34d* view, const float* offset, float halfWidth, float halfHeight,
                          tVector3f& point)
{
    point = tVector3f(0, 0, 0);
    unsigned count = 0;
    std::unique_ptr<cSceneObjectIterator> it(CreateIterator());
    for (; it && !it->IsDone(); it->Next())
    {
        ISceneObject* current = it->CurrentObject();
        if (!current->IsVisible())
            continue;
        const tVector3f hit = current->PickPoint(view, offset, halfWidth, halfHeight);
        // Objects that were missed must not enter the sum, as their FLT_MAX would swamp it.
        if (!IsPickHit(hit.x))
            continue;
        point.x += hit.x;
        point.y += hit.y;
        point.z += hit.z;
        ++count;
    }
    if (count == 0)
        return false;
    // Each object weighs the same, whatever its size: hits (2, 0, 0) and (4, 0, 6) give (3, 0, 3).
    const double scale = 1.0 / static_cast<float>(count);
    point = tVector3f(static_cast<float>(point.x * scale), static_cast<float>(point.y * scale),
                      static_cast<float>(point.z * scale));
    return true;
}
