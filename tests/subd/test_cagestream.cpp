/*
 * Writes cages to memory streams, reads them back, and feeds the reader hand-built or damaged
 * input. cBytes assembles streams field by field, Written and ReadBytes wrap the two directions,
 * and the offset constants locate the parts of a version 3 stream. Such a stream holds two words
 * and eleven doubles, then the vertex count and records, the face count and records, and a fixed
 * flag for each written vertex. Mirrored elements are not written; reading makes them again from
 * the plane, so stream sizes count the primary half only.
 */
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "streams/cmemorybinstream.h"
#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
// Little-endian stream bytes built field by field.
class cBytes
{
public:
    template <typename T>
    cBytes& Add(T value)
    {
        // Copies the value as it lies in memory, so the byte order is the host's, and the
        // argument's type sets the width: 0.0 adds eight bytes, 0.0f four.
        const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
        m_bytes.insert(m_bytes.end(), p, p + sizeof value);
        return *this;
    }
    cBytes& U32(std::uint32_t v) { return Add(v); }
    cBytes& I32(std::int32_t v) { return Add(v); }
    cBytes& U8(std::uint8_t v) { return Add(v); }
    // Vertex record of versions 1 and 2 (21 bytes); version 3 adds the symmetry word.
    cBytes& OldVertex(float x, float y, float z, double weight, std::uint8_t crease)
    {
        return Add(x).Add(y).Add(z).Add(weight).U8(crease);
    }
    cBytes& Face(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::uint8_t creases = 0,
                 std::uint8_t faceByte = 0)
    {
        I32(a).I32(b).I32(c).I32(d);
        // Bit k of creases becomes the byte for side k: 0b0101 gives 1, 0, 1, 0. With four indices
        // and the face byte a record takes 16 + 4 + 1 = 21 bytes.
        for (int k = 0; k < 4; ++k)
            U8(std::uint8_t(creases >> k & 1u));
        return U8(faceByte);
    }
    std::vector<std::uint8_t> m_bytes;
};

std::vector<std::uint8_t> Written(ST_CSubDSurface& s)
{
    cMemoryBinStream out;
    EXPECT_TRUE(s.Write(out));
    return out.GetBytes();
}

bool ReadBytes(ST_CSubDSurface& s, const std::vector<std::uint8_t>& bytes)
{
    cMemoryBinStream in(bytes);
    return s.Read(in, true);
}

std::set<std::tuple<float, float, float>> Positions(const ST_CSubDSurface& s)
{
    std::set<std::tuple<float, float, float>> out;
    for (const cSubDVertex& v : s.GetVertices())
        out.insert({v.m_point.x, v.m_point.y, v.m_point.z});
    return out;
}

std::uint32_t CountCreaseEdges(const ST_CSubDSurface& s)
{
    std::uint32_t n = 0;
    for (const cSubDEdge& e : s.GetEdges())
        n += e.IsCrease() ? 1 : 0;
    return n;
}

TEST(CageStream, EmptyCageWritesExactlyTheHeaderAndTwoZeroCounts)
{
    cTestSubDSurface s;
    cBytes expected;
    expected.U32(3).U32(1);
    for (int i = 0; i < 11; ++i)
        expected.Add(0.0);
    expected.U32(0).U32(0);
    // Two words, eleven doubles and two counts: 8 + 88 + 8.
    ASSERT_EQ(expected.m_bytes.size(), 104u);
    EXPECT_EQ(Written(s), expected.m_bytes);
}

// The half cube on the plane x = 0 with every stored per-element value set somewhere.
void BuildMarkedHalfCube(ST_CSubDSurface& s)
{
    std::vector<cSubDVertex*> v = BuildHalfCube(s);
    s.SetSymmetryPlane(PlaneX0());
    v[0]->m_weight = 2.5;
    v[2]->m_crease = 1;
    v[4]->m_fixed = 1;
    v[7]->m_fixed = 1;
    cSubDFace& first = *s.GetFaces().begin();
    first.m_crease = 2;
    first.m_edges[1]->m_crease = 1;
    first.m_edges[2]->m_crease = 1;
    // Comes last, so that the mirrored half is made from elements that already carry their marks;
    // the fixed flag, for one, is passed on to a twin.
    s.RebuildMirroredHalf();
}

