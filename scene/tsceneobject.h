/*
 * Holds a scene object's common state beside one owned payload and answers the interface from the
 * two. Changes to the visible, selected, 0x04 and 0x10 bits run through RaiseBit and LowerBit,
 * which fire an event only when the bit really flips; the other bits are written straight into
 * m_State. The payload enters and leaves through SetData, which keeps its owner pointer in step.
 * Save and Load carry one fixed-size record through MakeRecord and ReadRecord; the payload, the
 * properties, the dependency sets and the linked object are not in it.
 */
#pragma once
// The whole scene-object interface implemented once for every payload type T (cMesh and the other
// geometry kinds, or VOID_OBECT for none). A concrete kind derives from one instantiation, gives
// its type GUID and bounding box and overrides a handful of operations.
//
// Only the operations that say so fire events: the visibility, selection, 0x04 and 0x10 changes,
// SetTitle and SetGroupGUID fire event 1 (state changed), Transform of a payload fires event 0.
#include <cfloat>
#include <cwchar>
#include <map>
#include <string>
#include <type_traits>

#include "appkernel/core/interfaces/ibinstream.h"
#include "appservices/createnewguid.h"
#include "scene/cdrawoptions.h"
#include "scene/iattachedproperty.h"
#include "scene/isceneobject.h"
#include "scene/sceneobjectrecord.h"

// The payload of scene objects that have none.
struct VOID_OBECT
{
    virtual ~VOID_OBECT() = default;
};

// T needs no common base: what it offers (IBase, IBaseAggregate, HasCentre, a transform method) is
// tested with if constexpr, so a payload lacking a method still compiles and gets the fallback
// answer. The toggles and combined setters call the virtual Select, Show and the like, so a kind
// that overrides those changes the combined operations too.
template <typename T>
class tSceneObject : public ISceneObject
{
public:
    using tPropertyMap = std::map<std::wstring, tSafePtr<IAttachedProperty>>;

    // Virtual calls made here run this class's versions, since the derived part does not exist
    // yet. m_State starts at 0, so Show really flips the visible bit and fires.
    tSceneObject()
    {
        CreateNewGUID(m_Guid);
        Show(); // nobody is subscribed yet
        m_State &= ~StateRelayed;
    }

    // The linked object first, then the properties one at a time in map order, then the payload.
    ~tSceneObject() override
    {
        // An object linked to itself must be skipped, or delete would enter this destructor again.
        if (m_pLinked && m_pLinked != this)
            delete m_pLinked;
        m_pLinked = nullptr;
        while (!m_Properties.empty())
            m_Properties.erase(m_Properties.begin());
        // An IBase payload has its owner pointer cleared before it is deleted, so that pointer
        // cannot lead its destructor back to this half-destroyed object.
        DeleteData();
    }

    // A copy would hold the same m_pData and m_pLinked, and both destructors would delete them.
    tSceneObject(const tSceneObject&) = delete;
    tSceneObject& operator=(const tSceneObject&) = delete;

    // ISerializable
    bool SaveTxt(ITxtStream*) override { return false; }
    // Writes exactly kSceneObjectRecordSize bytes and ignores both number arguments.
    bool Save(IBinStream* stream, std::uint32_t, std::uint32_t) override
    {
        if (!stream)
            return false;
        std::uint8_t bytes[kSceneObjectRecordSize];
        EncodeSceneObjectRecord(MakeRecord(), bytes);
        return stream->Write(bytes, kSceneObjectRecordSize, nullptr);
    }
    bool LoadTxt(ITxtStream*) override { return false; }
    bool Load(IBinStream* stream, std::uint32_t, std::uint32_t) override { return ReadRecord(stream); }

