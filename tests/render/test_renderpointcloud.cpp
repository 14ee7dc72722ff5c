// A point cloud drawn into an image as `zyldor render` draws it: the coloured cube scan read from
// its E57 file, seen from the front, covers the square its box projects to and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/e57pointcloudreader.h"
#include "platform/wgl/headlesssurface.h"
#include "render/renderscenetopng.h"
#include "scene/cbase3dscene.h"
#include "scene/cvectorpointcloudobject.h"

namespace
{

constexpr int kSize = 32;

std::vector<std::uint8_t> Render(cBase3DScene& scene)
{
    stMeshImageOptions options;
    options.width = options.height = kSize;
    options.view = eStandardView::Front;
    std::vector<std::uint8_t> rgba;
    std::string error;
    EXPECT_TRUE(RenderSceneImage(scene, options, rgba, &error)) << error;
    return rgba;
}

TEST(RenderPointCloudTest, CubeScanCoversItsProjectedSquare)
{
    if (!headless::IsAvailable())
        GTEST_SKIP() << "no EGL display can be opened";
    const std::filesystem::path path = std::filesystem::path(ZYLDOR_TEST_DATA) / "e57" / "ColouredCubeFloat.e57";
    cVectorPointCloud cloud;
    tVector3f reference;
    std::string error;
    ASSERT_TRUE(ReadE57File(path.wstring().c_str(), 1.0, &cloud, reference, nullptr, &error)) << error;
    ASSERT_GT(cloud.GetCount(), 1000u);

    cBase3DScene empty(nullptr);
    const std::vector<std::uint8_t> background = Render(empty);
    cBase3DScene scene(nullptr);
    auto* object = new cVectorPointCloudObject(2, cPointCloudTree::DefaultChunkSize);
    delete object->SetData(&cloud);
    scene.AddObject(object);
    const std::vector<std::uint8_t> image = Render(scene);
    scene.RemoveObject(object);
    object->SetData(nullptr);
    delete object;
    ASSERT_EQ(image.size(), std::size_t(kSize) * kSize * 4);
    ASSERT_EQ(background.size(), image.size());

    // The unit cube fills the view's shorter side less the fit margin of 1.15, centred.
    const double half = kSize / 1.15 / 2.0;
    const double low = kSize / 2.0 - half, high = kSize / 2.0 + half;
    int inside = 0, covered = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const std::size_t i = (std::size_t(y) * kSize + x) * 4;
            const bool drawn =
                image[i] != background[i] || image[i + 1] != background[i + 1] || image[i + 2] != background[i + 2];
            const double cx = x + 0.5, cy = y + 0.5;
            // A pixel wholly inside the square, or wholly outside with a pixel to spare.
            if (cx > low + 1 && cx < high - 1 && cy > low + 1 && cy < high - 1)
            {
                ++inside;
                covered += drawn;
            }
            else if (cx < low - 1.5 || cx > high + 1.5 || cy < low - 1.5 || cy > high + 1.5)
                outside += drawn;
        }
    EXPECT_GT(inside, 0);
    EXPECT_GE(covered, inside * 9 / 10);
    EXPECT_EQ(outside, 0);
}

} // namespace