TEST(CageStream, SymmetricCageRoundTripsWithItsMirroredHalf)
{
    cTestSubDSurface s;
    BuildMarkedHalfCube(s);
    ASSERT_EQ(s.GetVertices().GetCount(), 12u);
    ASSERT_EQ(s.GetFaces().GetCount(), 10u);
    const std::vector<std::uint8_t> bytes = Written(s);
    // Eight vertices of 25 bytes, five faces of 21 and eight fixed flags on top of the 104 bytes
    // of an empty cage make 417.
    EXPECT_EQ(bytes.size(), 104u + 25u * 8 + 21u * 5 + 8);
    std::uint32_t id = 0;
    for (const cSubDVertex& v : s.GetVertices())
        if (!v.IsMirrored())
        {
            EXPECT_EQ(v.m_id, id++) << "written vertices are numbered in list order";
        }

    cTestSubDSurface t;
    BuildGrid(t, 2, 2);
    ASSERT_TRUE(ReadBytes(t, bytes));
    EXPECT_EQ(CheckCage(t), "");
    EXPECT_EQ(t.GetVertices().GetCount(), 12u);
    EXPECT_EQ(t.GetFaces().GetCount(), 10u);
    EXPECT_TRUE(t.HasSymmetryPlane());
    EXPECT_EQ(Positions(t), Positions(s));
    EXPECT_EQ(CountCreaseEdges(t), CountCreaseEdges(s));
    // Of the two vertices fixed before mirroring, one lies on the plane and counts once, the other
    // counts together with its twin: 1 + 2 = 3.
    std::uint32_t fixed = 0, mirrored = 0, onPlane = 0;
    for (const cSubDVertex& v : t.GetVertices())
    {
        fixed += v.IsFixed() ? 1 : 0;
        mirrored += v.IsMirrored() ? 1 : 0;
        onPlane += v.IsOnSymmetryPlane() ? 1 : 0;
    }
    EXPECT_EQ(fixed, 3u) << "the off-plane fixed vertex passes its flag to its twin";
    EXPECT_EQ(mirrored, 4u);
    EXPECT_EQ(onPlane, 4u);
    EXPECT_EQ(t.GetFaces().begin()->m_crease, 2) << "the face byte comes back unchanged";
    bool weight = false;
    for (const cSubDVertex& v : t.GetVertices())
        weight = weight || v.m_weight == 2.5;
    EXPECT_TRUE(weight);
    EXPECT_EQ(Written(t), bytes) << "a second write gives the same bytes";
}

TEST(CageStream, OlderVersionsLoad)
{
    const auto quad = [](std::uint32_t version, bool withFixed) {
        cBytes b;
        b.U32(version).U32(4);
        b.OldVertex(0, 0, 0, 1.0, 0).OldVertex(1, 0, 0, 1.0, 1).OldVertex(1, 1, 0, 3.0, 0).OldVertex(0, 1, 0, 1.0, 0);
        b.U32(1).Face(0, 1, 2, 3, 0b0101, 7);
        // Version 1 ends after the faces. The 5 shows that a nonzero byte other than 1 also counts
        // as fixed.
        if (withFixed)
            b.U8(0).U8(0).U8(5).U8(0);
        return b.m_bytes;
    };
    for (std::uint32_t version : {1u, 2u})
    {
        cTestSubDSurface s;
        BuildHalfCube(s);
        s.SetSymmetryPlane(PlaneX0());
        ASSERT_TRUE(ReadBytes(s, quad(version, version == 2))) << "version " << version;
        EXPECT_FALSE(s.HasSymmetryPlane()) << "these versions carry no plane";
        EXPECT_EQ(s.GetVertices().GetCount(), 4u);
        ASSERT_EQ(s.GetFaces().GetCount(), 1u);
        EXPECT_EQ(CountCreaseEdges(s), 2u);
        EXPECT_EQ(s.GetFaces().begin()->m_crease, 7);
        std::vector<cSubDVertex*> v = s.GetVertices().Snapshot();
        EXPECT_EQ(v[1]->m_crease, 1);
        EXPECT_EQ(v[2]->m_weight, 3.0);
        EXPECT_EQ(v[2]->IsFixed(), version == 2);
        EXPECT_EQ(v[2]->m_symmetryFlags, 0u);
    }
}

