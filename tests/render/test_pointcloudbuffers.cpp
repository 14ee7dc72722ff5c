// Point-cloud display buffers in a real headless context: the cloud's own buffers (all records,
// the visible indices) and the tree's overview and chunk buffers, drawn as the views draw them.
#include "rendertest.h"

#include <cstring>
#include <vector>

#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "render/cglbufferuploader.h"

namespace
{

// Takes the element count from the buffer's size in bytes, so three 48-byte records (144 bytes)
// read as tVertex<float> give 3 elements. Index buffers are read through GL_ARRAY_BUFFER too: a
// buffer name can be bound to any target, and the element-array binding stays untouched. If
// mapping fails, the elements keep their value-initialised state and the caller's comparisons
// fail.
template <typename T>
std::vector<T> ReadBuffer(GLuint name)
{
    glBindBuffer(GL_ARRAY_BUFFER, name);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    std::vector<T> out(static_cast<std::size_t>(size) / sizeof(T));
    if (const void* mapped = glMapBuffer(GL_ARRAY_BUFFER, GL_READ_ONLY))
    {
        std::memcpy(static_cast<void*>(out.data()), mapped, out.size() * sizeof(T));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return out;
}

class PointCloudBuffersTest : public RenderContextTest
{
protected:
    void SetUp() override
    {
        RenderContextTest::SetUp();
        // A skip in the base SetUp returns from that function only, so without this check the
        // uploader would be installed with no context.
        if (IsSkipped())
            return;
        InstallGLBufferUploader();
    }
    void TearDown() override
    {
        // The members outlive TearDown, so their buffers have to go here, while the uploader is
        // still set and before the base class ends its part.
        m_Cloud.ReleaseGLBuffers();
        m_Tree.Clear();
        SetGLBufferUploader(nullptr);
        RenderContextTest::TearDown();
    }

    // Draws count indices of the bound buffers as points, positions at 0 and colours at 40.
    static void DrawPoints(GLuint vertex, GLuint index, GLsizei count)
    {
        // With a 32 x 32 viewport and identity matrices, object coordinates are normalised device
        // coordinates, which is what Ndc() returns.
        glViewport(0, 0, 32, 32);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBindBuffer(GL_ARRAY_BUFFER, vertex);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // With a buffer bound, the pointer arguments are byte offsets into it, and each call
        // captures the buffer bound at that moment; the vertex buffer must therefore be bound
        // first.
        glVertexPointer(3, GL_FLOAT, 48, reinterpret_cast<const void*>(0));
        glColorPointer(3, GL_UNSIGNED_BYTE, 48, reinterpret_cast<const void*>(40));
        glDrawElements(GL_POINTS, count, GL_UNSIGNED_INT, nullptr);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glFinish();
    }
    // The fourth byte is passed as 0, so results compare with plain colour values even though the
    // records are stored with their top byte set. Row 0 is the bottom one, as glReadPixels counts.
    static std::uint32_t Pixel(int x, int y)
    {
        std::uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return cVectorPointCloud::PackColour(rgba[0], rgba[1], rgba[2], 0);
    }
    // Normalised device coordinates of pixel centre (x, y) of the 32 x 32 surface.
    static float Ndc(int pixel) { return (pixel + 0.5f) / 16.0f - 1.0f; }

    cVectorPointCloud m_Cloud;
    cPointCloudTree m_Tree;
};

} // namespace

TEST_F(PointCloudBuffersTest, CloudBuffersHoldAllRecordsAndDrawOnlyVisiblePoints)
{
    // Ndc(4) is 4.5 / 16 - 1 = -0.71875, which the viewport maps back to 4.5, the centre of pixel
    // 4. A one-pixel point therefore lights exactly the pixel named here.
    const int pixels[3][2] = {{4, 4}, {20, 8}, {10, 25}};
    const std::uint32_t colours[3] = {0x0000FFu, 0x00FF00u, 0xFF0000u};
    for (int i = 0; i < 3; ++i)
    {
        m_Cloud.AddPoint(Ndc(pixels[i][0]), Ndc(pixels[i][1]), 0.0f);
        cVectorPointCloud::SetRecordColour(m_Cloud.m_Points[i], colours[i] | 0xFF000000u);
    }
    // Hidden before the buffers are filled: the vertex buffer still gets all three records, and
    // only the index list leaves out number 1.
    m_Cloud.m_Points[1].SetVisible(false);
    ASSERT_TRUE(m_Cloud.EnsureGLBuffers(false));
    const std::vector<tVertex<float>> records = ReadBuffer<tVertex<float>>(m_Cloud.m_uiVertexBuffer);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(std::memcmp(records.data(), m_Cloud.m_Points.data(), 3 * 48), 0);
    EXPECT_EQ(ReadBuffer<std::uint32_t>(m_Cloud.m_uiIndexBuffer), (std::vector<std::uint32_t>{0, 2}));

    DrawPoints(m_Cloud.m_uiVertexBuffer, m_Cloud.m_uiIndexBuffer, GLsizei(m_Cloud.m_nIndexCount));
    EXPECT_EQ(Pixel(4, 4), colours[0]);
    EXPECT_EQ(Pixel(20, 8), 0u) << "the hidden point is not drawn";
    EXPECT_EQ(Pixel(10, 25), colours[2]);

    // Same sizes: refilled in place under the same names.
    const GLuint vertex = m_Cloud.m_uiVertexBuffer;
    // Written straight into the record, so the next call has to upload it again. Ndc(6) is
    // -0.59375, exact in a float, which lets the value read back be compared with ==.
    m_Cloud.m_Points[0].x = Ndc(6);
    ASSERT_TRUE(m_Cloud.EnsureGLBuffers(true));
    EXPECT_EQ(m_Cloud.m_uiVertexBuffer, vertex);
    EXPECT_EQ(ReadBuffer<tVertex<float>>(vertex)[0].x, Ndc(6));
}

TEST_F(PointCloudBuffersTest, TreeBuffersHoldTheOverviewAndTheVisiblePointsInChunks)
{
    // A 30 x 10 x 10 grid without duplicates: i = 299 gives (29, 9, 0) and i = 300 starts the next
    // layer at (0, 0, 1).
    for (int i = 0; i < 3000; ++i)
        m_Cloud.AddPoint(float(i % 30), float(i / 30 % 10), float(i / 300));
    // Hides 3000 / 4 = 750 points and leaves the 2250 expected below.
    for (int i = 0; i < 3000; i += 4)
        m_Cloud.m_Points[i].SetVisible(false);
    m_Tree.SetChunkSize(1000);
    m_Tree.Build(m_Cloud);
    m_Tree.UpdateGLBuffers();
    ASSERT_TRUE(m_Tree.HasOverviewBuffer());
    EXPECT_EQ(m_Tree.GetOverviewPointCount(), 2250);
    std::size_t total = 0;
    for (std::size_t k = 0; k < m_Tree.GetChunkVertexBuffers().size(); ++k)
    {
        const std::vector<tVertex<float>> chunk = ReadBuffer<tVertex<float>>(m_Tree.GetChunkVertexBuffers()[k]);
        EXPECT_EQ(chunk.size(), m_Tree.GetChunkPointCounts()[k]);
        for (const tVertex<float>& v : chunk)
            EXPECT_TRUE(v.IsVisible());
        const std::vector<std::uint32_t> indices = ReadBuffer<std::uint32_t>(m_Tree.GetChunkIndexBuffers()[k]);
        ASSERT_EQ(indices.size(), chunk.size());
        // Indices count within their own chunk, not through the whole cloud: the last chunk, of
        // 250 points, ends at 249.
        EXPECT_EQ(indices.back(), chunk.size() - 1);
        total += chunk.size();
    }
    EXPECT_EQ(total, 2250u);
    EXPECT_EQ(m_Tree.GetChunkPointCounts(), (std::vector<std::uint32_t>{1000, 1000, 250}));
}
