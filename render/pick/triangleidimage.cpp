#include "render/pick/triangleidimage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "render/glextensions.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/pick/pickcolour.h"
#include "render/pick/pickcolourstate.h"
#include "scene/cmeshobject.h"

namespace
{

// The map from mesh points to window coordinates and the box of the window that is drawn, so
// that triangles which cannot write a pixel of it are left out: those wholly outside it, and those
// too small to hold the centre of any pixel, where the rasteriser samples them.
class cWindowCull
{
public:
    // The whole viewport without a box.
    explicit cWindowCull(const stPickBox* box)
    {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        double modelview[16], projection[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
            {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k)
                    sum += projection[k * 4 + r] * modelview[c * 4 + k];
                m_Clip[c * 4 + r] = sum;
            }
        m_Viewport = {double(viewport[0]), double(viewport[1]), double(viewport[2]), double(viewport[3])};
        const stPickBox whole{viewport[0], viewport[1], viewport[0] + viewport[2] - 1, viewport[1] + viewport[3] - 1};
        const stPickBox& drawn = box ? *box : whole;
        // Pixel x covers [x, x + 1) of the window and is sampled at x + 0.5.
        m_Samples = {double(drawn.x0) + 0.5, double(drawn.y0) + 0.5, double(drawn.x1) + 0.5, double(drawn.y1) + 0.5};
    }

    // False only when no pixel centre of the box lies within the triangle's bounds (widened by a
    // margin well beyond the rasteriser's rounding of the corners); a corner behind the eye
    // keeps the triangle.
    bool MayWrite(const cMeshTriangle& t) const
    {
        constexpr double kMargin = 1.0 / 64.0;
        double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
        for (const tVertex<float>* corner : t.corners)
        {
            const double p[4] = {corner->x, corner->y, corner->z, 1.0};
            double clip[4];
            for (int r = 0; r < 4; ++r)
                clip[r] = m_Clip[r] * p[0] + m_Clip[4 + r] * p[1] + m_Clip[8 + r] * p[2] + m_Clip[12 + r] * p[3];
            if (!(clip[3] > 0.0))
                return true;
            for (int a = 0; a < 2; ++a)
            {
                const double window = m_Viewport[a] + (clip[a] / clip[3] + 1.0) * 0.5 * m_Viewport[2 + a];
                low[a] = std::min(low[a], window);
                high[a] = std::max(high[a], window);
            }
        }
        for (int a = 0; a < 2; ++a)
        {
            // The first sample column (row) at or after the low bound, held to the box.
            const double first = std::max(m_Samples[a], std::ceil(low[a] - kMargin - 0.5) + 0.5);
            if (!(first <= high[a] + kMargin && first <= m_Samples[2 + a]))
                return false;
        }
        return true;
    }

private:
    double m_Clip[16] = {};
    std::array<double, 4> m_Viewport{};
    std::array<double, 4> m_Samples{};
};

// Sends triangles in their id colours through client arrays, a batch at a time.
class cIdTriangleBatches
{
public:
    cIdTriangleBatches()
    {
        // Client arrays are read only while no buffer object is bound to their target.
        if (glBindBuffer)
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, m_Positions.data());
        glColorPointer(3, GL_UNSIGNED_BYTE, 0, m_Colours.data());
    }
    ~cIdTriangleBatches()
    {
        Flush();
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    cIdTriangleBatches(const cIdTriangleBatches&) = delete;
    cIdTriangleBatches& operator=(const cIdTriangleBatches&) = delete;

    // Triangle index i, drawn in the colour of id i + 1 (black past the last triangle id).
    void Add(const cMeshTriangle& t, std::uint32_t i)
    {
        const std::uint64_t id = std::uint64_t(i) + 1;
        const std::uint32_t shown = id <= kMaxTrianglePickId ? std::uint32_t(id) : 0;
        const std::uint8_t bytes[3] = {std::uint8_t(shown), std::uint8_t(shown >> 8), std::uint8_t(shown >> 16)};
        for (const tVertex<float>* corner : t.corners)
        {
            float* p = &m_Positions[std::size_t(m_nCorners) * 3];
            p[0] = corner->x, p[1] = corner->y, p[2] = corner->z;
            std::copy(bytes, bytes + 3, &m_Colours[std::size_t(m_nCorners) * 3]);
            ++m_nCorners;
        }
        if (m_nCorners == kCorners)
            Flush();
    }

private:
    static constexpr GLsizei kCorners = 3 * 8192;

    void Flush()
    {
        if (m_nCorners > 0)
            glDrawArrays(GL_TRIANGLES, 0, m_nCorners);
        m_nCorners = 0;
    }

    std::vector<float> m_Positions = std::vector<float>(std::size_t(kCorners) * 3);
    std::vector<std::uint8_t> m_Colours = std::vector<std::uint8_t>(std::size_t(kCorners) * 3);
    GLsizei m_nCorners = 0;
};

} // namespace

void DrawTriangleIdImageGL(cMeshObject* object, bool cull, const stPickBox* box)
{
    if (!object || !object->GetMesh() || !object->GetMesh()->GetTriangleContainer())
        return;
    const cTriangleChunkView triangles(*object->GetMesh()->GetTriangleContainer());
    const std::uint32_t count = triangles.GetCount();
    const cGLPickColourState colours;
    const cGLEnableState depth(GL_DEPTH_TEST, true);
    const cGLShadeModelState shade(GL_FLAT);
    const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
    const cGLCullFaceModeState cullFace(GL_FRONT);
    const cGLEnableState culling(GL_CULL_FACE, cull);

    std::optional<stPickBox> inView;
    if (box)
    {
        // Held to the viewport, so that a box of any size makes a scissor box GL takes.
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        inView = stPickBox{std::max(box->x0, viewport[0]), std::max(box->y0, viewport[1]),
                           std::min(box->x1, viewport[0] + viewport[2] - 1),
                           std::min(box->y1, viewport[1] + viewport[3] - 1)};
        if (inView->x1 < inView->x0 || inView->y1 < inView->y0)
            return;
        box = &*inView;
    }
    std::optional<cGLEnableState> scissorTest;
    GLint scissorBefore[4] = {0, 0, 0, 0};
    if (box)
    {
        scissorTest.emplace(GL_SCISSOR_TEST, true);
        glGetIntegerv(GL_SCISSOR_BOX, scissorBefore);
        glScissor(box->x0, box->y0, box->x1 - box->x0 + 1, box->y1 - box->y0 + 1);
    }
    // The triangles that may write a pixel, found in parallel and drawn in index order, so that
    // the image is the one the whole mesh gives.
    const cWindowCull window(box);
    std::vector<std::vector<std::uint32_t>> writing(ProcessorCount);
    ParallelForRanges(count, ProcessorCount, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
            if (!triangles[i].IsHidden() && window.MayWrite(triangles[i]))
                writing[k].push_back(i);
    });
    {
        cIdTriangleBatches batches;
        for (const std::vector<std::uint32_t>& part : writing)
            for (std::uint32_t i : part)
                batches.Add(triangles[i], i);
    }
    if (box)
        glScissor(scissorBefore[0], scissorBefore[1], scissorBefore[2], scissorBefore[3]);
}