TEST(CageStream, FaceThatCannotBeAddedIsSkippedAndTheStreamStaysInStep)
{
    cBytes b;
    b.U32(2).U32(6);
    for (int i = 0; i < 6; ++i)
        b.OldVertex(float(i % 3), float(i / 3), 0, 1.0, 0);
    // A third face on the edge 0-1, and a face over a repeated corner.
    b.U32(4).Face(0, 1, 4, 3).Face(1, 0, 5, 2).Face(0, 1, 5, 4, 0b1111, 9).Face(1, 2, 2, 4, 0b1111, 9);
    // These flags directly follow the four face records. If the reader left bytes of a refused
    // face unread, it would take the flags from the wrong place, which the checks on the first and
    // last vertex are there to show.
    b.U8(1).U8(0).U8(0).U8(0).U8(0).U8(1);
    cTestSubDSurface s;
    ASSERT_TRUE(ReadBytes(s, b.m_bytes));
    EXPECT_EQ(s.GetFaces().GetCount(), 2u);
    EXPECT_EQ(CountCreaseEdges(s), 0u);
    std::vector<cSubDVertex*> v = s.GetVertices().Snapshot();
    EXPECT_TRUE(v[0]->IsFixed());
    EXPECT_TRUE(v[5]->IsFixed());
}

TEST(CageStream, WriterRefusesAPrimaryFaceOverAMirroredCorner)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 1, 1);
    // The face stays primary while this corner would be left out of the vertex list, so the face
    // record would have no index to store. The refusal has to come before the first byte goes out.
    v[3]->m_mirrored = 1;
    cMemoryBinStream out;
    EXPECT_FALSE(s.Write(out));
    EXPECT_TRUE(out.GetBytes().empty());
}

// A valid version-3 stream of a 2 x 1 grid, and the offsets of its parts.
std::vector<std::uint8_t> GridStream()
{
    cTestSubDSurface s;
    BuildGrid(s, 2, 1);
    return Written(s);
}
// In numbers: vertices fill bytes 100 to 249, the face count sits at 250, faces start at 254 and
// the six fixed flags at 296, 302 bytes in total. A change of record size has to be carried into
// these sums.
constexpr std::size_t VertexCountAt = 96, FirstVertexAt = 100;
constexpr std::size_t FaceCountAt = FirstVertexAt + 6 * 25, FirstFaceAt = FaceCountAt + 4;
constexpr std::size_t FixedFlagsAt = FirstFaceAt + 2 * 21;

constexpr std::size_t NoOffset = ~std::size_t(0);

struct stDamage
{
    const char* what;
    std::size_t keep; // bytes kept from the valid stream (all when 0)
    std::size_t offset = NoOffset;
    std::uint32_t value = 0;
};

class DamagedCageStream : public ::testing::TestWithParam<stDamage>
{
};

TEST_P(DamagedCageStream, IsRefusedWithoutACrash)
{
    const stDamage& d = GetParam();
    std::vector<std::uint8_t> bytes = GridStream();
    // Pins the offsets: if the layout shifted, the table would damage other fields than its names
    // say.
    ASSERT_EQ(bytes.size(), FixedFlagsAt + 6);
    if (d.keep)
        bytes.resize(d.keep);
    if (d.offset != NoOffset)
        std::memcpy(bytes.data() + d.offset, &d.value, sizeof d.value);
    cTestSubDSurface s;
    EXPECT_FALSE(ReadBytes(s, bytes)) << d.what;
    // A read that fails after the vertices can leave them without faces, so orphans are allowed
    // while the other checks still have to hold.
    EXPECT_EQ(CheckCage(s, {.orphansAreErrors = false}), "") << d.what;
}

