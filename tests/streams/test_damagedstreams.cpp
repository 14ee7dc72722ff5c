// Damaged scene streams: every one is refused with its result code, never crashes, and leaves
// the records that could be read in the scene.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "scenebuilders.h"

namespace
{

// One mesh (hidden triangles 1 and 2, selected 4), its selection state and a point cloud with
// colours, normals and flags: nine records in table order 4, 21, 22, 31, 1.
struct stSample
{
    std::vector<std::uint8_t> bytes;
    GUID meshGuid;

    // Builds the scene once and keeps its bytes. The mesh is a 4 x 4 grid, so it has 16 vertices
    // and 18 triangles, which the limits in the damage table rely on.
    stSample()
    {
        cBase3DScene scene(nullptr);
        cMeshObject* mesh = MakeGridMesh(4, L"Panel");
        mesh->GetMesh()->GetTriangle(1)->flags |= cMeshTriangle::FlagHidden;
        mesh->GetMesh()->GetTriangle(2)->flags |= cMeshTriangle::FlagHidden;
        mesh->GetMesh()->GetTriangle(4)->flags |= cMeshTriangle::FlagSelected;
        meshGuid = *mesh->GetGUID();
        scene.AddObject(mesh);
        auto* status = new cMeshStatusObject();
        // Both lists name the same mesh. The reader refuses a state whose two lists differ in
        // their mesh, as one of the damage cases shows.
        status->SetLists({meshGuid, {4}}, {meshGuid, {}});
        status->SetFlag08();
        scene.AddObject(status);
        cVectorPointCloudObject* cloud = MakeCloud(20, true, true);
        // One flagged point gives the flag block at the end of the cloud record something to hold.
        cloud->GetCloud()->m_Points[2].flags |= tVertex<float>::FlagSelected;
        scene.AddObject(cloud);
        bytes = WriteToBytes(scene);
    }

