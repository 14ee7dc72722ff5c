/*
 * Tests the guards that change a piece of OpenGL state for the length of a scope and put the old
 * value back when they are destroyed. Each test sets a known state, opens a scope with a guard,
 * reads the state from OpenGL inside and after it, and so checks both the change and the return.
 * The colour material guard and a guard made without a value are the exceptions that leave changes
 * standing. The pixel records at the end have no such scope: the caller saves the old values and
 * applies them again.
 */
#include "rendertest.h"

#include "render/glstateguards.h"

namespace
{

using GLStateGuardsTest = RenderContextTest;

// Has room for one value only, so it must not be used for a query that writes several, such as
// GL_POLYGON_MODE.
GLint GetInt(GLenum pname)
{
    GLint v = 0;
    glGetIntegerv(pname, &v);
    return v;
}

float GetFloat(GLenum pname)
{
    GLfloat v = 0;
    glGetFloatv(pname, &v);
    return v;
}

TEST_F(GLStateGuardsTest, EnableStateTable)
{
    struct stCase
    {
        GLenum capability;
        bool before;
        bool wanted;
    };
    // The rows cover the four pairs of earlier and wanted state, including those where the guard
    // has nothing to change.
    for (const stCase& c : {stCase{GL_DEPTH_TEST, true, true}, stCase{GL_LIGHTING, true, false},
                            stCase{GL_CULL_FACE, false, true}, stCase{GL_BLEND, false, false}})
    {
        SCOPED_TRACE(c.capability);
        c.before ? glEnable(c.capability) : glDisable(c.capability);
        {
            cGLEnableState guard(c.capability, c.wanted);
            EXPECT_EQ(glIsEnabled(c.capability) != 0, c.wanted);
            // Set returns the value it has just set, not the one before. For GL_LIGHTING the
            // switch goes on, off by the guard, on by Set, and ends on.
            EXPECT_EQ(guard.Set(!c.wanted), !c.wanted);
            EXPECT_EQ(glIsEnabled(c.capability) != 0, !c.wanted);
        }
        EXPECT_EQ(glIsEnabled(c.capability) != 0, c.before) << "the value from construction comes back";
    }
}

TEST_F(GLStateGuardsTest, NestedLineWidths)
{
    glLineWidth(1.0f);
    {
        cGLLineWidthState outer(3.0f);
        EXPECT_EQ(GetFloat(GL_LINE_WIDTH), 3.0f);
        {
            cGLLineWidthState inner(2.0f);
            EXPECT_EQ(GetFloat(GL_LINE_WIDTH), 2.0f);
        }
        // Each guard remembers the width it found, so the inner one returns to 3 and not to 1.
        // This holds only while guards end in the reverse order of their making.
        EXPECT_EQ(GetFloat(GL_LINE_WIDTH), 3.0f);
    }
    EXPECT_EQ(GetFloat(GL_LINE_WIDTH), 1.0f);
}

TEST_F(GLStateGuardsTest, SingleValueGuardsRestore)
{
    // Each start value differs from the one its guard sets below, so a guard that fails to restore
    // is noticed.
    glShadeModel(GL_SMOOTH);
    glDepthFunc(GL_LESS);
    glMatrixMode(GL_MODELVIEW);
    glBlendFunc(GL_ONE, GL_ZERO);
    {
        cGLShadeModelState shade(GL_FLAT);
        cGLDepthFuncState depth(GL_ALWAYS);
        cGLMatrixModeState mode(GL_PROJECTION);
        cGLBlendFuncState blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_FLAT);
        EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_ALWAYS);
        EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_PROJECTION);
        EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_SRC_ALPHA);
        // Set changes the current value but not the remembered one: after GL_ALWAYS and GL_GREATER
        // the depth function still goes back to GL_LESS.
        EXPECT_EQ(depth.Set(GL_GREATER), GLenum(GL_GREATER));
        EXPECT_EQ(mode.Set(GL_TEXTURE), GLenum(GL_TEXTURE));
    }
    EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ZERO);
    {
        cGLMatrixModeState remembers;
        glMatrixMode(GL_PROJECTION);
    }
    EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_PROJECTION) << "a remember-only guard did not set, so it does not restore";
    // The guard left GL_PROJECTION current, so the mode is put back by hand.
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(GLStateGuardsTest, PolygonModeRestoresFrontAndBackApart)
{
    // Front and back start out different, so a guard that remembered one mode and restored it to
    // both would fail.
    glPolygonMode(GL_FRONT, GL_POINT);
    glPolygonMode(GL_BACK, GL_FILL);
    {
        cGLPolygonModeState guard(GL_FRONT_AND_BACK, GL_LINE);
        // OpenGL writes two values for this query, the front mode and then the back mode.
        GLint modes[2] = {};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(modes[0], GL_LINE);
        EXPECT_EQ(modes[1], GL_LINE);
    }
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_POINT);
    EXPECT_EQ(modes[1], GL_FILL);
}

TEST_F(GLStateGuardsTest, ColourMaterialStaysAsSet)
{
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    {
        cGLColorMaterialState guard(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    }
    // Unlike the other guards, this one does not go back to GL_FRONT and GL_DIFFUSE, so code after
    // the scope must not count on the earlier setting.
    EXPECT_EQ(GetInt(GL_COLOR_MATERIAL_FACE), GL_FRONT_AND_BACK);
    EXPECT_EQ(GetInt(GL_COLOR_MATERIAL_PARAMETER), GL_AMBIENT_AND_DIFFUSE);
}

TEST_F(GLStateGuardsTest, TransformAttribute)
{
    glDisable(GL_NORMALIZE);
    {
        cGLTransformAttribState guard;
        // The guard takes no value: it covers plain OpenGL calls made in its scope, here both the
        // normalise switch and the matrix mode.
        glEnable(GL_NORMALIZE);
        glMatrixMode(GL_PROJECTION);
    }
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_F(GLStateGuardsTest, PixelRecords)
{
    stPixelStore store;
    store.Init(17);
    stPixelStore saved;
    // The record passed in receives the settings found before the change: alignment 4 is OpenGL's
    // default, and Init had chosen 1 with a row length of 17.
    store.ApplyToUnpack(&saved);
    EXPECT_EQ(saved.alignment, 4);
    EXPECT_EQ(GetInt(GL_UNPACK_ROW_LENGTH), 17);
    EXPECT_EQ(GetInt(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(GetInt(GL_PACK_ALIGNMENT), 4) << "packing untouched";
    saved.ApplyToUnpack();
    // Row length 0 is the default and means that rows are as long as the image is wide.
    EXPECT_EQ(GetInt(GL_UNPACK_ROW_LENGTH), 0);
    stPixelTransfer transfer, before;
    // The four biases come first and the four scales after them, each in the order red, green,
    // blue, alpha: 0.3 is the blue bias and 5 the alpha scale.
    transfer.Set(0.1f, 0.2f, 0.3f, 0.4f, 2, 3, 4, 5);
    transfer.Apply(&before);
    EXPECT_EQ(GetFloat(GL_BLUE_BIAS), 0.3f);
    EXPECT_EQ(GetFloat(GL_ALPHA_SCALE), 5.0f);
    // Index 4 is the first scale, after the biases at 0 to 3. Its default is 1, while that of a
    // bias is 0.
    EXPECT_EQ(before.values[4], 1.0f);
    before.Apply();
    EXPECT_EQ(GetFloat(GL_ALPHA_SCALE), 1.0f);
}

} // namespace