// Finite plane values whose products overflow leave a direction that is not a number, which the
// cage could be neither mirrored in nor written again.
TEST(DamagedCageStreamPlane, TooLargeToPlaceIsRefused)
{
    std::vector<std::uint8_t> bytes = GridStream();
    // Finite by itself, but 1e300 * 1e300 is beyond the range of a double, so testing the stored
    // values one by one would not catch it.
    const double huge = 1e300;
    std::memcpy(bytes.data() + 8 + 16, &huge, sizeof huge); // normal z
    std::memcpy(bytes.data() + 8 + 48, &huge, sizeof huge); // direction x
    cTestSubDSurface s;
    EXPECT_FALSE(ReadBytes(s, bytes));
    EXPECT_EQ(CheckCage(s, {.orphansAreErrors = false}), "");
}

// A changed value replaces four bytes. In a double these are the upper half, hence the + 4, and
// 0x7FF80000 there makes it not a number. Six vertices allow corner indices 0 to 5, so 6 is the
// first bad one, and 0xFFFFFFFE reads as -2. A vertex count of 7 would stretch the records over
// the face count and the first face.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedCageStream,
    ::testing::Values(stDamage{"stream cut in the version word", 1}, stDamage{"inside the plane", 40},
                      stDamage{"no vertex count", VertexCountAt + 2},
                      stDamage{"inside a vertex record", FirstVertexAt + 60}, stDamage{"no face count", FaceCountAt},
                      stDamage{"inside a face record", FirstFaceAt + 30},
                      stDamage{"fixed flags cut short", FixedFlagsAt + 3}, stDamage{"version 4", 0, 0, 4},
                      stDamage{"version -1", 0, 0, 0xFFFFFFFFu},
                      stDamage{"not a number as x", 0, FirstVertexAt, 0x7FC00000u},
                      stDamage{"infinite z", 0, FirstVertexAt + 25 + 8, 0xFF800000u},
                      stDamage{"weight not a number", 0, FirstVertexAt + 12 + 4, 0x7FF80000u},
                      stDamage{"plane origin x not a number", 0, 32 + 4, 0x7FF80000u},
                      stDamage{"plane normal infinite", 0, 8 + 4, 0x7FF00000u},
                      stDamage{"plane extent not a number", 0, 88 + 4, 0xFFF80000u},
                      stDamage{"huge vertex count", 0, VertexCountAt, 0xFFFFFFFFu},
                      stDamage{"vertex count past the end", 0, VertexCountAt, 7},
                      stDamage{"huge face count", 0, FaceCountAt, 0x7FFFFFFFu},
                      stDamage{"corner index = vertex count", 0, FirstFaceAt + 4, 6},
                      stDamage{"negative corner index", 0, FirstFaceAt + 21 + 8, 0xFFFFFFFEu}),
    [](const ::testing::TestParamInfo<stDamage>& info) {
        // Test names may hold only letters, digits and underscores and must be unique, so
        // descriptions have to differ even after the replacement. The cast is needed because
        // isalnum is undefined for negative char values.
        std::string name = info.param.what;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST(CageStream, VersionWordZeroReadsAsAnEmptyCage)
{
    cTestSubDSurface s;
    BuildGrid(s, 2, 1);
    EXPECT_TRUE(ReadBytes(s, cBytes().U32(0).m_bytes));
    EXPECT_EQ(s.GetVertices().GetCount(), 0u) << "read with clearing first";
    EXPECT_EQ(s.GetFaces().GetCount(), 0u);

    cTestSubDSurface kept;
    BuildGrid(kept, 2, 1);
    cMemoryBinStream in(cBytes().U32(0).m_bytes);
    EXPECT_TRUE(kept.Read(in, false));
    EXPECT_EQ(kept.GetFaces().GetCount(), 2u) << "nothing is read, nothing is lost";
}

TEST(CageStream, StreamEndingInsideAFaceKeepsWhatWasRead)
{
    std::vector<std::uint8_t> bytes = GridStream();
    bytes.resize(FirstFaceAt + 21 + 10);
    cTestSubDSurface s;
    // The cut falls ten bytes into the second face. A false result therefore does not mean an
    // empty cage: the six vertices and the first face stay.
    EXPECT_FALSE(ReadBytes(s, bytes));
    EXPECT_EQ(s.GetVertices().GetCount(), 6u);
    EXPECT_EQ(s.GetFaces().GetCount(), 1u);
}
} // namespace
