#pragma once
// What a draw call sends down the pipeline, caught with OpenGL's feedback mode: the points, line
// segments and polygons in window coordinates (x, y and depth 0 to 1), after clipping. Lets a test
// check geometry exactly rather than through pixels.
#include <GL/gl.h>

#include <array>
#include <functional>
#include <vector>

struct stFeedbackPrimitive
{
    enum eKind
    {
        Point,
        Line,
        Polygon
    };
    eKind kind;
    std::vector<std::array<float, 3>> vertices;
};

inline std::vector<stFeedbackPrimitive> CaptureFeedback(const std::function<void()>& draw, GLsizei capacity = 1 << 20)
{
    std::vector<GLfloat> buffer(static_cast<std::size_t>(capacity));
    glFeedbackBuffer(capacity, GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<stFeedbackPrimitive> out;
    auto vertex = [&](GLint& i) {
        const std::array<float, 3> v{buffer[std::size_t(i)], buffer[std::size_t(i) + 1], buffer[std::size_t(i) + 2]};
        i += 3;
        return v;
    };
    for (GLint i = 0; i < n;)
    {
        const GLint token = GLint(buffer[std::size_t(i++)]);
        if (token == GL_POINT_TOKEN)
            out.push_back({stFeedbackPrimitive::Point, {vertex(i)}});
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
        {
            stFeedbackPrimitive line{stFeedbackPrimitive::Line, {}};
            line.vertices.push_back(vertex(i));
            line.vertices.push_back(vertex(i));
            out.push_back(line);
        }
        else if (token == GL_POLYGON_TOKEN)
        {
            const GLint count = GLint(buffer[std::size_t(i++)]);
            stFeedbackPrimitive polygon{stFeedbackPrimitive::Polygon, {}};
            for (GLint k = 0; k < count; ++k)
                polygon.vertices.push_back(vertex(i));
            out.push_back(polygon);
        }
        else if (token == GL_PASS_THROUGH_TOKEN)
            ++i;
        else
            i += 3; // bitmap, draw-pixel and copy-pixel tokens carry one vertex
    }
    return out;
}

inline std::size_t CountKind(const std::vector<stFeedbackPrimitive>& primitives, stFeedbackPrimitive::eKind kind)
{
    std::size_t n = 0;
    for (const stFeedbackPrimitive& p : primitives)
        n += p.kind == kind;
    return n;
}
