/*
 * Checks a scoped guard that sets one OpenGL float and puts the old value back when it ends. The
 * guard is given CountingPointSize as its setter, so setterCalls shows how often it really called
 * OpenGL, while PointSize reads the value in force.
 */
#include "rendertest.h"

#include "render/cglfloatstate.h"

namespace
{

int setterCalls = 0;

void CountingPointSize(GLfloat size)
{
    ++setterCalls;
    glPointSize(size);
}

float PointSize()
{
    GLfloat size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    return size;
}

class GLFloatStateTest : public RenderContextTest
{
protected:
    void SetUp() override
    {
        RenderContextTest::SetUp();
        // Without a context there is nothing to set. The direct call keeps this starting value of
        // 2 out of the count.
        if (!IsSkipped())
            glPointSize(2.0f);
        setterCalls = 0;
    }
};

TEST_F(GLFloatStateTest, RestoresTheValueFoundAtItsEnd)
{
    {
        cGLFloatState pointSize(GL_POINT_SIZE, &CountingPointSize);
        EXPECT_EQ(pointSize.Set(3.5f), 3.5f);
        EXPECT_EQ(PointSize(), 3.5f);
        EXPECT_EQ(pointSize.Set(5.0f), 5.0f);
    }
    EXPECT_EQ(PointSize(), 2.0f) << "the value from before the guard, not the one before the last set";
    // Two sets and one restore.
    EXPECT_EQ(setterCalls, 3);
}

TEST_F(GLFloatStateTest, MakesNoCallWithoutAChange)
{
    {
        cGLFloatState untouched(GL_POINT_SIZE, &CountingPointSize);
    }
    EXPECT_EQ(setterCalls, 0);
    {
        cGLFloatState same(GL_POINT_SIZE, &CountingPointSize);
        // The size is already 2, so neither the set nor the end of the guard calls the setter.
        EXPECT_EQ(same.Set(2.0f), 2.0f);
    }
    EXPECT_EQ(setterCalls, 0);
    {
        cGLFloatState back(GL_POINT_SIZE, &CountingPointSize);
        back.Set(4.0f);
        back.Set(2.0f);
    }
    EXPECT_EQ(setterCalls, 2) << "set back by hand: nothing left to restore";
}

TEST_F(GLFloatStateTest, NestedGuardsRestoreInTurn)
{
    {
        cGLFloatState outer(GL_POINT_SIZE, &CountingPointSize);
        outer.Set(3.0f);
        {
            // The inner guard finds 3 and returns to it; only the outer one knows of the 2 before.
            cGLFloatState inner(GL_POINT_SIZE, &CountingPointSize);
            inner.Set(6.0f);
            EXPECT_EQ(PointSize(), 6.0f);
        }
        EXPECT_EQ(PointSize(), 3.0f);
    }
    EXPECT_EQ(PointSize(), 2.0f);
}

} // namespace
