/*
 * Projects each point through the matrices, viewport and depth range current in OpenGL and keeps
 * it where its window depth is no greater than the farthest of the depths read back around it. The
 * caller needs a current context with the surfaces already drawn and the same matrices still set,
 * as only the points are passed in. Kept triples stay in their order.
 */
#include "platform/host/geometry/display/markervisibility.h"

#include <GL/gl.h>
#include <algorithm>
#include <array>
#include <cmath>

namespace
{

using tMatrix = std::array<GLdouble, 16>;

std::array<double, 4> Times(const tMatrix& m, const std::array<double, 4>& v)
{
    std::array<double, 4> r{};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            r[std::size_t(row)] += m[std::size_t(k * 4 + row)] * v[std::size_t(k)];
    return r;
}

// The farthest depth of the (up to) four pixels whose centres surround the window point: what a
// surface through the point holds there lies within their depths, however steep it is.
double FarthestAround(double x, double y, const GLint viewport[4])
{
    // The lower of the two pixels whose centres surround the point: 10.2 gives floor(9.7) = 9, so
    // pixels 9 and 10 (centres 9.5 and 10.5) are read. The clamp keeps both inside the viewport,
    // 0.3 giving 0 and not -1.
    const auto first = [](double at, GLint start, GLint size) {
        return std::clamp(GLint(std::floor(at - 0.5)), start, start + std::max(size - 2, 0));
    };
    const GLint x0 = first(x, viewport[0], viewport[2]), y0 = first(y, viewport[1], viewport[3]);
    const GLsizei w = std::min(viewport[2], 2), h = std::min(viewport[3], 2);
    GLfloat held[4] = {0, 0, 0, 0};
    glReadPixels(x0, y0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, held);
    return double(*std::max_element(held, held + w * h));
}

} // namespace

std::vector<float> VisibleMarkerPoints(const std::vector<float>& points)
{
    std::vector<float> visible;
    if (points.size() < 3)
        return visible;
    tMatrix modelView{}, projection{};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble range[2] = {0, 1};
    glGetDoublev(GL_DEPTH_RANGE, range);
    for (std::size_t i = 0; i + 2 < points.size(); i += 3)
    {
        const std::array<double, 4> clip =
            Times(projection, Times(modelView, {points[i], points[i + 1], points[i + 2], 1.0}));
        // Written as a negation so that a NaN is skipped too; a w of zero or less is not in front
        // of the eye.
        if (!(clip[3] > 0))
            continue;
        const double x = viewport[0] + (clip[0] / clip[3] + 1) / 2 * viewport[2];
        const double y = viewport[1] + (clip[1] / clip[3] + 1) / 2 * viewport[3];
        const double depth = range[0] + (clip[2] / clip[3] + 1) / 2 * (range[1] - range[0]);
        if (!(x >= viewport[0] && x < viewport[0] + viewport[2] && y >= viewport[1] && y < viewport[1] + viewport[3]) ||
            !(depth >= std::min(range[0], range[1]) && depth <= std::max(range[0], range[1])))
            continue;
        if (depth <= FarthestAround(x, y, viewport))
            visible.insert(visible.end(), {points[i], points[i + 1], points[i + 2]});
    }
    return visible;
}
