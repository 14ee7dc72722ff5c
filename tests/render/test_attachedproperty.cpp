/*
 * Checks how properties attached to a scene object by name are created, shared and destroyed.
 * GetOrCreateProperty reuses a property of the same name and class, and the object's map then
 * holds the reference that keeps it alive. The static s_Alive goes up and down with construction
 * and destruction, so a test can see that a property is gone without touching its pointer.
 */
#include <gtest/gtest.h>

#include "render/getorcreateproperty.h"
#include "scene/cmeshobject.h"

namespace
{

class cCountedProperty : public IAttachedProperty
{
public:
    cCountedProperty(const wchar_t* name, ISceneObject* owner) : IAttachedProperty(name, owner) { ++s_Alive; }
    ~cCountedProperty() override { --s_Alive; }
    static inline int s_Alive = 0;
};

class cOtherProperty : public IAttachedProperty
{
public:
    using IAttachedProperty::IAttachedProperty;
};

TEST(AttachedProperty, GetOrCreateMakesOneAndTheMapOwnsIt)
{
    {
        cMeshObject object(2);
        cCountedProperty* first = GetOrCreateProperty<cCountedProperty>(&object, L"Counted");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetName(), L"Counted");
        EXPECT_EQ(first->GetOwner(), &object);
        EXPECT_EQ(GetOrCreateProperty<cCountedProperty>(&object, L"Counted"), first);
        EXPECT_EQ(cCountedProperty::s_Alive, 1);
        // The property was made as a cRCObject around the class asked for, so the cast reaches its
        // counter. One reference is the map's; the returned pointer adds none.
        EXPECT_EQ(static_cast<cRCObject<cCountedProperty>*>(first)->GetReferenceCount(), 1u);
        object.RemoveProperty(L"Counted");
        EXPECT_EQ(cCountedProperty::s_Alive, 0) << "the map held the last reference";
        GetOrCreateProperty<cCountedProperty>(&object, L"Counted");
        EXPECT_EQ(cCountedProperty::s_Alive, 1);
    }
    EXPECT_EQ(cCountedProperty::s_Alive, 0) << "destroyed exactly once with its owner";
    EXPECT_EQ(GetOrCreateProperty<cCountedProperty>(nullptr, L"Counted"), nullptr);
}

TEST(AttachedProperty, AddWithoutReplaceKeepsThePresentOne)
{
    cMeshObject object(2);
    cOtherProperty* present = GetOrCreateProperty<cOtherProperty>(&object, L"Key");
    auto* second = new cRCObject<cOtherProperty>(L"Key", &object);
    // The test's own reference, given back by the Release below once the refused add has been
    // checked.
    second->AddRef();
    EXPECT_EQ(object.AddProperty(second, false), nullptr);
    EXPECT_EQ(object.GetProperty(L"Key"), present);
    second->Release();
    // A property of another class under the name is replaced by one of the class asked for.
    cCountedProperty* counted = GetOrCreateProperty<cCountedProperty>(&object, L"Key");
    EXPECT_EQ(object.GetProperty(L"Key"), counted);
}

// A plain property can live on the stack: the second Release here has no AddRef to match, and the
// name must still be readable after it.
TEST(AttachedProperty, UncountedPropertiesIgnoreCounting)
{
    cOtherProperty plain(L"Plain", nullptr);
    plain.AddRef();
    plain.Release();
    plain.Release();
    EXPECT_EQ(plain.GetName(), L"Plain");
}

} // namespace