    // IBase: the type GUID and ISceneObject answer the object, IBase its IBase part; the rest goes
    // to the payload's own query.
    void* Query(const GUID& id) override
    {
        // The void pointer must carry the address of the very base the caller casts back to, hence
        // a static_cast before the return; with several bases these addresses can differ.
        if (GuidEquals(id, GetTypeGUID()) || GuidEquals(id, ISceneObject::ClassId))
            return static_cast<ISceneObject*>(this);
        if (GuidEquals(id, IBase::ClassId))
            return static_cast<IBase*>(this);
        // Lets a query for one of the payload's interfaces succeed on the scene object that holds
        // it; without a payload the answer is null.
        if constexpr (std::is_base_of_v<IBaseAggregate, T>)
            return m_pData ? m_pData->QueryInterface0(id) : nullptr;
        else
            return nullptr;
    }
    const void* Query(const GUID& id) const override { return const_cast<tSceneObject*>(this)->Query(id); }

    bool HasData() override { return m_pData != nullptr; }
    bool HasDirection() override
    {
        if constexpr (requires(T & t) { t.HasDirection(); })
            return m_pData && m_pData->HasDirection();
        else
            return false;
    }
    bool HasCentre() override
    {
        if constexpr (requires(T & t) { t.HasCentre(); })
            return m_pData && m_pData->HasCentre();
        else
            return false;
    }
    tVector3d GetDirection() override
    {
        if constexpr (requires(T & t) { t.GetDirection(); })
            if (m_pData)
                return m_pData->GetDirection();
        // The zero vector stands for no direction.
        return tVector3d(0, 0, 0);
    }
    tVector3d GetCentre() override
    {
        if constexpr (requires(T & t) { t.GetCentre(); })
            if (m_pData)
                return m_pData->GetCentre();
        // FLT_MAX in all three coordinates marks a missing centre, so the result must not be used
        // as a position unchecked.
        return tVector3d(FLT_MAX, FLT_MAX, FLT_MAX);
    }
    bool UpdateData() override { return true; }

    void SetTitle(const wchar_t* title) override
    {
        StoreTitle(title);
        FireEvent(EventStateChanged);
    }
    const wchar_t* GetTitle() override { return m_Title; }
    const GUID* GetGUID() override { return &m_Guid; }
    // Fires nothing, unlike SetGroupGUID, and dependency sets that name the old GUID are not
    // updated.
    void SetGUID(const GUID& guid) override { m_Guid = guid; }
    const GUID* GetGroupGUID() override { return &m_GroupGuid; }
    void SetGroupGUID(const GUID& guid) override
    {
        m_GroupGuid = guid;
        FireEvent(EventStateChanged);
    }
    std::uint32_t GetTag() override { return m_Tag; }
    void SetTag(std::uint32_t tag) override { m_Tag = tag; }
    // Drops every bit at once, visible and selected included, without an event.
    void ClearState() override { m_State = 0; }

    void SetSelected(bool selected) override { selected ? Select() : Deselect(); }
    void Select() override { RaiseBit(StateSelected); }
    void Deselect() override { LowerBit(StateSelected); }
    void ToggleSelection() override { IsSelected() ? Deselect() : Select(); }
    void SetAllSelected(bool selected) override { selected ? SelectAll() : DeselectAll(); }
    void SelectAll() override { Select(); }
    void DeselectAll() override { Deselect(); }
    void Show() override { RaiseBit(StateVisible); }
    void Hide() override { LowerBit(StateVisible); }
    void ToggleVisibility() override { IsVisible() ? Hide() : Show(); }
    void SetVisible(bool visible) override { visible ? Show() : Hide(); }
    void SetFlag04() override { RaiseBit(StateFlag04); }
    void ClearFlag04() override { LowerBit(StateFlag04); }
    void ToggleFlag04() override { HasFlag04() ? ClearFlag04() : SetFlag04(); }
    void SetFlag04State(bool on) override { on ? SetFlag04() : ClearFlag04(); }
    void SetFlag10() override { RaiseBit(StateFlag10); }
    void ClearFlag10() override { LowerBit(StateFlag10); }
    void SetFlag10State(bool on) override { on ? SetFlag10() : ClearFlag10(); }
    bool HasFlag10() override { return (m_State & StateFlag10) != 0; }
    // Writes StateStored directly, so no listener is told; the Flag20 and Flag40 operations below
    // are just as silent.
    void SetFlag08() override { m_State |= StateStored; }
    void ClearFlag08() override { m_State &= ~StateStored; }
    void ToggleFlag08() override { HasFlag08() ? ClearFlag08() : SetFlag08(); }
    void SetFlag08State(bool on) override { on ? SetFlag08() : ClearFlag08(); }
    void SetFlag40State(bool on) override { on ? m_State |= StateRelayed : m_State &= ~StateRelayed; }
    bool HasFlag40() override { return (m_State & StateRelayed) != 0; }
    void ClearFlag20() override { m_State &= ~StateFlag20; }
    void SetFlag20() override { m_State |= StateFlag20; }

