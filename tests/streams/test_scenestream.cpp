// Round trips of whole scenes through the native scene stream, and its byte layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "scene/sttriangleset.h"
#include "scenebuilders.h"
#include "streams/utf16text.h"
#include "tests/support/deadprocess.h"

namespace
{

// Builds scenes in memory, saves them with cXLPFile to a byte vector or a file, reads the result
// into a second scene and compares the two. stReferenceScene is the shared input and
// ExpectReferenceRead states what it must look like after reading, so a change to one needs a
// change to the other. The layout tests look at the bytes themselves: a 148-byte header whose last
// word, at 144, is the record count, then a table of 8-byte entries (kind, offset), then the
// records. Further tests alter written bytes, or derive from the stream and file classes, to reach
// cases a plain save does not produce.
constexpr GUID kMissingParent = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

// Two meshes (one with hidden and selected triangles, one all hidden), a selection state of the
// first, a selection state of a mesh that is not there, a loaded point cloud, a linked point cloud
// whose points were never loaded, and a mesh that is not stored with the document.
struct stReferenceScene
{
    cBase3DScene scene{nullptr};
    cMeshObject* mesh = nullptr;
    cMeshObject* allHidden = nullptr;
    cMeshStatusObject* status = nullptr;
    cVectorPointCloudObject* cloud = nullptr;
    cVectorPointCloudObject* linked = nullptr;