    // The table starts at 148, behind the 144 header bytes and the record count. An entry is a
    // kind word and a start word, so record 4 has its kind at 180 and its start at 184.
    std::uint32_t Start(unsigned record) const { return GetWord(bytes, 148 + 8 * record + 4); }
    // The mesh record's fields.
    std::uint32_t MeshIdentity() const { return Start(0) + 120 + 4 + 2 * GetWord(bytes, Start(0) + 120); }
    std::uint32_t MeshVertexCount() const { return MeshIdentity() + 28; }
    // Steps over the count word and 12 bytes for each vertex: with 16 vertices the triangle count
    // lies 196 bytes further on.
    std::uint32_t MeshTriangleCount() const { return MeshVertexCount() + 4 + 12 * GetWord(bytes, MeshVertexCount()); }
    std::uint32_t CloudPointCount() const
    {
        // The cloud's fields follow two strings of variable length, so their places are found by
        // walking: the name's length word, its two-byte units, then the source block with its own
        // string.
        const std::uint32_t name = Start(4) + 160;
        const std::uint32_t source = name + 4 + 2 * GetWord(bytes, name) + 28;
        return source + 16 + 4 + 2 * GetWord(bytes, source + 16) + 96;
    }
    std::uint32_t CloudFlagCount() const
    {
        // A point takes 28 bytes here because the sample has both colours and normals, so 20
        // points fill 560 bytes. A cloud without them would need another sum.
        return CloudPointCount() + 4 + (12 + 4 + 12) * GetWord(bytes, CloudPointCount());
    }
};

// Built at the first call and shared from then on. Tests must copy the bytes before they damage
// them, which the const reference enforces.
const stSample& Sample()
{
    static const stSample sample;
    return sample;
}

// One case: an edit of the sample's bytes, the result code the reader must return, and how many
// meshes, clouds and selection states must be in the scene afterwards.
struct stDamage
{
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::uint32_t result;
    std::size_t meshes;
    std::size_t clouds;
    std::size_t states;
};

// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// the raw bytes of the struct.
void PrintTo(const stDamage& d, std::ostream* out) { *out << d.name; }

class DamagedStream : public ::testing::TestWithParam<stDamage>
{
};

std::vector<stDamage> Damages()
{
    // The lambdas below capture s and run long after this function has returned. That works
    // because s refers to the static sample and not to a local object.
    const stSample& s = Sample();
    // Records 0 to 4 are the mesh, its hidden set, its selected set, the selection state and the
    // cloud. Damage to the header or the table's extent leaves the scene empty. Damage inside one
    // record costs that record alone, so the counts show which one was lost. A failed set still
    // leaves its mesh.
    return {
        {"intact", [](auto&) {}, cXLPFile::ResultOK, 1, 1, 1},
        {"bad magic", [](auto& b) { b[0] ^= 1; }, cXLPFile::ResultBadHeader, 0, 0, 0},
        {"second word not 1", [](auto& b) { SetWord(b, 4, 2); }, cXLPFile::ResultBadHeader, 0, 0, 0},
        {"short header", [](auto& b) { b.resize(143); }, cXLPFile::ResultBadHeader, 0, 0, 0},
        {"empty stream", [](auto& b) { b.clear(); }, cXLPFile::ResultBadHeader, 0, 0, 0},
        {"version 4 is read", [](auto& b) { SetWord(b, 8, 4); }, cXLPFile::ResultOK, 1, 1, 1},
        {"version 5", [](auto& b) { SetWord(b, 8, 5); }, cXLPFile::ResultNewerVersion, 0, 0, 0},
        {"no count", [](auto& b) { b.resize(146); }, cXLPFile::ResultReadFailed, 0, 0, 0},
        {"count past the end", [](auto& b) { SetWord(b, 144, 0xFFFFFFFF); }, cXLPFile::ResultReadFailed, 0, 0, 0},
        {"table cut", [](auto& b) { b.resize(148 + 8 * 3); }, cXLPFile::ResultReadFailed, 0, 0, 0},
        {"unknown kinds 0 and 8",
         [](auto& b) {
             // Entries 2 and 3 are the selected set and the selection state. With unknown kinds
             // both are skipped and the records around them are still read, so just the state is
             // missing from the counts.
             SetWord(b, 148 + 8 * 2, 0);
             SetWord(b, 148 + 8 * 3, 8);
         },
         cXLPFile::ResultUnknownRecords, 1, 1, 0},
        {"record past the end", [](auto& b) { SetWord(b, 148 + 4 * 8 + 4, std::uint32_t(b.size() + 40)); },
         cXLPFile::ResultReadFailed, 1, 0, 1},
        {"record start at 2^31", [](auto& b) { SetWord(b, 148 + 4 * 8 + 4, 0x80000000u + 148); },
         cXLPFile::ResultReadFailed, 1, 0, 1},
        {"record inside the table", [](auto& b) { SetWord(b, 148 + 4, 148); }, cXLPFile::ResultReadFailed, 0, 1, 1},
        {"two records at one start", [&s](auto& b) { SetWord(b, 148 + 4 * 8 + 4, s.Start(3)); },
         cXLPFile::ResultReadFailed, 1, 0, 1},
        {"mesh header kind", [&s](auto& b) { SetWord(b, s.Start(0), 7); }, cXLPFile::ResultReadFailed, 0, 1, 1},
        {"name length past the end", [&s](auto& b) { SetWord(b, s.Start(0) + 120, 0xFFFFFFF0u); },
         cXLPFile::ResultReadFailed, 0, 1, 1},
        {"parent count past the end", [&s](auto& b) { SetWord(b, s.MeshIdentity() + 20, 0x10000000u); },
         cXLPFile::ResultReadFailed, 0, 1, 1},
        {"vertex count past the end", [&s](auto& b) { SetWord(b, s.MeshVertexCount(), 0x7FFFFFFFu); },
         cXLPFile::ResultReadFailed, 0, 1, 1},
        {"triangle count past the end", [&s](auto& b) { SetWord(b, s.MeshTriangleCount(), 0x40000000u); },
         cXLPFile::ResultReadFailed, 0, 1, 1},
        {"triangle corner past the vertices",
         [&s](auto& b) { SetWord(b, s.MeshTriangleCount() + 4 + 4, GetWord(b, s.MeshVertexCount())); },
         cXLPFile::ResultReadFailed, 0, 1, 1},
        {"hidden set count past the end", [&s](auto& b) { SetWord(b, s.Start(1) + 92 + 20, 0x20000000u); },
         cXLPFile::ResultReadFailed, 1, 1, 1},
        {"set index past the triangles is ignored", [&s](auto& b) { SetWord(b, s.Start(1) + 92 + 24, 18); },
         cXLPFile::ResultOK, 1, 1, 1},
        {"set header kind", [&s](auto& b) { SetWord(b, s.Start(2), 21); }, cXLPFile::ResultReadFailed, 1, 1, 1},
        {"selection state count past the end", [&s](auto& b) { SetWord(b, s.Start(3) + 92 + 4 + 16, 0xFFFFFFu); },
         cXLPFile::ResultReadFailed, 1, 1, 0},
        {"point count past the end", [&s](auto& b) { SetWord(b, s.CloudPointCount(), 0x08000000u); },
         cXLPFile::ResultReadFailed, 1, 0, 1},
        {"source path past the end", [&s](auto& b) { SetWord(b, s.CloudPointCount() - 96 - 4, 0xFFFFFFFFu); },
         cXLPFile::ResultReadFailed, 1, 0, 1},
        {"flag count above the points",
         [&s](auto& b) {
             // The count is one above the 20 points, and the added byte gives the stream enough
             // data for it, so the count itself is what does not fit. The cloud is kept and the
             // result stays OK.
             SetWord(b, s.CloudFlagCount(), 21);
             b.push_back(1);
         },
         cXLPFile::ResultOK, 1, 1, 1},
        {"flag block cut", [](auto& b) { b.erase(b.end() - 3, b.end()); }, cXLPFile::ResultOK, 1, 1, 1},
        {"tree section cut", [&s](auto& b) { b[s.Start(4) + 61] = 1; }, cXLPFile::ResultOK, 1, 1, 1},
        {"cloud header cut", [&s](auto& b) { b.resize(s.Start(4) + 100); }, cXLPFile::ResultReadFailed, 1, 0, 1},
        {"mesh cut in its triangles", [&s](auto& b) { b.resize(s.MeshTriangleCount() + 30); },
         cXLPFile::ResultReadFailed, 0, 0, 0},
        {"selection state cut", [&s](auto& b) { b.resize(s.Start(3) + 100); }, cXLPFile::ResultReadFailed, 1, 0, 0},
        {"selection state title above 127 units", [&s](auto& b) { SetWord(b, s.Start(3) + 92, 128); },
         cXLPFile::ResultReadFailed, 1, 1, 0},
        {"selection state hidden count of all ones", [&s](auto& b) { SetWord(b, s.Start(3) + 92 + 44, 0xFFFFFFFFu); },
         cXLPFile::ResultReadFailed, 1, 1, 0},
        {"selection state lists of two meshes", [&s](auto& b) { b[s.Start(3) + 92 + 28] ^= 1; },
         cXLPFile::ResultReadFailed, 1, 1, 0},
    };
}

} // namespace