    void ClearDependencies() override { m_Dependencies.clear(); }
    void ClearDependants() override { m_Dependants.clear(); }
    // Hands out the set itself, so the caller's changes take effect at once and without an event.
    tGuidSet& GetDependencies() override { return m_Dependencies; }
    tGuidSet& GetDependants() override { return m_Dependants; }
    void SetDependencies(const tGuidSet& set) override
    {
        // A caller may pass back the reference it got from GetDependencies; there is nothing to
        // copy then.
        if (&set != &m_Dependencies)
            m_Dependencies = set;
    }
    void SetDependants(const tGuidSet& set) override
    {
        if (&set != &m_Dependants)
            m_Dependants = set;
    }
    void AddDependency(const GUID& guid) override { m_Dependencies.insert(guid); }
    void AddDependant(const GUID& guid) override { m_Dependants.insert(guid); }
    bool ReservedCheck1() override { return true; }
    bool ReservedCheck2() override { return true; }
    bool RemoveDependency(const GUID& guid) override { return m_Dependencies.erase(guid) != 0; }
    bool RemoveDependant(const GUID& guid) override { return m_Dependants.erase(guid) != 0; }
    void ReservedHook1() override {}
    void ReservedHook2() override {}

    bool IsModified() override { return m_Modified; }
    void SetModified(bool modified) override
    {
        // Both flags are written together so that m_Clean stays the opposite of m_Modified.
        m_Modified = modified;
        m_Clean = !modified;
    }
    void ResetModified() override { SetModified(false); }
    void ClearModified() override { SetModified(false); }
    bool IsClean() override { return m_Clean; }

    // The object owns its linked object (unless it is the object itself).
    void SetLinkedObject(ISceneObject* object) override
    {
        // Without this early return, setting the same object again would delete it and then store
        // the dead pointer.
        if (object == m_pLinked)
            return;
        if (m_pLinked && m_pLinked != this)
            delete m_pLinked;
        m_pLinked = object;
    }
    ISceneObject* GetLinkedObject() override { return m_pLinked; }

    bool HasFlag08() override { return (m_State & StateStored) != 0; }
    bool IsSelected() override { return (m_State & StateSelected) != 0; }
    bool IsVisible() override { return (m_State & StateVisible) != 0; }
    bool HasFlag20() override { return (m_State & StateFlag20) != 0; }
    bool HasFlag04() override { return (m_State & StateFlag04) != 0; }
    // True only if every bit of mask is set: with just the visible bit set, asking for visible and
    // selected together answers false. A mask of 0 answers true.
    bool HasState(std::uint32_t mask) override { return (m_State & mask) == mask; }

