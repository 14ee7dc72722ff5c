// The native NURBS file reader: records into patch records in metres, and every damaged file
// refused whole before it allocates what its counts claim.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "tests/subd/zdnurbsbytes.h"

namespace
{

TEST(ZDNurbsFile, TwoRecordsBecomeTwoPatchRecordsInMetresWithTheirOrders)
{
    cZDNurbsBytes file(2);
    file.Record(4, 4, 4, 4).Record(5, 3, 3, 2);
    std::vector<cImageMem> surfaces;
    ASSERT_EQ(ReadZDNurbsSurfaces(file.Bytes().data(), file.Bytes().size(), 0.001, surfaces), eZDNurbsRead::Read);
    ASSERT_EQ(surfaces.size(), 2u);
    const cImageMem& second = surfaces[1];
    EXPECT_EQ(second.GetGrid().GetWidth(), 5u);
    EXPECT_EQ(second.GetGrid().GetHeight(), 3u);
    // A knot vector holds points plus order values, so subtracting the point count gives the
    // order: 8 - 5 = 3 for U and 5 - 3 = 2 for V.
    EXPECT_EQ(second.m_knotsU.size() - 5, 3u);
    EXPECT_EQ(second.m_knotsV.size() - 3, 2u);
    // Point (u, v) of the file is grid element (u, v), scaled to metres.
    const double* p = second.GetGrid().GetPixel(4, 2);
    // The builder wrote point (4, 2) as (40, 20, 8) millimetres; the factor 0.001 turns it into
    // these metres.
    EXPECT_DOUBLE_EQ(p[0], 0.04);
    EXPECT_DOUBLE_EQ(p[1], 0.02);
    EXPECT_DOUBLE_EQ(p[2], 0.008);
}

TEST(ZDNurbsFile, DamagedFilesGiveNoSurfaces)
{
    struct stCase
    {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        eZDNurbsRead expected;
    };
    const auto valid = [] {
        cZDNurbsBytes file(1);
        file.Record(4, 4, 4, 4);
        // The lambda returns the vector by value, so the bytes outlive the local builder and each
        // case damages its own copy.
        return file.Bytes();
    };
    // Overwrites n bytes in place without changing the length, so at + n must stay within the
    // valid file. Offset 12 is the record count, 24 the points across and 32 the first coordinate.
    const auto withPatch = [&](std::size_t at, const void* value, std::size_t n) {
        std::vector<std::uint8_t> b = valid();
        std::memcpy(b.data() + at, value, n);
        return b;
    };
    const std::uint32_t huge = 0xFFFFFFFFu, one = 1u, two = 2u;
    const double nan = std::nan(""), backwards = -5.0;
    // The file header and the record's four integers take 16 bytes each and the 4 x 4 points 24
    // bytes each, which gives 416. It holds only for the record that valid builds.
    const std::size_t knotsU = 16 + 16 + 16 * 24; // offset of the U knot count
    const stCase cases[] = {
        {"empty", [] { return std::vector<std::uint8_t>(); }, eZDNurbsRead::WrongFormat},
        {"wrong magic", [] { return cZDNurbsBytes(0, 0x12345678).Bytes(); }, eZDNurbsRead::WrongFormat},
        {"header cut",
         [&] {
             auto b = valid();
             // Ten bytes keep the magic but cut the 16-byte header, hence Damaged and not
             // WrongFormat.
             b.resize(10);
             return b;
         },
         eZDNurbsRead::Damaged},
        {"count beyond the file", [&] { return withPatch(12, &huge, 4); }, eZDNurbsRead::Damaged},
        {"second record missing", [&] { return withPatch(12, &two, 4); }, eZDNurbsRead::Damaged},
        {"record cut",
         [&] {
             auto b = valid();
             // Cuts into the last V knot, so every count is still right but the final double is
             // incomplete.
             b.resize(b.size() - 3);
             return b;
         },
         eZDNurbsRead::Damaged},
        {"points beyond the file", [&] { return withPatch(24, &huge, 4); }, eZDNurbsRead::Damaged},
        {"one point across", [&] { return withPatch(24, &one, 4); }, eZDNurbsRead::Damaged},
        {"order below 2",
         [&] {
             // Five knots for four points would mean order 5 - 4 = 1.
             const std::uint32_t five = 5;
             return withPatch(knotsU, &five, 4);
         },
         eZDNurbsRead::Damaged},
        {"knots beyond the file", [&] { return withPatch(knotsU, &huge, 4); }, eZDNurbsRead::Damaged},
        {"knot not a number", [&] { return withPatch(knotsU + 4, &nan, 8); }, eZDNurbsRead::Damaged},
        {"knots decreasing", [&] { return withPatch(knotsU + 4 + 8, &backwards, 8); }, eZDNurbsRead::Damaged},
        {"point not a number", [&] { return withPatch(32, &nan, 8); }, eZDNurbsRead::Damaged},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = c.bytes();
        // Starts with three surfaces so that a refused file must also empty the list it was given,
        // not just add nothing to it.
        std::vector<cImageMem> surfaces(3);
        EXPECT_EQ(ReadZDNurbsSurfaces(bytes.data(), bytes.size(), 0.001, surfaces), c.expected);
        EXPECT_EQ(surfaces.size(), c.expected == eZDNurbsRead::Read ? 1u : 0u);
    }
    std::vector<cImageMem> surfaces;
    EXPECT_EQ(ReadZDNurbsFile("/nonexistent/surface.zdnurbs", 0.001, surfaces), eZDNurbsRead::CannotOpen);
}

} // namespace