TEST_P(DamagedStream, IsRefusedWithItsResult)
{
    const stDamage& d = GetParam();
    // Works on a copy, as the sample is shared by all cases.
    std::vector<std::uint8_t> bytes = Sample().bytes;
    d.damage(bytes);
    cBase3DScene scene(nullptr);
    EXPECT_EQ(ReadFromBytes(bytes, scene), d.result);
    EXPECT_EQ(ObjectsOf<cMeshObject>(scene).size(), d.meshes);
    EXPECT_EQ(ObjectsOf<cVectorPointCloudObject>(scene).size(), d.clouds);
    EXPECT_EQ(ObjectsOf<cMeshStatusObject>(scene).size(), d.states);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedStream, ::testing::ValuesIn(Damages()),
                         [](const ::testing::TestParamInfo<stDamage>& info) {
                             std::string name;
                             // Test names may hold just letters, digits and underscores, so
                             // "record start at 2^31" becomes "record_start_at_2_31". Two case
                             // names must not become equal this way. The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(DamagedStreams, FailedHiddenSetLeavesTheMeshVisible)
{
    std::vector<std::uint8_t> bytes = Sample().bytes;
    // Gives the hidden set a count far beyond the stream's end, while the mesh record before it
    // stays whole.
    SetWord(bytes, Sample().Start(1) + 92 + 20, 0x20000000u);
    cBase3DScene scene(nullptr);
    ReadFromBytes(bytes, scene);
    cMeshObject* mesh = ObjectsOf<cMeshObject>(scene).at(0);
    // The failed set must not be applied in part. The selected set comes after it in the table and
    // is still applied, which triangle 4 shows.
    EXPECT_FALSE(mesh->HasHidden());
    EXPECT_TRUE(mesh->GetMesh()->GetTriangle(4)->IsSelected());
}

TEST(DamagedStreams, EveryTruncationIsRefusedOrKeepsWhatWasWhole)
{
    const std::vector<std::uint8_t>& full = Sample().bytes;
    // The cloud is the last record and its flags are the last part of it, so from this offset on a
    // cut can lose nothing but point flags.
    const std::uint32_t flagBlock = Sample().CloudFlagCount();
    for (std::size_t length = 0; length < full.size(); ++length)
    {
        std::vector<std::uint8_t> bytes(full.begin(), full.begin() + std::ptrdiff_t(length));
        cBase3DScene scene(nullptr);
        const std::uint32_t result = ReadFromBytes(bytes, scene);
        // The expected result depends on where the cut falls: below 144 the header is incomplete,
        // up to the flag block some record or the table is, and from there on the scene is read as
        // good.
        if (length < 144)
            EXPECT_EQ(result, cXLPFile::ResultBadHeader) << length;
        else if (length < flagBlock)
            EXPECT_EQ(result, cXLPFile::ResultReadFailed) << length;
        else
            EXPECT_EQ(result, cXLPFile::ResultOK) << length; // only point flags are missing
    }
}

TEST(DamagedStreams, RandomDamageNeverCrashes)
{
    const std::vector<std::uint8_t>& full = Sample().bytes;
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(20261226);
    for (int round = 0; round < 1000; ++round)
    {
        std::vector<std::uint8_t> bytes = full;
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e)
        {
            // The modulo needs at least one byte, and this holds because the cut below keeps at +
            // 1 bytes or more.
            const std::size_t at = random() % bytes.size();
            switch (random() % 3)
            {
            case 0:
                bytes[at] = std::uint8_t(random());
                break;
            case 1:
                // SetWord does not check its range, so a word that would reach past the end is
                // left out and this edit does nothing.
                if (at + 4 <= bytes.size())
                    SetWord(bytes, at, random() % 2 ? 0xFFFFFFFFu : std::uint32_t(random()));
                break;
            default:
                // Cuts behind the chosen byte, and later edits of the same round then work on the
                // shorter stream.
                bytes.resize(at + 1);
                break;
            }
        }
        cBase3DScene scene(nullptr);
        const std::uint32_t result = ReadFromBytes(bytes, scene);
        // Random edits may hit harmless bytes or vital ones, so several results are allowed, and
        // the test asks just for a known code and a normal return.
        EXPECT_TRUE(result == 1 || result == 5 || result == 6 || result == 7 || result == 9) << result;
    }
}