    // Moves the payload (event 0), tells every property in map order, marks the object modified.
    void Transform(const tMatrix34d* m) override
    {
        // Null leaves everything alone, the modified flag included.
        if (!m)
            return;
        if (m_pData)
        {
            TransformData(*m);
            // Listeners hear of the move before the properties do, so during this event a property
            // has not yet had its OnTransform call.
            FireEvent(EventDataChanged);
        }
        // Properties follow the matrix even when there is no payload to move.
        for (auto& [name, property] : m_Properties)
            if (property)
                property->OnTransform(m);
        SetModified(true);
    }

    const cDrawOptions* GetDrawOptions() const override { return &m_DrawOptions; }
    cDrawOptions* GetDrawOptions() override { return &m_DrawOptions; }
    bool ReservedCheck3() override { return true; }
    void ReservedHook3() override {}

    tVector3f PickPoint(const tMatrix34d*, const float*, float, float) override
    {
        // FLT_MAX in each coordinate means that nothing was hit; a kind that can be picked has to
        // override this.
        return tVector3f(FLT_MAX, FLT_MAX, FLT_MAX);
    }
    tVertex<float> PickVertex(const tMatrix34d&, const float*, float, float, double, double) override
    {
        return MakeNoHitVertex();
    }

    // Stores the property under its own name; the map takes one reference. Null, and an existing
    // name without replace, add nothing and answer null.
    IAttachedProperty* AddProperty(IAttachedProperty* property, bool replace) override
    {
        if (!property)
            return nullptr;
        const auto it = m_Properties.find(property->GetName());
        if (it != m_Properties.end())
        {
            if (!replace)
                return nullptr;
            // emplace never overwrites an existing key, so the old entry must go first; erasing it
            // releases the map's reference.
            m_Properties.erase(it);
        }
        m_Properties.emplace(property->GetName(), tSafePtr<IAttachedProperty>(property));
        return property;
    }
    // The pointer comes without a reference of its own; a caller that needs it beyond the life of
    // the map entry must take one, for instance with a tSafePtr.
    IAttachedProperty* GetProperty(const wchar_t* name) override
    {
        // The map is keyed by std::wstring, which cannot be built from a null pointer.
        if (!name)
            return nullptr;
        const auto it = m_Properties.find(name);
        return it != m_Properties.end() ? it->second.Get() : nullptr;
    }
    void RemoveProperty(const wchar_t* name) override
    {
        if (name)
            m_Properties.erase(name);
    }
    bool HasProperty(const wchar_t* name) override { return GetProperty(name) != nullptr; }

    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    // SetData clears m_pData before the delete runs, so no call made during the payload's
    // destruction finds it still held. Without a payload this deletes null, which does nothing.
    void DeleteData() { delete SetData(nullptr); }
    // Stores p as the payload and answers the previous one, which passes to the caller; the
    // payload's owner pointer follows (IBase::SetOwner).
    T* SetData(T* p)
    {
        T* old = m_pData;
        // The old payload is detached before the new one is attached: if p is the payload already
        // held, it still ends with this object as its owner. The caller then gets back a pointer
        // that is in use and must not delete it.
        if constexpr (std::is_base_of_v<IBase, T>)
            if (old)
                static_cast<IBase*>(old)->SetOwner(nullptr);
        m_pData = p;
        if constexpr (std::is_base_of_v<IBase, T>)
            if (p)
                static_cast<IBase*>(p)->SetOwner(static_cast<IBase*>(this));
        return old;
    }

    std::uint32_t GetState() const { return m_State; }
    const tPropertyMap& GetProperties() const { return m_Properties; }

protected:
    // The record of this object as Save writes it.
    stSceneObjectRecord MakeRecord() const
    {
        stSceneObjectRecord record;
        // Copies the whole array, not just the text; StoreTitle zeroes the tail, so no remains of
        // a longer, earlier title get into the record.
        std::wmemcpy(record.title, m_Title, kTitleChars);
        record.guid = m_Guid;
        record.state = m_State;
        record.tag = m_Tag;
        record.group = m_GroupGuid;
        // Five colours are all that is taken from the draw options; draw mode, line widths and the
        // fifth colour are not.
        record.front = *m_DrawOptions.GetFrontColor();
        record.back = *m_DrawOptions.GetBackColor();
        record.line = *m_DrawOptions.GetLineColor();
        record.selection = *m_DrawOptions.GetSelectionColor();
        record.sixth = *m_DrawOptions.GetSixthColor();
        return record;
    }

