// The plane object and the identifier query, standing alone and aggregated in an outer object.

#include <gtest/gtest.h>

#include <memory>

#include "appkernel/core/math/cplane.h"

namespace
{
// {11111111-2222-3333-4444-555555555555}: an identifier nobody here answers.
constexpr GUID kUnknownId = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// An outer object in the manner of a scene object: answers its own identifier and hands every
// other one to its payload's own query.
class cOuter : public IBase
{
public:
    // A value that differs from kUnknownId in each field, so the tests can tell a hit on the outer
    // object from a miss.
    static constexpr GUID ClassId = {0xAAAAAAAA, 0xBBBB, 0xCCCC, {1, 2, 3, 4, 5, 6, 7, 8}};

    // Registers this object as the owner without taking over the payload's lifetime. The payload
    // must not be null and must outlive this object, since the destructor still calls it.
    explicit cOuter(IBaseAggregate* payload) : m_pPayload(payload) { m_pPayload->SetOwner(this); }
    // Detaches before the object goes away. Otherwise the payload would keep a pointer to a
    // destroyed owner and follow it on its next Query.
    ~cOuter() override { m_pPayload->SetOwner(nullptr); }

    void* Query(const GUID& id) override
    {
        if (id == ClassId)
            return this;
        // Must be the payload's own lookup, not its Query: an owned payload passes Query on to its
        // owner, so an unknown identifier would bounce between the two without end.
        return m_pPayload->QueryInterface0(id);
    }
    const void* Query(const GUID& id) const override
    {
        if (id == ClassId)
            return this;
        // In a const method the pointer is const but the object it points to is not, so the cast
        // makes this a call on a const payload.
        return static_cast<const IBaseAggregate*>(m_pPayload)->QueryInterface1(id);
    }

private:
    IBaseAggregate* m_pPayload;
};
} // namespace

TEST(PlaneObject, NewPlaneIsAllZeroAndProjectsNothing)
{
    cPlane plane;
    for (double v :
         {plane.normal.x, plane.normal.z, plane.origin.y, plane.xDirection.x, plane.width, plane.height, plane.d})
        EXPECT_EQ(v, 0.0);
    const float p[3] = {1.0f, 2.0f, 5.0f};
    double out[3];
    // With a zero normal there is no direction to move in: the distance is 0 and the point comes
    // back unchanged, z still 5.
    EXPECT_EQ(plane.ProjectPoint(p, out), 0.0);
    EXPECT_EQ(out[2], 5.0);
}

TEST(PlaneObject, ProjectsOntoItself)
{
    cPlane plane;
    plane.Set(tVector3d(0, 0, 0), tVector3d(0, 0, 1), tVector3d(1, 0, 0), 1, 1);
    const float p[3] = {1.0f, 2.0f, 5.0f};
    double out[3];
    // The plane is z = 0, so (1, 2, 5) lies 5 along the normal and its foot is (1, 2, 0).
    EXPECT_EQ(plane.ProjectPoint(p, out), 5.0);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 2.0);
    EXPECT_EQ(out[2], 0.0);

    cPlane copy(plane);
    EXPECT_EQ(copy.normal, plane.normal);
    EXPECT_EQ(copy.d, plane.d);
}

TEST(PlaneObject, AnswersItsIdentifiersAlone)
{
    cPlane plane;
    IBase* base = &plane;
    EXPECT_EQ(base->Query(cPlane::ClassId), &plane);
    EXPECT_EQ(base->Query(IBase::ClassId), base);
    EXPECT_EQ(base->Query(kUnknownId), nullptr);
    EXPECT_EQ(QueryAs<cPlane>(base), &plane);
    const IBase* constBase = base;
    EXPECT_EQ(constBase->Query(cPlane::ClassId), &plane) << "both forms answer alike";
    EXPECT_EQ(constBase->Query(kUnknownId), nullptr);
}

TEST(PlaneObject, AggregatedPlaneIsAnsweredByItsOwner)
{
    auto plane = std::make_unique<cPlane>();
    IBase* inner = plane.get();
    {
        // The inner scope ends the outer object while the plane lives on, which the checks after
        // the block depend on.
        cOuter outer(plane.get());
        EXPECT_EQ(plane->GetOwner(), &outer);
        EXPECT_EQ(inner->Query(cOuter::ClassId), &outer) << "the inner object's query reaches the owner";
        EXPECT_EQ(inner->Query(cPlane::ClassId), plane.get());
        EXPECT_EQ(static_cast<const IBase*>(inner)->Query(cOuter::ClassId), &outer);
        EXPECT_EQ(outer.Query(cPlane::ClassId), plane.get());
        EXPECT_EQ(inner->Query(kUnknownId), nullptr) << "unknown identifiers end without looping";

        cPlane assigned;
        assigned = *plane;
        EXPECT_EQ(assigned.GetOwner(), nullptr) << "assignment does not copy the owner";
        cPlane copied(*plane);
        EXPECT_EQ(copied.GetOwner(), nullptr);
    }
    EXPECT_EQ(inner->Query(cOuter::ClassId), nullptr) << "detached, the plane answers for itself";
    EXPECT_EQ(inner->Query(cPlane::ClassId), plane.get());
}
