#include <gtest/gtest.h>

#include "primitives/shapes/stccylinder.h"
#include "primitives/shapes/zdcylinder.h"

// A new cylinder holds an all-zero record until its owner sets it (nothing normalises the zero
// direction), whether it is the object itself or the base of the scene cylinder, and answers its
// own queries.
TEST(CylinderConstruction, NewCylinderIsAllZero)
{
    ST_CCylinder shape;
    ZD_Cylinder scene;
    for (const ST_CCylinder* c : {static_cast<const ST_CCylinder*>(&shape), static_cast<const ST_CCylinder*>(&scene)})
    {
        const tCylinder<double>& r = c->GetCylinder();
        for (double value : {r.axisPoint.x, r.axisPoint.y, r.axisPoint.z, r.direction.x, r.direction.y, r.direction.z,
                             r.radius, r.length})
            EXPECT_EQ(value, 0.0);
        EXPECT_FALSE(c->IsValid());
    }
    EXPECT_EQ(shape.QueryInterface0(ST_CCylinder::ClassId), &shape);
    EXPECT_EQ(static_cast<ST_CCylinder&>(scene).QueryInterface0(ST_CCylinder::ClassId),
              static_cast<ST_CCylinder*>(&scene));
}
