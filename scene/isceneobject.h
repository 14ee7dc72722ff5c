#pragma once
// The one interface through which the scene, the views, the renderers, the pages and the native
// document format see a scene object: identity, state bits, dependency sets, modified flags, draw
// options, attached properties, bounding box, picking, persistence and two change events (0 data
// changed, 1 state changed). tSceneObject<T> implements it for every payload type.
#include <cfloat>
#include <cstdint>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tvertex.h"
#include "scene/iserializable.h"
#include "scene/sceneguid.h"
#include "scene/tevent.h"

class cDrawOptions;
class IAttachedProperty;

class ISceneObject : public ISerializable
{
public:
    // {145D3ADC-B937-4ACB-B040-0CA0B291833F}
    static constexpr GUID ClassId = {0x145D3ADC, 0xB937, 0x4ACB, {0xB0, 0x40, 0x0C, 0xA0, 0xB2, 0x91, 0x83, 0x3F}};

    using tObjectEvent = tEvent<ISceneObject, cEventDummyLocker>;

    // State bits.
    static constexpr std::uint32_t StateVisible = 0x1;
    static constexpr std::uint32_t StateSelected = 0x2;
    static constexpr std::uint32_t StateFlag04 = 0x4;
    static constexpr std::uint32_t StateStored = 0x8; // written by the native document format
    static constexpr std::uint32_t StateFlag10 = 0x10;
    static constexpr std::uint32_t StateFlag20 = 0x20;
    static constexpr std::uint32_t StateRelayed = 0x40; // set by the scene when it relays an event

    static constexpr std::uint32_t EventDataChanged = 0;
    static constexpr std::uint32_t EventStateChanged = 1;

    static constexpr unsigned kTitleChars = 128; // 127 and the terminator

    ~ISceneObject() override = default;

    virtual bool HasData() = 0;
    virtual bool HasDirection() = 0;
    virtual bool HasCentre() = 0;
    virtual tVector3d GetDirection() = 0;
    virtual tVector3d GetCentre() = 0;
    virtual bool UpdateData() = 0;
    virtual void SetTitle(const wchar_t* title) = 0;
    virtual const wchar_t* GetTitle() = 0;
    virtual GUID GetTypeGUID() = 0;
    virtual const GUID* GetGUID() = 0;
    virtual void SetGUID(const GUID& guid) = 0;
    virtual const GUID* GetGroupGUID() = 0;
    virtual void SetGroupGUID(const GUID& guid) = 0;
    virtual std::uint32_t GetTag() = 0;
    virtual void SetTag(std::uint32_t tag) = 0;
    virtual void ClearState() = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual void Select() = 0;
    virtual void Deselect() = 0;
    virtual void ToggleSelection() = 0;
    virtual void SetAllSelected(bool selected) = 0;
    virtual void SelectAll() = 0;
    virtual void DeselectAll() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void ToggleVisibility() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetFlag04() = 0;
    virtual void ClearFlag04() = 0;
    virtual void ToggleFlag04() = 0;
    virtual void SetFlag04State(bool on) = 0;
    virtual void SetFlag10() = 0;
    virtual void ClearFlag10() = 0;
    virtual void SetFlag10State(bool on) = 0;
    virtual bool HasFlag10() = 0;
    virtual void SetFlag08() = 0;
    virtual void ClearFlag08() = 0;
    virtual void ToggleFlag08() = 0;
    virtual void SetFlag08State(bool on) = 0;
    virtual void SetFlag40State(bool on) = 0;
    virtual bool HasFlag40() = 0;
    virtual void ClearFlag20() = 0;
    virtual void SetFlag20() = 0;
    virtual void ClearDependencies() = 0;
    virtual void ClearDependants() = 0;
    virtual tGuidSet& GetDependencies() = 0;
    virtual tGuidSet& GetDependants() = 0;
    virtual void SetDependencies(const tGuidSet& set) = 0;
    virtual void SetDependants(const tGuidSet& set) = 0;
    virtual void AddDependency(const GUID& guid) = 0;
    virtual void AddDependant(const GUID& guid) = 0;
    virtual bool ReservedCheck1() = 0;
    virtual bool ReservedCheck2() = 0;
    virtual bool RemoveDependency(const GUID& guid) = 0;
    virtual bool RemoveDependant(const GUID& guid) = 0;
    virtual void ReservedHook1() = 0;
    virtual void ReservedHook2() = 0;
    virtual bool IsModified() = 0;
    virtual void SetModified(bool modified) = 0;
    virtual void ResetModified() = 0;
    virtual void ClearModified() = 0;
    virtual bool IsClean() = 0;
    virtual void SetLinkedObject(ISceneObject* object) = 0;
    virtual ISceneObject* GetLinkedObject() = 0;
    virtual bool HasFlag08() = 0;
    virtual bool IsSelected() = 0;
    virtual bool IsVisible() = 0;
    virtual bool HasFlag20() = 0;
    virtual bool HasFlag04() = 0;
    virtual bool HasState(std::uint32_t mask) = 0;
    virtual void Transform(const tMatrix34d* m) = 0;
    virtual const tAlignedBBox<float>* GetBoundingBox() = 0;
    virtual const cDrawOptions* GetDrawOptions() const = 0;
    virtual cDrawOptions* GetDrawOptions() = 0;
    virtual bool ReservedCheck3() = 0;
    virtual void ReservedHook3() = 0;
    // The point under the view aperture; (FLT_MAX, FLT_MAX, FLT_MAX) when nothing was hit.
    virtual tVector3f PickPoint(const tMatrix34d* view, const float* offset, float halfWidth, float halfHeight) = 0;
    // The nearest vertex under view position (px, py); a miss has its x at FLT_MAX.
    virtual tVertex<float> PickVertex(const tMatrix34d& view, const float* offset, float px, float py, double width,
                                      double height) = 0;
    virtual IAttachedProperty* AddProperty(IAttachedProperty* property, bool replace) = 0;
    virtual IAttachedProperty* GetProperty(const wchar_t* name) = 0;
    virtual void RemoveProperty(const wchar_t* name) = 0;
    virtual bool HasProperty(const wchar_t* name) = 0;

    // Event 0 (data changed) or 1 (state changed); null for any other index.
    tObjectEvent* GetEvent(std::uint32_t index) { return index < 2 ? &m_Events[index] : nullptr; }
    // Fires event 0 or 1 with this object as sender; any other index does nothing.
    void FireEvent(std::uint32_t index)
    {
        if (index < 2)
            m_Events[index].Fire(this);
    }

private:
    tObjectEvent m_Events[2];
};

// The nothing-hit vertex of picking: position FLT_MAX three times, flag word 1 (invalid), normal 0,
// deviation FLT_MAX, colour 0.
inline tVertex<float> MakeNoHitVertex()
{
    tVertex<float> v(FLT_MAX, FLT_MAX, FLT_MAX);
    v.flags = tVertex<float>::FlagInvalid;
    return v;
}
