#pragma once
// The OpenGL state that the overlay and pick routines touch, read back with glGet, so that a test
// can check a routine left everything as it found it. Each value carries its name for the failure
// message. The current colour and normal are not part of it: every routine sets them to draw.
#include <GL/gl.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

struct stGLStateSnapshot
{
    std::vector<std::pair<std::string, double>> values;

    static stGLStateSnapshot Read()
    {
        stGLStateSnapshot s;
        const auto flags = {std::pair{"GL_LIGHTING", GL_LIGHTING},
                            {"GL_LIGHT0", GL_LIGHT0},
                            {"GL_LIGHT1", GL_LIGHT1},
                            {"GL_DEPTH_TEST", GL_DEPTH_TEST},
                            {"GL_CULL_FACE", GL_CULL_FACE},
                            {"GL_BLEND", GL_BLEND},
                            {"GL_DITHER", GL_DITHER},
                            {"GL_COLOR_MATERIAL", GL_COLOR_MATERIAL},
                            {"GL_NORMALIZE", GL_NORMALIZE},
                            {"GL_LINE_SMOOTH", GL_LINE_SMOOTH},
                            {"GL_POINT_SMOOTH", GL_POINT_SMOOTH},
                            {"GL_LINE_STIPPLE", GL_LINE_STIPPLE},
                            {"GL_POLYGON_STIPPLE", GL_POLYGON_STIPPLE},
                            {"GL_POLYGON_OFFSET_FILL", GL_POLYGON_OFFSET_FILL},
                            {"GL_TEXTURE_2D", GL_TEXTURE_2D}};
        for (const auto& [name, cap] : flags)
            s.values.emplace_back(name, glIsEnabled(cap));
        const auto integers = {std::pair{"GL_FRONT_FACE", GL_FRONT_FACE},
                               {"GL_CULL_FACE_MODE", GL_CULL_FACE_MODE},
                               {"GL_SHADE_MODEL", GL_SHADE_MODEL},
                               {"GL_MATRIX_MODE", GL_MATRIX_MODE},
                               {"GL_COLOR_MATERIAL_FACE", GL_COLOR_MATERIAL_FACE},
                               {"GL_COLOR_MATERIAL_PARAMETER", GL_COLOR_MATERIAL_PARAMETER},
                               {"GL_BLEND_SRC", GL_BLEND_SRC},
                               {"GL_BLEND_DST", GL_BLEND_DST},
                               {"GL_LINE_STIPPLE_PATTERN", GL_LINE_STIPPLE_PATTERN},
                               {"GL_LINE_STIPPLE_REPEAT", GL_LINE_STIPPLE_REPEAT},
                               {"GL_LIGHT_MODEL_TWO_SIDE", GL_LIGHT_MODEL_TWO_SIDE},
                               {"GL_MODELVIEW_STACK_DEPTH", GL_MODELVIEW_STACK_DEPTH},
                               {"GL_PROJECTION_STACK_DEPTH", GL_PROJECTION_STACK_DEPTH},
                               {"GL_ATTRIB_STACK_DEPTH", GL_ATTRIB_STACK_DEPTH}};
        for (const auto& [name, pname] : integers)
        {
            GLint v = 0;
            glGetIntegerv(pname, &v);
            s.values.emplace_back(name, v);
        }
        GLint modes[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        s.values.emplace_back("GL_POLYGON_MODE front", modes[0]);
        s.values.emplace_back("GL_POLYGON_MODE back", modes[1]);
        const auto floats = {std::pair{"GL_LINE_WIDTH", GL_LINE_WIDTH},
                             {"GL_POINT_SIZE", GL_POINT_SIZE},
                             {"GL_POLYGON_OFFSET_FACTOR", GL_POLYGON_OFFSET_FACTOR},
                             {"GL_POLYGON_OFFSET_UNITS", GL_POLYGON_OFFSET_UNITS}};
        for (const auto& [name, pname] : floats)
        {
            GLfloat v = 0;
            glGetFloatv(pname, &v);
            s.values.emplace_back(name, v);
        }
        for (const auto& [name, pname] :
             {std::pair{"modelview", GL_MODELVIEW_MATRIX}, {"projection", GL_PROJECTION_MATRIX}})
        {
            std::array<GLdouble, 16> m{};
            glGetDoublev(pname, m.data());
            for (int i = 0; i < 16; ++i)
                s.values.emplace_back(std::string(name) + "[" + std::to_string(i) + "]", m[std::size_t(i)]);
        }
        for (GLenum face : {GL_FRONT, GL_BACK})
        {
            std::array<GLfloat, 4> diffuse{};
            glGetMaterialfv(face, GL_DIFFUSE, diffuse.data());
            for (int i = 0; i < 4; ++i)
                s.values.emplace_back(std::string(face == GL_FRONT ? "front" : "back") + " diffuse[" +
                                          std::to_string(i) + "]",
                                      diffuse[std::size_t(i)]);
        }
        return s;
    }
};

// Every value the same, and no GL error raised on the way.
inline void ExpectSameState(const stGLStateSnapshot& before, const stGLStateSnapshot& after)
{
    ASSERT_EQ(before.values.size(), after.values.size());
    for (std::size_t i = 0; i < before.values.size(); ++i)
        EXPECT_EQ(before.values[i].second, after.values[i].second) << before.values[i].first;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A state unlike the defaults in everything the routines set, so that a routine that sets a value
// and does not put it back is caught whatever it sets.
inline void SetUnusualState()
{
    glEnable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_EMISSION);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(3, 0x00FF);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.5f, 2.0f);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT, GL_LINE);
    glPolygonMode(GL_BACK, GL_POINT);
    glLineWidth(1.25f);
    glPointSize(2.5f);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glMatrixMode(GL_TEXTURE);
}

using tNamedGLRoutine = std::pair<const char*, std::function<void()>>;

// Runs each routine from the state as it stands and expects it to leave that state as it found it.
inline void ExpectEachKeepsTheState(std::initializer_list<tNamedGLRoutine> routines)
{
    for (const auto& [name, draw] : routines)
    {
        SCOPED_TRACE(name);
        const stGLStateSnapshot before = stGLStateSnapshot::Read();
        draw();
        ExpectSameState(before, stGLStateSnapshot::Read());
    }
}
