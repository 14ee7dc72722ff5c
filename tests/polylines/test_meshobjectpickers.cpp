#include <gtest/gtest.h>

#include <cfloat>

#include "meshfixtures.h"
#include "polylines/meshobjectpickers.h"
#include "scene/cbase3dscene.h"

namespace
{

cMeshObject* AddCube(cBase3DScene& scene, tVector3f lo)
{
    auto* object = new cMeshObject(4);
    delete object->SetData(MakeCube(lo).release());
    scene.AddObject(object);
    return object;
}

// Picks through the scene reach the real picking once it is installed: the view looks down the z
// axis (depth = z), so of two unit cubes stacked along z the upper one's top face is hit.
TEST(MeshObjectPickers, PicksThroughTheSceneHitRealMeshes)
{
    cBase3DScene scene(nullptr);
    cMeshObject* lower = AddCube(scene, {0, 0, 0});
    cMeshObject* upper = AddCube(scene, {0, 0, 5});
    const tMatrix34d view;
    const float reference[3] = {0, 0, 0};

    cMeshObject::SetPickers({});
    ISceneObject* hitObject = nullptr;
    tVertex<float> hit;
    scene.PickNearestVertex(hitObject, view, reference, 0.25f, 0.5f, 100, 100, hit);
    EXPECT_EQ(hitObject, nullptr) << "no pickers, no hit";

    InstallMeshObjectPickers();
    scene.PickNearestVertex(hitObject, view, reference, 0.25f, 0.5f, 100, 100, hit);
    EXPECT_EQ(hitObject, upper);
    EXPECT_FLOAT_EQ(hit.x, 0.25f);
    EXPECT_FLOAT_EQ(hit.y, 0.5f);
    EXPECT_FLOAT_EQ(hit.z, 6.0f);
    EXPECT_FLOAT_EQ(hit.nz, 1.0f);

    upper->SetVisible(false);
    scene.PickNearestVertex(hitObject, view, reference, 0.25f, 0.5f, 100, 100, hit);
    EXPECT_EQ(hitObject, lower);
    EXPECT_FLOAT_EQ(hit.z, 1.0f);
    scene.PickNearestVertex(hitObject, view, reference, 3.0f, 0.5f, 100, 100, hit);
    EXPECT_EQ(hitObject, nullptr) << "beside the cube";

    // The centre of what the view window holds: the lower cube alone, then both cubes averaged.
    tVector3f centre;
    ASSERT_TRUE(scene.PickCentre(&view, reference, 10, 10, centre));
    EXPECT_FLOAT_EQ(centre.x, 0.5f);
    EXPECT_FLOAT_EQ(centre.y, 0.5f);
    EXPECT_FLOAT_EQ(centre.z, 0.5f);
    upper->SetVisible(true);
    ASSERT_TRUE(scene.PickCentre(&view, reference, 10, 10, centre));
    EXPECT_FLOAT_EQ(centre.z, 3.0f);
    EXPECT_FALSE(scene.PickCentre(&view, reference, -1, -1, centre)) << "an empty window holds nothing";

    cMeshObject::SetPickers({});
}

} // namespace