    // Reads the record and applies it: the title through SetTitle (event 1), everything else
    // directly. False, the object unchanged, when the read fails.
    bool ReadRecord(IBinStream* stream)
    {
        if (!stream)
            return false;
        std::uint8_t bytes[kSceneObjectRecordSize];
        // The bytes go into a local buffer first, so a failed read touches no member.
        if (!stream->Read(bytes, kSceneObjectRecordSize, nullptr))
            return false;
        stSceneObjectRecord record;
        DecodeSceneObjectRecord(bytes, record);
        // The event fires here, while the GUID, state, tag and colours still have their old
        // values; a listener that needs the loaded ones has to read them later.
        SetTitle(record.title);
        m_Guid = record.guid;
        // Replaces all bits at once, visible and selected included. This bypasses RaiseBit and
        // LowerBit, so no event follows.
        m_State = record.state;
        m_Tag = record.tag;
        m_GroupGuid = record.group;
        m_DrawOptions.SetFrontColor(&record.front);
        m_DrawOptions.SetBackColor(&record.back);
        m_DrawOptions.SetLineColor(&record.line);
        m_DrawOptions.SetSelectionColor(&record.selection);
        m_DrawOptions.SetSixthColor(&record.sixth);
        return true;
    }

private:
    // Clearing the whole array first leaves zeros behind the text. The loop stores at most
    // kTitleChars - 1 characters, so the last one stays zero and longer titles are cut; null gives
    // an empty title.
    void StoreTitle(const wchar_t* title)
    {
        std::wmemset(m_Title, 0, kTitleChars);
        if (title)
            for (unsigned i = 0; i + 1 < kTitleChars && title[i] != 0; ++i)
                m_Title[i] = title[i];
    }
    // Tests the bit first so that repeating a call is silent: Show on an object already visible
    // fires nothing.
    void RaiseBit(std::uint32_t bit)
    {
        if ((m_State & bit) == 0)
        {
            m_State |= bit;
            // The bit is set before the event, so listeners that ask the object read the new
            // state.
            FireEvent(EventStateChanged);
        }
    }
    void LowerBit(std::uint32_t bit)
    {
        if ((m_State & bit) != 0)
        {
            m_State &= ~bit;
            FireEvent(EventStateChanged);
        }
    }
    // Takes the first of the payload's methods, in this order, that compiles for T. It must be
    // called with a payload present. A T with none of them, such as VOID_OBECT, is left as it is.
    void TransformData(const tMatrix34d& m)
    {
        if constexpr (requires(T & t) { t.TransformVertices(m); })
            m_pData->TransformVertices(m);
        else if constexpr (requires(T & t) { t.Transform(&m); })
            m_pData->Transform(&m);
        else if constexpr (requires(T & t) { t.Transform(m); })
            m_pData->Transform(m);
    }

    wchar_t m_Title[kTitleChars] = {};
    GUID m_Guid = kNullGuid;
    // Owned, and null when there is no payload. SetData is the only writer after construction,
    // which keeps the owner pointer right.
    T* m_pData = nullptr;
    std::uint32_t m_State = 0;
    std::uint32_t m_Tag = 0;
    GUID m_GroupGuid = kNullGuid;
    cDrawOptions m_DrawOptions;
    // Each entry holds one counted reference and no entry is null, since AddProperty refuses null.
    tPropertyMap m_Properties;
    tGuidSet m_Dependencies;
    tGuidSet m_Dependants;
    ISceneObject* m_pLinked = nullptr;
    bool m_Modified = false;
    bool m_Clean = true;
};
