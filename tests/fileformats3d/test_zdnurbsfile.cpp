// The native NURBS file: surfaces written in its layout come back as they were; damaged and
// hostile files fail with their reason and allocate nothing large.
#include "appkernel/fileformatslib/3d/zdnurbsfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{

// Builds a file in memory, field after field with no padding. Numbers are copied as they lie in
// memory, in the byte order of the machine running the test.
class cNurbsBytes
{
public:
    void U32(std::uint32_t value) { Put(&value, sizeof value); }
    void F64(double value) { Put(&value, sizeof value); }
    // Sixteen bytes. The count is not tied to the Surface calls that follow, which lets a test
    // declare more surfaces than it writes.
    void Header(std::uint32_t count)
    {
        U32(kZDNurbsMagic);
        U32(7);
        U32(9);
        U32(count);
    }
    // A surface of u x v points with clamped knots of the given order in each direction.
    void Surface(std::uint32_t u, std::uint32_t v, std::uint32_t order)
    {
        U32(0);
        U32(0);
        U32(u);
        U32(v);
        // The v index runs fastest, so point (i, j) is number i * v + j.
        for (std::uint32_t i = 0; i < u; ++i)
            for (std::uint32_t j = 0; j < v; ++j)
            {
                F64(i * 10.0);
                F64(j * 10.0);
                F64(i * j * 0.5);
            }
        // The u knots come first, then the v knots, each list preceded by its length.
        for (std::uint32_t count : {u, v})
        {
            U32(count + order);
            // The first "order" knots are 0, the last are 1 and the rest are evenly spaced: 5
            // points of order 2 give 0, 0, 0.25, 0.5, 0.75, 1, 1.
            for (std::uint32_t k = 0; k < count + order; ++k)
                F64(k < order ? 0.0 : k >= count ? 1.0 : double(k - order + 1) / double(count - order + 1));
        }
    }
    std::vector<std::uint8_t> bytes;

private:
    void Put(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
};

TEST(ZDNurbsFile, SurfacesComeBackAsWritten)
{
    cNurbsBytes file;
    file.Header(2);
    file.Surface(4, 4, 4); // order 4 both ways: 8 knots each
    file.Surface(5, 3, 2);
    std::vector<stZDNurbsSurface> surfaces;
    std::string error;
    ASSERT_TRUE(ReadZDNurbsFile(file.bytes, surfaces, error)) << error;
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces[0].uKnots.size(), 8u);
    EXPECT_EQ(surfaces[0].vKnots.size(), 8u);
    // The order is not stored in the file; it is the knot count less the point count, here 8 - 4.
    EXPECT_EQ(surfaces[0].UOrder(), 4u);
    EXPECT_EQ(surfaces[0].VOrder(), 4u);
    EXPECT_EQ(surfaces[1].UOrder(), 2u);
    ASSERT_EQ(surfaces[1].controlPoints.size(), 15u);
    const tVector3d& point = surfaces[1].controlPoints[2 * 3 + 1]; // u = 2, v = 1
    EXPECT_EQ(point.x, 20.0);
    EXPECT_EQ(point.y, 10.0);
    EXPECT_EQ(point.z, 1.0);

    cNurbsBytes empty;
    empty.Header(0);
    // The vector still holds the two surfaces read above, so this also shows that a successful
    // read replaces old contents.
    EXPECT_TRUE(ReadZDNurbsFile(empty.bytes, surfaces, error));
    EXPECT_TRUE(surfaces.empty());
}

TEST(ZDNurbsFile, DamagedAndHostileFilesFailWithTheirReason)
{
    cNurbsBytes good;
    good.Header(1);
    good.Surface(4, 4, 4);

    struct stCase
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    std::vector<stCase> cases;
    // As long as the good file, so only the magic can be at fault.
    cases.push_back({"wrong magic", std::vector<std::uint8_t>(good.bytes.size(), 0), "Wrong file format."});
    // The cuts fall inside the 16-byte file header, inside the 16 bytes that open the surface, and
    // one byte before the end. A null error means that any non-empty message will do.
    for (std::size_t cut : {std::size_t(10), std::size_t(30), good.bytes.size() - 1})
        cases.push_back({"cut", std::vector<std::uint8_t>(good.bytes.begin(), good.bytes.begin() + cut), nullptr});
    cNurbsBytes manySurfaces;
    manySurfaces.Header(std::numeric_limits<std::uint32_t>::max());
    cases.push_back({"huge surface count", manySurfaces.bytes, "the surface count does not fit the file"});
    cNurbsBytes hugeGrid;
    hugeGrid.Header(1);
    hugeGrid.U32(0);
    hugeGrid.U32(0);
    // 0x10000 x 0x10000 is 2^32, which wraps to 0 in 32 bits, so a product computed that way would
    // pass for an empty grid.
    hugeGrid.U32(0x10000);
    hugeGrid.U32(0x10000);
    hugeGrid.bytes.resize(hugeGrid.bytes.size() + 200, 0);
    cases.push_back({"huge grid", hugeGrid.bytes, "the control-point count does not fit the file"});
    cNurbsBytes noOrder;
    noOrder.Header(1);
    // Order 0 writes 4 knots for 4 points, which leaves no order at all.
    noOrder.Surface(4, 4, 0);
    cases.push_back({"knots no more than points", noOrder.bytes, "a surface has no more knots than control points"});
    cNurbsBytes line;
    line.Header(1);
    line.Surface(1, 4, 2);
    cases.push_back({"one point wide", line.bytes, "a surface has fewer than 2 control points in a direction"});
    cNurbsBytes notFinite = good;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Offset 32 is the x of the first control point: 16 bytes of file header, then 16 of surface
    // header.
    std::memcpy(notFinite.bytes.data() + 32, &nan, sizeof nan);
    cases.push_back({"NaN point", notFinite.bytes, "a control point is not finite"});

    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<stZDNurbsSurface> surfaces;
        std::string error;
        EXPECT_FALSE(ReadZDNurbsFile(c.bytes, surfaces, error));
        EXPECT_TRUE(surfaces.empty());
        EXPECT_FALSE(error.empty());
        if (c.error)
        {
            EXPECT_EQ(error, c.error);
        }
    }
}

} // namespace
