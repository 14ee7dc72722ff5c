#pragma once
// The scene interface the rest of the system sees: the objects of one document, five scene events
// (0 added, 1 removed, 2 object state changed, 3 object data changed, 4 cleared), lookups, picking
// over the visible objects and bounding boxes. cBase3DScene implements it over a container.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tvertex.h"
#include "scene/isceneobject.h"
#include "scene/tevent.h"

class cSceneObjectIterator;

class I3DScene
{
public:
    using tSceneEvent = tEventEx<I3DScene, ISceneObject*, cEventDummyLocker>;

    static constexpr std::uint32_t EventAdded = 0;
    static constexpr std::uint32_t EventRemoved = 1;
    static constexpr std::uint32_t EventStateChanged = 2;
    static constexpr std::uint32_t EventDataChanged = 3;
    static constexpr std::uint32_t EventCleared = 4;
    static constexpr std::uint32_t kEventCount = 5;

    I3DScene() = default;
    I3DScene(const I3DScene&) = delete;
    I3DScene& operator=(const I3DScene&) = delete;
    virtual ~I3DScene() = default;

    virtual void Clear() = 0;
    // Union of the valid boxes of the visible objects; the empty box when there is none.
    virtual tAlignedBBox<float>& ComputeBoundingBox(tAlignedBBox<float>& out);
    // A copy of the object's box, or ComputeBoundingBox for null.
    virtual tAlignedBBox<float>& GetBoundingBox(tAlignedBBox<float>& out, ISceneObject* object);
    virtual void TransformAll(const tMatrix34d* m) = 0;
    virtual void ReservedHook() = 0;
    virtual void InitColourItems() = 0;
    virtual void PrepareObject(ISceneObject* object) = 0;
    virtual void ApplyColours() = 0;
    // A new iterator on the first object; the caller deletes it.
    virtual cSceneObjectIterator* CreateIterator() = 0;
    virtual void GetReservedObject(ISceneObject*& out) = 0;
    virtual ISceneObject* FindByGUID(const GUID& guid) = 0;
    virtual bool InsertObject(ISceneObject* object, ISceneObject* reference) = 0;
    virtual bool AddObject(ISceneObject* object) = 0;
    virtual bool DeleteObject(ISceneObject* object) = 0;
    virtual bool RemoveObject(ISceneObject* object) = 0;
    // Shows the given object and hides every other one.
    virtual void ShowOnly(ISceneObject* object);
    virtual std::uint32_t GetObjectCount() = 0;
    // The vertex nearest to the viewer among the visible objects' picks; a null object and the
    // unset vertex when nothing was hit. Answers the object out-parameter.
    virtual ISceneObject*& PickNearestVertex(ISceneObject*& object, const tMatrix34d& view, const float* reference,
                                             float px, float py, double width, double height, tVertex<float>& vertex);
    // The average of the visible objects' picked points; false and (0, 0, 0) when none hit.
    virtual bool PickCentre(const tMatrix34d* view, const float* offset, float halfWidth, float halfHeight,
                            tVector3f& point);

    // Scene event 0 to 4, null for another index, so that observers can subscribe.
    tSceneEvent* GetSceneEvent(std::uint32_t index) { return index < kEventCount ? &m_Events[index] : nullptr; }
    void FireSceneEvent(std::uint32_t index, ISceneObject* object)
    {
        if (index < kEventCount)
            m_Events[index].Fire(this, object);
    }

private:
    tSceneEvent m_Events[kEventCount];
};

// The unset vertex of scene picking: position FLT_MAX three times, every other field 0 but the
// deviation (FLT_MAX).
inline tVertex<float> MakeUnsetVertex() { return tVertex<float>(FLT_MAX, FLT_MAX, FLT_MAX); }

// A picked position is a hit when its x is not FLT_MAX.
inline bool IsPickHit(float x) { return std::fabs(x - FLT_MAX) >= FLT_EPSILON; }