    // The order of the AddObject calls matters: the checks after reading take objects by position,
    // so meshes[0] must be the front panel and clouds[0] the loaded cloud. Of the seven objects
    // added here, five are expected back.
    stReferenceScene()
    {
        mesh = MakeGridMesh(5, L"Front panel");
        const ColorRGBA front(0.2f, 0.4f, 0.6f, 1.0f);
        mesh->GetDrawOptions()->SetFrontColor(&front);
        mesh->GetDrawOptions()->SetTransparent(true);
        mesh->SetFlag10();
        mesh->SetTag(7);
        mesh->AddDependency(kMissingParent);
        cMesh& m = *mesh->GetMesh();
        // The two sets overlap on purpose: triangle 2 is both hidden and selected. Hidden {1, 2,
        // 3} comes back whole, while selected {2, 5, 6} comes back as {5, 6}.
        for (unsigned i : {1u, 2u, 3u})
            m.GetTriangle(i)->flags |= cMeshTriangle::FlagHidden;
        for (unsigned i : {2u, 5u, 6u})
            m.GetTriangle(i)->flags |= cMeshTriangle::FlagSelected;
        scene.AddObject(mesh);

        allHidden = MakeGridMesh(3, L"Hidden part");
        for (unsigned i = 0; i < allHidden->GetMesh()->GetTriangleCount(); ++i)
            allHidden->GetMesh()->GetTriangle(i)->flags |= cMeshTriangle::FlagHidden;
        // Hiding the object is separate from hiding its triangles. After reading, the object is
        // still hidden although its triangle flags are gone.
        allHidden->Hide();
        scene.AddObject(allHidden);

        status = new cMeshStatusObject();
        // The title tests the text conversion. With 32-bit wchar_t it has 8 characters but 9
        // UTF-16 units, because the last character lies outside the basic plane and needs a
        // surrogate pair.
        status->SetTitle(L"State \u00e9\U0001F600");
        // The first list is the selection, the second the hidden triangles. Both name the same
        // mesh, and that mesh has to be in the scene for the state to be stored.
        status->SetLists({*mesh->GetGUID(), {5, 6}}, {*mesh->GetGUID(), {1, 2, 3}});
        status->SetFlag08();
        scene.AddObject(status);

        // Flag 08 is set here, so the one thing that keeps this state out of the stream is that
        // its mesh GUID matches no object in the scene.
        auto* orphan = new cMeshStatusObject();
        orphan->SetLists({kMissingParent, {}}, {kMissingParent, {}});
        orphan->SetFlag08();
        scene.AddObject(orphan);

        cloud = MakeCloud(50, true, true);
        // This link is what gives the mesh its single dependant after reading; kMissingParent
        // above tests the other direction, a parent that is not in the scene.
        cloud->AddDependency(*mesh->GetGUID());
        cloud->SetBrightness(70);
        cloud->SetColourMode(2);
        cloud->GetDrawOptions()->SetPointSize(3.5f);
        auto& points = cloud->GetCloud()->m_Points;
        // Points 3 to 6 cover selected, hidden, invalid, and selected with hidden. Point 7 stays
        // plain, so a flag that slips to a neighbouring point shows up.
        points[3].flags |= tVertex<float>::FlagSelected;
        points[4].flags |= tVertex<float>::FlagHidden;
        points[5].flags |= tVertex<float>::FlagInvalid;
        points[6].flags |= tVertex<float>::FlagSelected | tVertex<float>::FlagHidden;
        scene.AddObject(cloud);

        linked = new cVectorPointCloudObject(ProcessorCount, kTestPointsBudget);
        linked->SetTitle(L"Linked scan");
        linked->SetFlag08();
        cPointCloudSourceProperty* source = cPointCloudSourceProperty::Find(*linked, true);
        // The values differ from one another where possible, so swapped fields are noticed.
        // m_SecondIndex is left alone and is expected back as -1.
        source->m_Linked = 1;
        source->m_ScanIndex = 2;
        source->m_SecondFlag = 1;
        source->m_Path = L"C:\\scans\\hall.e57";
        linked->GetCloud()->m_matPlacement.SetTranslation(1, 2, 3);
        scene.AddObject(linked);

        cMeshObject* unstored = MakeGridMesh(2, L"Not stored");
        // Clearing flag 08 is what keeps an object out of the stream; the objects that are to be
        // stored have it set.
        unstored->ClearFlag08();
        scene.AddObject(unstored);
    }
};

// Vertices are compared with exact equality, since the coordinates must come back bit for bit and
// not just closely. The ASSERT macros return from this function alone, so after a count mismatch
// the caller still goes on with its own checks.
void ExpectSameGeometry(cMesh& a, cMesh& b)
{
    ASSERT_EQ(a.GetVertexCount(), b.GetVertexCount());
    ASSERT_EQ(a.GetTriangleCount(), b.GetTriangleCount());
    for (unsigned i = 0; i < a.GetVertexCount(); ++i)
    {
        EXPECT_EQ(a.GetVertex(i)->x, b.GetVertex(i)->x);
        EXPECT_EQ(a.GetVertex(i)->y, b.GetVertex(i)->y);
        EXPECT_EQ(a.GetVertex(i)->z, b.GetVertex(i)->z);
    }
    // Corners are pointers into their own mesh and cannot be compared across two meshes.
    // IndexVertices numbers the vertices of each mesh first, so that the corner indices can be
    // compared; this is why both parameters are non-const.
    a.IndexVertices();
    b.IndexVertices();
    for (unsigned i = 0; i < a.GetTriangleCount(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(a.GetTriangle(i)->corners[k]->index, b.GetTriangle(i)->corners[k]->index);
}

// Relies on the objects coming back in the order in which the fixture added them. The size checks
// are fatal because the code below indexes into these vectors.
void ExpectReferenceRead(stReferenceScene& ref, cBase3DScene& read)
{
    const auto meshes = ObjectsOf<cMeshObject>(read);
    const auto states = ObjectsOf<cMeshStatusObject>(read);
    const auto clouds = ObjectsOf<cVectorPointCloudObject>(read);
    ASSERT_EQ(meshes.size(), 2u);
    ASSERT_EQ(states.size(), 1u);
    ASSERT_EQ(clouds.size(), 2u);

    cMeshObject* mesh = meshes[0];
    EXPECT_TRUE(GuidEquals(*mesh->GetGUID(), *ref.mesh->GetGUID()));
    EXPECT_STREQ(mesh->GetTitle(), L"Reference Mesh");
    EXPECT_EQ(mesh->GetTag(), 7u);
    EXPECT_TRUE(mesh->HasFlag10());
    EXPECT_TRUE(mesh->IsVisible());
    EXPECT_TRUE(mesh->GetDrawOptions()->IsTransparent());
    EXPECT_EQ(mesh->GetDrawOptions()->GetDrawMode(), cDrawOptions::StyleFlat);
    const ColorRGBA& front = *mesh->GetDrawOptions()->GetFrontColor();
    // Colour channels are stored as one byte, so the tolerance is half a step of 1/255. For
    // example 0.2 becomes 51 of 255.
    EXPECT_NEAR(front.r, 0.2f, 0.5f / 255);
    EXPECT_NEAR(front.g, 0.4f, 0.5f / 255);
    EXPECT_NEAR(front.b, 0.6f, 0.5f / 255);
    ExpectSameGeometry(*ref.mesh->GetMesh(), *mesh->GetMesh());
    // Parent sets are kept even when the parent is missing; child sets follow the parents present.
    EXPECT_EQ(mesh->GetDependencies().count(kMissingParent), 1u);
    // The cloud is the one object that names this mesh as its parent, hence a count of exactly
    // one.
    EXPECT_EQ(mesh->GetDependants().size(), 1u);
    EXPECT_EQ(mesh->GetDependants().count(*ref.cloud->GetGUID()), 1u);

    cMesh& m = *mesh->GetMesh();
    for (unsigned i = 0; i < m.GetTriangleCount(); ++i)
    {
        const cMeshTriangle* t = m.GetTriangle(i);
        EXPECT_EQ(t->IsHidden(), i >= 1 && i <= 3) << i;
        // Triangle 2 was selected and hidden: it does not count as selected and is not stored so.
        EXPECT_EQ((t->flags & cMeshTriangle::FlagSelected) != 0, i == 5 || i == 6) << i;
    }
    EXPECT_TRUE(mesh->HasSelection());
    EXPECT_TRUE(mesh->HasHidden());
    // Corners of hidden triangles stay in view where a visible triangle uses them.
    for (unsigned i = 0; i < m.GetTriangleCount(); ++i)
    {
        if (!m.GetTriangle(i)->IsVisible())
            continue;
        for (const tVertex<float>* v : m.GetTriangle(i)->corners)
            EXPECT_EQ(v->flags & tVertex<float>::FlagHidden, 0u);
    }

    // A mesh with every triangle hidden comes back fully visible.
    cMeshObject* allHidden = meshes[1];
    EXPECT_FALSE(allHidden->IsVisible());
    for (unsigned i = 0; i < allHidden->GetMesh()->GetTriangleCount(); ++i)
        EXPECT_TRUE(allHidden->GetMesh()->GetTriangle(i)->IsVisible());

    cMeshStatusObject* status = states[0];
    EXPECT_STREQ(status->GetTitle(), L"State \u00e9\U0001F600");
    EXPECT_TRUE(GuidEquals(status->GetMeshGuid(), *ref.mesh->GetGUID()));
    EXPECT_EQ(status->GetSelectedList().indices, (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(status->GetHiddenList().indices, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_FALSE(status->IsSelected());

    cVectorPointCloudObject* cloud = clouds[0];
    cVectorPointCloud& a = *ref.cloud->GetCloud();
    cVectorPointCloud& b = *cloud->GetCloud();
    EXPECT_TRUE(GuidEquals(*cloud->GetGUID(), *ref.cloud->GetGUID()));
    EXPECT_STREQ(cloud->GetTitle(), L"Room scan");
    EXPECT_EQ(cloud->GetBrightness(), 70);
    EXPECT_EQ(cloud->GetColourMode(), 2);
    EXPECT_EQ(cloud->GetDrawOptions()->GetPointSize(), 3.5f);
    EXPECT_EQ(b.m_bHasColours, 1);
    EXPECT_EQ(b.m_bHasNormals, 1);
    // The placement is 12 doubles, which is the 96 bytes the layout tests step over. Exact
    // equality is meant here too.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(b.m_matPlacement.e[i], a.m_matPlacement.e[i]);
    ASSERT_EQ(b.GetCount(), a.GetCount());
    EXPECT_EQ(b.m_Colours, a.m_Colours);
    for (std::uint32_t i = 0; i < a.GetCount(); ++i)
    {
        EXPECT_EQ(b.m_Points[i].x, a.m_Points[i].x);
        EXPECT_EQ(b.m_Points[i].y, a.m_Points[i].y);
        EXPECT_EQ(b.m_Points[i].z, a.m_Points[i].z);
        EXPECT_EQ(b.m_Points[i].ny, a.m_Points[i].ny);
    }
    EXPECT_EQ(b.m_Points[3].flags, tVertex<float>::FlagSelected);
    EXPECT_EQ(b.m_Points[4].flags, tVertex<float>::FlagHidden);
    EXPECT_EQ(b.m_Points[5].flags, tVertex<float>::FlagHidden); // hidden by flag 1 comes back as 8
    EXPECT_EQ(b.m_Points[6].flags, tVertex<float>::FlagSelected | tVertex<float>::FlagHidden);
    EXPECT_EQ(b.m_Points[7].flags, 0u);

    // The linked cloud keeps its link and its source; its points stay in the scan file.
    cVectorPointCloudObject* linked = clouds[1];
    const cPointCloudSourceProperty* source = cPointCloudSourceProperty::Find(*linked, false);
    // Must be fatal, because the lines below dereference the pointer.
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->m_Linked, 1u);
    EXPECT_EQ(source->m_ScanIndex, 2u);
    EXPECT_EQ(source->m_SecondIndex, -1);
    EXPECT_EQ(source->m_SecondFlag, 1u);
    EXPECT_EQ(source->m_Path, L"C:\\scans\\hall.e57");
    // Reading does not open the scan file, so a cloud that was saved without points is still empty
    // here, yet its placement is restored: the translation (1, 2, 3) has its z in element 11.
    EXPECT_EQ(linked->GetCloud()->GetCount(), 0u);
    EXPECT_EQ(linked->GetCloud()->m_matPlacement.e[11], 3.0);
}

// Needs a running test, as current_test_info() is null outside one. The same seed and test name
// give the same folder again, and create_directories accepts one that exists, so the tests remove
// the folder at their end; they count its entries and leftovers would upset the count.
std::filesystem::path TestFolder()
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("hvn-tests-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path)
{
    // Binary mode keeps line-end translation from changing the bytes. The stream buffer iterators
    // are needed as well, since formatted extraction would skip bytes that look like white space.
    // A file that cannot be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// Checks the content once against the fixture, then checks that the form is stable.
TEST(SceneStream, RoundTripThroughMemoryKeepsEverything)
{
    stReferenceScene ref;
    std::uint32_t result = 0;
    const std::vector<std::uint8_t> bytes = WriteToBytes(ref.scene, &result);
    ASSERT_EQ(result, cXLPFile::ResultOK);
    // 2 meshes x 3 records, one selection state (the orphan is left out), two clouds.
    EXPECT_EQ(GetWord(bytes, 144), 9u);

    cBase3DScene read(nullptr);
    ASSERT_EQ(ReadFromBytes(bytes, read), cXLPFile::ResultOK);
    ExpectReferenceRead(ref, read);

    // What was read writes the same bytes again, and again.
    const std::vector<std::uint8_t> second = WriteToBytes(read);
    cBase3DScene again(nullptr);
    ASSERT_EQ(ReadFromBytes(second, again), cXLPFile::ResultOK);
    EXPECT_EQ(WriteToBytes(again), second);
}

// The bytes in memory serve as the reference for the file, so both storage paths must produce the
// same stream. The target and a stale temporary file exist beforehand, which makes replacing and
// clearing up part of the test.
TEST(SceneStream, RoundTripThroughFileMatchesMemoryAndReplacesTarget)
{
    stReferenceScene ref;
    const std::vector<std::uint8_t> bytes = WriteToBytes(ref.scene);
    const auto folder = TestFolder();
    const auto path = folder / "part.hvn";
    {
        // The block closes the old file before the save opens the same path.
        std::ofstream old(path, std::ios::binary);
        old << "previous backup";
    }
    // A save killed part-way left its temporary file; this save clears it.
    std::ofstream(folder / ("part.hvn.tmp-" + std::to_string(DeadProcessId()))) << "half a scene";
    const std::wstring wide = std::wstring(L"") + path.wstring();
    {
        // The block ends the writer's life before the target is read and the folder is counted, so
        // the check sees the finished result of the save.
        cXLPFile file(wide.c_str(), true);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_EQ(file.WriteScene(&ref.scene, 1, 1, 1, 0, 0), cXLPFile::ResultOK);
    }
    EXPECT_EQ(ReadFileBytes(path), bytes);
    // No temporary file is left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    cBase3DScene read(nullptr);
    cXLPFile file(wide.c_str(), false);
    // The starting values all differ from the expected 1, 1, 0, 0, so the checks pass only if
    // ReadScene sets each of them.
    std::uint8_t units = 0, vmajor = 0, vminor = 9, vbuild = 9;
    ASSERT_EQ(file.ReadScene(&read, units, vmajor, vminor, vbuild), cXLPFile::ResultOK);
    EXPECT_EQ(units, 1);
    EXPECT_EQ(vmajor, 1);
    EXPECT_EQ(vminor, 0);
    EXPECT_EQ(vbuild, 0);
    ExpectReferenceRead(ref, read);
    std::filesystem::remove_all(folder);
}

// A null scene is the simplest way to make WriteScene fail after the target has been opened for
// writing. Neither opening, failing nor destroying the writer may touch the old content, and no
// temporary file may stay behind.
TEST(SceneStream, FailedSaveLeavesTheTargetFileAsItWas)
{
    const auto folder = TestFolder();
    const auto path = folder / "part.hvn";
    {
        std::ofstream old(path, std::ios::binary);
        old << "previous backup";
    }
    {
        cXLPFile file(path.wstring().c_str(), true);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.WriteScene(nullptr, 1, 1, 1, 0, 0), cXLPFile::ResultWriteFailed);
    }
    const std::vector<std::uint8_t> kept = ReadFileBytes(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous backup");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(folder);
}

// The scene does hold an object, but one without flag 08, so the count must come from the objects
// that are stored and not from all those in the scene.
TEST(SceneStream, EmptySceneIsHeaderAndZeroCount)
{
    cBase3DScene scene(nullptr);
    cMeshObject* unstored = MakeGridMesh(3, L"x");
    unstored->ClearFlag08();
    scene.AddObject(unstored);
    std::uint32_t result = 0;
    const std::vector<std::uint8_t> bytes = WriteToBytes(scene, &result);
    EXPECT_EQ(result, cXLPFile::ResultOK);
    ASSERT_EQ(bytes.size(), 148u);
    EXPECT_EQ(GetWord(bytes, 0), 0x37DC4EF7u);
    EXPECT_EQ(GetWord(bytes, 4), 1u);
    EXPECT_EQ(GetWord(bytes, 8), 1u);
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(bytes[13], 0);
    EXPECT_EQ(bytes[14], 0);
    EXPECT_EQ(bytes[15], 1);
    // This range covers the rest of the header and also the record count in bytes 144 to 147,
    // which must be zero. No table follows, so the stream ends there.
    for (std::size_t i = 16; i < 148; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    cBase3DScene read(nullptr);
    EXPECT_EQ(ReadFromBytes(bytes, read), cXLPFile::ResultOK);
    EXPECT_EQ(read.GetObjectCount(), 0u);
}

// A mesh without vertices or triangles still takes three records: the mesh, its hidden set and its
// selected set. With nothing of variable length but a two-letter name, the offsets can be worked
// out by hand.
TEST(SceneStream, EmptyMeshRecordLayout)
{
    cBase3DScene scene(nullptr);
    auto* mesh = new cMeshObject(ProcessorCount);
    mesh->SetTitle(L"Ab");
    mesh->SetFlag08();
    mesh->SetTag(0x01020304);
    const ColorRGBA front(1.0f, 0.5f, 0.0f, 1.0f);
    mesh->GetDrawOptions()->SetFrontColor(&front);
    scene.AddObject(mesh);
    const std::vector<std::uint8_t> bytes = WriteToBytes(scene);

    ASSERT_EQ(GetWord(bytes, 144), 3u);
    // The first record follows the table directly: 148 + 3 * 8 = 172. The mesh record is then 164
    // bytes long and ends at 336.
    const std::uint32_t start = 148 + 3 * 8;
    EXPECT_EQ(GetWord(bytes, 148), 4u);
    EXPECT_EQ(GetWord(bytes, 152), start);
    // Header, name (4 + 2 * 2), identity (16 + 4 + 4 + 4), V = 0 and T = 0.
    const std::uint32_t meshEnd = start + 120 + 8 + 28 + 8;
    EXPECT_EQ(GetWord(bytes, 156), 21u);
    EXPECT_EQ(GetWord(bytes, 160), meshEnd);
    EXPECT_EQ(GetWord(bytes, 164), 22u);

    EXPECT_EQ(GetWord(bytes, start), 4u);
    EXPECT_EQ(GetWord(bytes, start + 4), 1u); // record identifier
    EXPECT_EQ(GetWord(bytes, start + 8), 0u); // parent identifier
    EXPECT_EQ(std::memcmp(bytes.data() + start + 12, mesh->GetGUID(), 16), 0);
    // The channels lie in the word with red in the lowest byte. Red 1.0 gives FF, green 0.5 gives
    // 127.5 and is rounded up to 80 hex, and blue gives 0.
    EXPECT_EQ(GetWord(bytes, start + 28), 0x000080FFu);
    EXPECT_EQ(bytes[start + 32], 1); // shown
    EXPECT_EQ(GetWord(bytes, start + 120), 2u);
    EXPECT_EQ(bytes[start + 124], 'A');
    EXPECT_EQ(bytes[start + 126], 'b');
    // The tag follows the 16 GUID bytes of the identity block, which starts right after the name
    // at start + 128. Its four bytes differ, so a wrong byte order would be noticed.
    EXPECT_EQ(GetWord(bytes, start + 128 + 16), 0x01020304u);
    for (std::uint32_t i = meshEnd - 8; i < meshEnd; ++i)
        EXPECT_EQ(bytes[i], 0);

    // The hidden set: 92-byte header (kind, identifier 2, parent 1), mesh GUID, flag 1, count 0.
    EXPECT_EQ(GetWord(bytes, meshEnd), 21u);
    EXPECT_EQ(GetWord(bytes, meshEnd + 4), 2u);
    EXPECT_EQ(GetWord(bytes, meshEnd + 8), 1u);
    EXPECT_EQ(std::memcmp(bytes.data() + meshEnd + 92, mesh->GetGUID(), 16), 0);
    EXPECT_EQ(GetWord(bytes, meshEnd + 108), 1u);
    EXPECT_EQ(GetWord(bytes, meshEnd + 112), 0u);
    // Both sets have the same size when empty, 92 + 16 + 4 + 4 = 116 bytes, so the stream ends at
    // 336 + 232 = 568.
    EXPECT_EQ(bytes.size(), meshEnd + 2 * 116u);

    cBase3DScene read(nullptr);
    ASSERT_EQ(ReadFromBytes(bytes, read), cXLPFile::ResultOK);
    const auto meshes = ObjectsOf<cMeshObject>(read);
    // Unlike an unlinked cloud without points, an empty mesh is kept on reading.
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->GetMesh()->GetVertexCount(), 0u);
}

TEST(SceneStream, SelectionStatusRecordLayout)
{
    cBase3DScene scene(nullptr);
    cMeshObject* mesh = MakeGridMesh(3, L"Mesh");
    // The digits make the byte order visible: the first three fields are stored with their low
    // byte first, so 0x01234567 becomes 67 45 23 01, while the last eight bytes keep their order.
    const GUID meshGuid = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    mesh->SetGUID(meshGuid);
    scene.AddObject(mesh);
    auto* status = new cMeshStatusObject();
    status->SetTitle(L"A");
    ASSERT_TRUE(status->SetLists({meshGuid, {0, 2}}, {meshGuid, {5}}));
    status->SetFlag08();
    scene.AddObject(status);
    const std::vector<std::uint8_t> bytes = WriteToBytes(scene);

    // Mesh, its two sets, then the status.
    ASSERT_EQ(GetWord(bytes, 144), 4u);
    // The state is the fourth record, so its table entry is at 148 + 24 = 172 and its offset at
    // 176.
    EXPECT_EQ(GetWord(bytes, 148 + 3 * 8), cXLPFile::KindMeshStatus);
    const std::uint32_t start = GetWord(bytes, 148 + 3 * 8 + 4);
    EXPECT_EQ(GetWord(bytes, start), cXLPFile::KindMeshStatus);
    const std::vector<std::uint8_t> expected = {
        0x01, 0x00, 0x00, 0x00, 0x41, 0x00,                                                             // title
        0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, // mesh
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,                         // selected
        0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, // mesh
        0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,                                                 // hidden
    };
    // The size check has to come first and be fatal: the three-iterator form of std::equal reads
    // as many bytes as the expected vector holds, without a bound on the other side. The body is
    // 58 bytes, so the record takes 150.
    ASSERT_EQ(bytes.size(), start + 92 + expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + start + 92));

    cBase3DScene read(nullptr);
    ASSERT_EQ(ReadFromBytes(bytes, read), cXLPFile::ResultOK);
    const auto states = ObjectsOf<cMeshStatusObject>(read);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_STREQ(states[0]->GetTitle(), L"A");
    EXPECT_TRUE(GuidEquals(states[0]->GetMeshGuid(), meshGuid));
    EXPECT_EQ(states[0]->GetSelectedList().indices, (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(states[0]->GetHiddenList().indices, (std::vector<std::uint32_t>{5}));
}

// Checks the result of the whole path and does not tell which step shortens the title. The state
// must refer to a mesh in the scene, or it would not be stored at all; Capture provides that.
TEST(SceneStream, SelectionStatusTitleKeepsItsFirst127Characters)
{
    cBase3DScene scene(nullptr);
    cMeshObject* mesh = MakeGridMesh(2, L"Mesh");
    scene.AddObject(mesh);
    auto* status = new cMeshStatusObject();
    status->SetTitle(std::wstring(200, L'n').c_str());
    status->Capture(*mesh);
    status->SetFlag08();
    scene.AddObject(status);
    const std::vector<std::uint8_t> bytes = WriteToBytes(scene);

    cBase3DScene read(nullptr);
    ASSERT_EQ(ReadFromBytes(bytes, read), cXLPFile::ResultOK);
    const auto states = ObjectsOf<cMeshStatusObject>(read);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(std::wstring(states[0]->GetTitle()), std::wstring(127, L'n'));
}

// Writing does not drop an empty cloud: its record is complete and merely has zero points. It is
// the reader that leaves such a cloud out.
TEST(SceneStream, PointCloudRecordLayoutAndEmptyCloud)
{
    cBase3DScene scene(nullptr);
    cVectorPointCloudObject* cloud = MakeCloud(0, false, false);
    scene.AddObject(cloud);
    const std::vector<std::uint8_t> bytes = WriteToBytes(scene);
    ASSERT_EQ(GetWord(bytes, 144), 1u);
    const std::uint32_t start = GetWord(bytes, 152);
    EXPECT_EQ(GetWord(bytes, 148), 1u);
    EXPECT_EQ(GetWord(bytes, start), 1u);
    EXPECT_EQ(GetWord(bytes, start + 40), 10u);
    EXPECT_EQ(GetWord(bytes, start + 56), 50u);
    EXPECT_EQ(bytes[start + 60], 1);
    // This byte says whether a point-tree section lies between the points and their flags. Zero
    // means the flag block follows the points at once.
    EXPECT_EQ(bytes[start + 61], 0);
    EXPECT_EQ(bytes[start + 149], 1);
    EXPECT_EQ(bytes[start + 150], 1);
    // ... name ("Room scan"), identity, source (linked 0, 0, -1, 0, empty path), placement, then
    // u32 0 points and a flag block of u32 0.
    const std::size_t source = start + 160 + 4 + 18 + 28;
    EXPECT_EQ(GetWord(bytes, source), 0u);
    EXPECT_EQ(GetWord(bytes, source + 8), 0xFFFFFFFFu);
    const std::size_t points = source + 20 + 96;
    EXPECT_EQ(GetWord(bytes, points), 0u);
    EXPECT_EQ(GetWord(bytes, points + 4), 0u);
    EXPECT_EQ(bytes.size(), points + 8);
}

// A cloud whose record holds no point is nothing to work on: reading leaves it out and counts it,
// the objects beside it read as ever, and a linked cloud (its points in its scan file) stays; a
// cloud marked linked that names no scan file has its points nowhere and is left out too.
TEST(SceneStream, CloudsWithoutPointsAreLeftOutUnlessLinkedToAFile)
{
    const struct
    {
        std::uint32_t linked;
        const wchar_t* path;
        bool kept;
    } cases[] = {
        {0, L"", false}, {0, L"C:\\scans\\hall.e57", false}, {1, L"", false}, {1, L"C:\\scans\\hall.e57", true}};
    // The four cases pair both values of the link flag with a path and without one. Just the last,
    // linked and with a path, is kept, which shows that neither is enough alone.
    for (const auto& c : cases)
    {
        cBase3DScene scene(nullptr);
        scene.AddObject(MakeGridMesh(3, L"Grid"));
        cVectorPointCloudObject* cloud = MakeCloud(0, false, false);
        cloud->SetTitle(L"Scan");
        cPointCloudSourceProperty* source = cPointCloudSourceProperty::Find(*cloud, true);
        source->m_Linked = c.linked;
        source->m_Path = c.path;
        scene.AddObject(cloud);
        const std::vector<std::uint8_t> bytes = WriteToBytes(scene);

        // The stream and file are set up by hand here because the count of left-out clouds is
        // asked of the cXLPFile object after reading.
        cMemoryBinStream storage(bytes);
        cXLPFile file(&storage);
        cBase3DScene read(nullptr);
        std::uint8_t units = 1, vmajor = 1, vminor = 0, vbuild = 0;
        const std::string name = "linked " + std::to_string(c.linked) + (*c.path ? " with a path" : " without a path");
        // Leaving a cloud out is not an error: the read still succeeds, and the count is how a
        // caller learns of it.
        ASSERT_EQ(file.ReadScene(&read, units, vmajor, vminor, vbuild), cXLPFile::ResultOK) << name;
        EXPECT_EQ(file.GetEmptyCloudsLeftOut(), c.kept ? 0u : 1u) << name;
        EXPECT_EQ(ObjectsOf<cMeshObject>(read).size(), 1u) << name;
        const auto clouds = ObjectsOf<cVectorPointCloudObject>(read);
        ASSERT_EQ(clouds.size(), c.kept ? 1u : 0u) << name;
        if (c.kept)
        {
            EXPECT_EQ(cPointCloudSourceProperty::Find(*clouds[0], false)->m_Path, c.path) << name;
        }
    }
}

namespace
{

// A stream of one 20-point cloud (point 2 selected) whose record carries a point-tree section
// of the given box and octant masks between its points and their flags.
std::vector<std::uint8_t> CloudWithTreeSection(const float (&box)[6], const std::vector<std::uint8_t>& masks)
{
    // The cloud has no colours and no normals, so nothing but the new section comes between its
    // points and the flag block.
    cBase3DScene scene(nullptr);
    cVectorPointCloudObject* cloud = MakeCloud(20, false, false);
    cloud->GetCloud()->m_Points[2].flags |= tVertex<float>::FlagSelected;
    scene.AddObject(cloud);
    std::vector<std::uint8_t> bytes = WriteToBytes(scene);
    const std::uint32_t start = GetWord(bytes, 152);
    // Walks the record with the lengths stored in it, in the order name, identity, source, path,
    // placement and points. For the nine-letter name and empty path, the points begin at start +
    // 326 and, with 20 points of 12 bytes, the flags at start + 570.
    const std::uint32_t name = start + 160;
    const std::uint32_t source = name + 4 + 2 * GetWord(bytes, name) + 28;
    const std::uint32_t points = source + 16 + 4 + 2 * GetWord(bytes, source + 16) + 96;
    const std::uint32_t flags = points + 4 + 12 * GetWord(bytes, points);
    // The section is six floats, a mask count and one byte for each mask. The parameter is a
    // reference to an array, so sizeof gives 24 and not the size of a pointer.
    std::vector<std::uint8_t> section(sizeof box + 4);
    std::memcpy(section.data(), box, sizeof box);
    SetWord(section, sizeof box, static_cast<std::uint32_t>(masks.size()));
    section.insert(section.end(), masks.begin(), masks.end());
    // The insertion moves everything behind it. That needs no correction in the table because this
    // is the only record, and the byte set below lies in front of the insertion.
    bytes.insert(bytes.begin() + flags, section.begin(), section.end());
    bytes[start + 61] = 1;
    return bytes;
}

} // namespace

// The stored skeleton gives the reopened tree its cells; the first build then files the points
// into those cells instead of making the tree anew. Root, first child and its first child, then a
// cell of the fourth level that a new tree does not have.
TEST(SceneStream, PointTreeSkeletonIsKeptAndTheBuildFilesThePointsIntoIt)
{
    // The box is stored as its minimum corner and then its maximum corner. Each mask has one bit
    // for each child that exists, in pre-order: 01 three times leads down through child 0 to level
    // 3, and 00 ends there.
    const float box[6] = {0.0f, -3.0f, 0.0f, 5.0f, 3.0f, 1.0f};
    cBase3DScene read(nullptr);
    ASSERT_EQ(ReadFromBytes(CloudWithTreeSection(box, {0x01, 0x01, 0x01, 0x00}), read), cXLPFile::ResultOK);
    const auto clouds = ObjectsOf<cVectorPointCloudObject>(read);
    ASSERT_EQ(clouds.size(), 1u);
    cPointCloudTree& tree = clouds[0]->GetTree();
    const tPointCloudOcTree& octree = tree.GetOctree();
    ASSERT_NE(octree.GetRoot(), nullptr);
    EXPECT_TRUE(tree.IsKeepTree());
    // The cells are in place but hold no points yet, so the tree is both kept and waiting for a
    // build.
    EXPECT_TRUE(tree.NeedsBuild());
    EXPECT_EQ(octree.GetCube().min.y, -3.0f);
    EXPECT_EQ(octree.GetCube().max.y, 3.0f);
    const auto* kept = octree.GetGrandchild(0)->children[0];
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->level, 3);
    EXPECT_EQ(octree.GetGrandchild(0)->children[1], nullptr);
    EXPECT_TRUE(clouds[0]->GetCloud()->m_Points[2].IsSelected()) << "the flags follow the section";

    clouds[0]->RebuildPointTree();
    EXPECT_FALSE(tree.NeedsBuild());
    // Comparing the pointer, and not just the level, shows that the build used the cell that was
    // read instead of making an equal new one.
    EXPECT_EQ(octree.GetGrandchild(0)->children[0], kept);
    std::uint32_t filed = 0;
    tree.Recount(filed);
    // All 20 points must be found in the tree, so the cells that were read also take in points for
    // which the skeleton had no cell of its own.
    EXPECT_EQ(filed, 20u);
}

// A skeleton that does not hold together leaves the tree to be built anew; the record still reads
// to its end.
TEST(SceneStream, BrokenPointTreeSkeletonLeavesTheTreeToBeBuilt)
{
    // NaN compares false with everything, so a test that merely looked for a minimum above the
    // maximum would accept the fourth box.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        float box[6];
        std::vector<std::uint8_t> masks;
    } cases[] = {
        {"masks end before the pre-order", {0, -3, 0, 5, 3, 1}, {0x01, 0x03}},
        {"no masks", {0, -3, 0, 5, 3, 1}, {}},
        {"inverted box", {5, 3, 1, 0, -3, 0}, {0x00}},
        {"not a number", {0, nan, 0, 5, 3, 1}, {0x00}},
    };
    // In the first case the root mask announces one child and that child's mask, 03, announces two
    // more, so four masks are needed and two are there.
    for (const auto& c : cases)
    {
        cBase3DScene read(nullptr);
        ASSERT_EQ(ReadFromBytes(CloudWithTreeSection(c.box, c.masks), read), cXLPFile::ResultOK) << c.name;
        const auto clouds = ObjectsOf<cVectorPointCloudObject>(read);
        ASSERT_EQ(clouds.size(), 1u) << c.name;
        EXPECT_EQ(clouds[0]->GetTree().GetOctree().GetRoot(), nullptr) << c.name;
        EXPECT_FALSE(clouds[0]->GetTree().IsKeepTree()) << c.name;
        // The flags lie behind the section, so this point is selected only if the reader moved
        // past the whole section even though it rejected the content.
        EXPECT_TRUE(clouds[0]->GetCloud()->m_Points[2].IsSelected()) << c.name;
    }
}

// The display flag (byte 150) and the tree's bucket size (bytes 40-43) are the object's own and
// come back as they were written, defaults and other values alike.
TEST(SceneStream, PointCloudDisplayFlagAndBucketSizeRoundTrip)
{
    // The last bucket size has four different bytes, which shows that the full word is stored and
    // in which order. The cases also vary each value while the other stays the same.
    struct Case
    {
        std::uint8_t displayFlag;
        std::uint32_t bucketSize;
    } cases[] = {{1, 10}, {0, 10}, {1, 64}, {0, 0x01020304u}};
    for (const Case& c : cases)
    {
        cBase3DScene scene(nullptr);
        // The cloud needs at least one point, or it would be left out on reading and there would
        // be nothing to compare.
        cVectorPointCloudObject* cloud = MakeCloud(3, true, false);
        cloud->SetDisplayFlag(c.displayFlag);
        cloud->SetTreeBucketSize(c.bucketSize);
        scene.AddObject(cloud);
        const std::vector<std::uint8_t> bytes = WriteToBytes(scene);
        const std::uint32_t start = GetWord(bytes, 152);
        EXPECT_EQ(GetWord(bytes, start + 40), c.bucketSize);
        EXPECT_EQ(bytes[start + 150], c.displayFlag);

        cBase3DScene read(nullptr);
        ASSERT_EQ(ReadFromBytes(bytes, read), cXLPFile::ResultOK);
        const auto clouds = ObjectsOf<cVectorPointCloudObject>(read);
        ASSERT_EQ(clouds.size(), 1u);
        EXPECT_EQ(clouds[0]->GetDisplayFlag(), c.displayFlag);
        EXPECT_EQ(clouds[0]->GetTreeBucketSize(), c.bucketSize);
        EXPECT_EQ(clouds[0]->GetCloud()->GetCount(), 3u);
    }
}

// A cloud read back draws its points in their own colours exactly when it carries colours.
TEST(SceneStream, PointCloudReadSwitchesVertexColoursFromItsColours)
{
    for (const bool colours : {true, false})
    {
        cBase3DScene scene(nullptr);
        cVectorPointCloudObject* cloud = MakeCloud(4, colours, false);
        // The switch is set to the opposite of what is expected, so the right answer can only come
        // from the colours the record carries, not from a stored or remembered option.
        cloud->GetDrawOptions()->SetVertexColors(!colours);
        scene.AddObject(cloud);
        cBase3DScene read(nullptr);
        ASSERT_EQ(ReadFromBytes(WriteToBytes(scene), read), cXLPFile::ResultOK);
        const auto clouds = ObjectsOf<cVectorPointCloudObject>(read);
        ASSERT_EQ(clouds.size(), 1u);
        EXPECT_EQ(clouds[0]->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors), colours) << colours;
    }
}

// The hook may paint an object as it is added, but the front colour from the record must win over
// it. The back colour keeps what the hook set.
TEST(SceneStream, ReadAppliesDisplayColoursButKeepsTheStoredFrontColour)
{
    stReferenceScene ref;
    const std::vector<std::uint8_t> bytes = WriteToBytes(ref.scene);
    cBase3DScene read(nullptr);
    cMemoryBinStream storage(bytes);
    // A document stream that paints every object it adds.
    class cPaintingFile : public cXLPFile
    {
    public:
        using cXLPFile::cXLPFile;
        int calls = 0;

    protected:
        // Runs for the two meshes and the two clouds, also for those that are hidden or linked,
        // but not for the selection state; hence the count of 4.
        void ApplyDisplayColours(ISceneObject* object) override
        {
            ++calls;
            const ColorRGBA red(1, 0, 0, 1);
            object->GetDrawOptions()->SetFrontColor(&red);
            object->GetDrawOptions()->SetBackColor(&red);
        }
    };
    cPaintingFile file(&storage);
    std::uint8_t units, vmajor, vminor, vbuild;
    ASSERT_EQ(file.ReadScene(&read, units, vmajor, vminor, vbuild), cXLPFile::ResultOK);
    EXPECT_EQ(file.calls, 4); // meshes and point clouds
    cMeshObject* mesh = ObjectsOf<cMeshObject>(read)[0];
    // Blue tells the two apart: the stored front colour has 0.6, the red painted by the hook has
    // 0.
    EXPECT_NEAR(mesh->GetDrawOptions()->GetFrontColor()->b, 0.6f, 0.5f / 255);
    EXPECT_EQ(mesh->GetDrawOptions()->GetBackColor()->r, 1.0f);
}

// Offsets in the table must stay below 2^31. The header and nine table entries take 148 + 72 = 220
// bytes, so with this bias the first record already begins at 2^31 + 20 and the save must report
// failure instead of writing an offset out of range.
TEST(SceneStream, RecordsStartingPastTheOffsetRangeFailTheSave)
{
    // Reports positions 2^31 - 200 bytes further on, as a stream holding a big scene would.
    static constexpr std::uint64_t kBias = 0x80000000ull - 200;
    // kBias has static storage because a member function of a local class cannot use the automatic
    // variables of the function around it.
    class cFarStream : public cMemoryBinStream
    {
    public:
        std::uint64_t Tell() override { return cMemoryBinStream::Tell() + kBias; }
        // Takes the bias off an absolute position, so a value reported by Tell leads back to the
        // same byte. A relative move carries no bias and passes through.
        bool Seek(std::uint64_t position, bool fromStart) override
        {
            return cMemoryBinStream::Seek(fromStart ? position - kBias : position, fromStart);
        }
    };
    stReferenceScene ref;
    cFarStream storage;
    cXLPFile file(&storage);
    EXPECT_EQ(file.WriteScene(&ref.scene, 1, 1, 1, 0, 0), cXLPFile::ResultWriteFailed);
}

// Lets the save run out of room at many points and expects a failure at each of them, so a write
// whose result is ignored would show up.
TEST(SceneStream, EveryFailedWriteFailsTheSave)
{
    // Accepts writes up to a budget of bytes, then refuses.
    class cFullStream : public cMemoryBinStream
    {
    public:
        explicit cFullStream(std::size_t budget) : m_Budget(budget) {}
        bool Write(const void* buffer, std::uint32_t size, std::uint32_t* done) override
        {
            // Refuses only writes that make the stream longer, so going back to fill in earlier
            // bytes still works. With a budget of 14 and 8 bytes held, 8 more at the end are
            // refused, but 8 bytes over the start pass.
            if (GetBytes().size() + size > m_Budget && Tell() + size > GetBytes().size())
                return false;
            return cMemoryBinStream::Write(buffer, size, done);
        }

    private:
        std::size_t m_Budget;
    };
    stReferenceScene ref;
    const std::size_t size = WriteToBytes(ref.scene).size();
    // Steps of 7 keep the run short, and as 7 shares no factor with 4 or 8, the limit falls at
    // every position within a word. Every budget tried is below the full size, so some growing
    // write must be refused.
    for (std::size_t budget = 0; budget < size; budget += 7)
    {
        cFullStream storage(budget);
        cXLPFile file(&storage);
        EXPECT_EQ(file.WriteScene(&ref.scene, 1, 1, 1, 0, 0), cXLPFile::ResultWriteFailed) << budget;
    }
}

// Saving changes the scene being saved here: as the points go into the document, the cloud is no
// longer linked. The path stays as a record of where the points came from. The linked cloud in the
// reference scene, whose points were not loaded, keeps its link.
TEST(SceneStream, LinkedCloudWithItsPointsLoadedIsStoredWithThem)
{
    cBase3DScene scene(nullptr);
    cVectorPointCloudObject* cloud = MakeCloud(8, false, false);
    cPointCloudSourceProperty* source = cPointCloudSourceProperty::Find(*cloud, true);
    source->m_Linked = 1;
    source->m_Path = L"/scans/a.ptx";
    scene.AddObject(cloud);
    const std::vector<std::uint8_t> bytes = WriteToBytes(scene);
    EXPECT_EQ(source->m_Linked, 0u); // stored with the document from now on

    cBase3DScene read(nullptr);
    ASSERT_EQ(ReadFromBytes(bytes, read), cXLPFile::ResultOK);
    // at() throws on an empty vector, which the test framework reports as a failure, where an
    // index would be undefined.
    cVectorPointCloudObject* back = ObjectsOf<cVectorPointCloudObject>(read).at(0);
    EXPECT_EQ(back->GetCloud()->GetCount(), 8u);
    EXPECT_EQ(cPointCloudSourceProperty::Find(*back, false)->m_Path, L"/scans/a.ptx");
}

// The sets refer to triangles by number, so when one is dropped the numbers behind it have to move
// down by one.
TEST(SceneStream, ATriangleNamingAVertexTwiceIsSkippedAndTheTriangleSetsRenumbered)
{
    cBase3DScene scene(nullptr);
    cMeshObject* mesh = MakeGridMesh(3, L"m");
    scene.AddObject(mesh);
    cMesh& data = *mesh->GetMesh();
    const unsigned count = data.GetTriangleCount();
    // With four or more triangles, triangle 0 is free to be spoiled and the selected last one
    // differs from the hidden 1 and 2; a triangle both hidden and selected would lose its
    // selection.
    ASSERT_GE(count, 4u);
    data.GetTriangle(1)->flags |= cMeshTriangle::FlagHidden;
    data.GetTriangle(2)->flags |= cMeshTriangle::FlagHidden;
    data.GetTriangle(count - 1)->flags |= cMeshTriangle::FlagSelected;
    std::vector<std::uint8_t> bytes = WriteToBytes(scene);
    // The mesh record ends with its triangles' corner indices; the first triangle names its
    // first corner twice, as a file written elsewhere may.
    const std::uint32_t hiddenStart = GetWord(bytes, 148 + 8 + 4);
    const std::size_t firstTriangle = hiddenStart - std::size_t(12) * count;
    SetWord(bytes, firstTriangle + 4, GetWord(bytes, firstTriangle));

    cBase3DScene read(nullptr);
    ASSERT_EQ(ReadFromBytes(bytes, read), cXLPFile::ResultOK);
    cMesh& back = *ObjectsOf<cMeshObject>(read).at(0)->GetMesh();
    ASSERT_EQ(back.GetTriangleCount(), count - 1);
    // The vertices stay as they were, even though one triangle that used them is gone.
    EXPECT_EQ(back.GetVertexCount(), data.GetVertexCount());
    for (unsigned i = 0; i < count - 1; ++i)
    {
        // Hidden 1 and 2 have become 0 and 1, and the selected count - 1 has become count - 2.
        // Without renumbering, the flags would sit one triangle too far on.
        EXPECT_EQ(back.GetTriangle(i)->IsVisible(), i != 0 && i != 1) << "triangle " << i;
        EXPECT_EQ(back.GetTriangle(i)->IsSelected(), i == count - 2) << "triangle " << i;
    }
}

// A set with flag 1, as a plain save writes it, carries the current state of the mesh. One with
// flag 0 and a name must survive reading and writing without hiding anything.
TEST(SceneStream, NamedTriangleSetIsReadButNotApplied)
{
    cBase3DScene scene(nullptr);
    cMeshObject* mesh = MakeGridMesh(3, L"m");
    scene.AddObject(mesh);
    std::vector<std::uint8_t> bytes = WriteToBytes(scene);
    const std::uint32_t hiddenStart = GetWord(bytes, 148 + 8 + 4);
    const std::uint32_t selectedStart = GetWord(bytes, 148 + 16 + 4);
    // Copied before the stream is cut at the hidden set below. The selected set is the last
    // record, so it reaches to the end.
    const std::vector<std::uint8_t> selected(bytes.begin() + selectedStart, bytes.end());

    // A named hidden set (flag 0) in place of the written one.
    stTriangleSet named;
    named.meshGuid = *mesh->GetGUID();
    named.flag = 0;
    named.name = L"Saved";
    named.indices = {0, 1};
    cMemoryBinStream record;
    {
        cXLPFile writer(&record);
        // The identifiers follow the pattern of a plain save: the mesh is record 1 and its hidden
        // set record 2 with parent 1.
        std::uint32_t id = 2, parent = 1;
        ASSERT_EQ(writer.ReadWriteHiddenSet(&named, &id, &parent, true), cXLPFile::ResultOK);
    }
    // The hidden set keeps its offset, but the new record has another length, so the selected set
    // moves. Its offset must be set between the two insertions, when the size of the stream is
    // exactly where it will start.
    bytes.resize(hiddenStart);
    bytes.insert(bytes.end(), record.GetBytes().begin(), record.GetBytes().end());
    SetWord(bytes, 148 + 16 + 4, std::uint32_t(bytes.size()));
    bytes.insert(bytes.end(), selected.begin(), selected.end());

    cMemoryBinStream reader(bytes);
    {
        cXLPFile file(&reader);
        // The record is read on its own first, to show that name, flag, indices and identifiers
        // all come back, before the whole scene is read from the same bytes.
        ASSERT_TRUE(file.Seek(hiddenStart, true));
        stTriangleSet back;
        std::uint32_t id = 0, parent = 0;
        ASSERT_EQ(file.ReadWriteHiddenSet(&back, &id, &parent, false), cXLPFile::ResultOK);
        EXPECT_EQ(back.name, L"Saved");
        EXPECT_EQ(back.flag, 0u);
        EXPECT_EQ(back.indices, named.indices);
        EXPECT_EQ(id, 2u);
        EXPECT_EQ(parent, 1u);
    }
    cBase3DScene read(nullptr);
    ASSERT_EQ(ReadFromBytes(bytes, read), cXLPFile::ResultOK);
    // The set lists triangles 0 and 1, so had it been applied, the mesh would have hidden ones.
    EXPECT_FALSE(ObjectsOf<cMeshObject>(read).at(0)->HasHidden());
}
