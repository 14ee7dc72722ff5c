/*
 * Checks the two forms in which scene objects are saved and read back: a fixed binary record of
 * 504 bytes and a text store of named keys. For the record, Fill gives an object distinctive
 * values, Save writes them to a memory stream, and U32At and FloatAt check the bytes at fixed
 * offsets before a second object loads them. The stream has to be rewound between Save and Load.
 * The GUID text form, which the TYPE key uses, has a test of its own.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "scene/cmeshobject.h"
#include "tests/scene/testobjects.h"
#include "tests/scene/teststreams.h"

namespace
{

// Builds the value lowest byte first, whatever the byte order of the machine: 01 00 00 80 gives
// 0x80000001. The index is not checked, so at + 3 must lie inside the buffer.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
// Reinterprets the stored bits instead of converting a number, so results can be compared exactly
// with the saved literals.
float FloatAt(const std::vector<std::uint8_t>& b, std::size_t at) { return std::bit_cast<float>(U32At(b, at)); }

// The high bits of Data1 and Data2 are set, so a slip in sign or byte order shows: Data2 is
// expected as 01 then 80 at offsets 132 and 133.
constexpr GUID kObjectGuid = {0x80000001, 0x8001, 0x1234, {0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}};
constexpr GUID kGroupGuid = {0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x0F}};

// An object with every field of the record set to something recognisable.
void Fill(ISceneObject& o)
{
    o.SetTitle(L"Scan \u00e9");
    o.SetGUID(kObjectGuid);
    o.SetGroupGUID(kGroupGuid);
    o.SetTag(0xA1B2C3D4);
    o.Select();
    o.SetFlag08();
    cDrawOptions& d = *o.GetDrawOptions();
    const ColorRGBA front(0.1f, 0.2f, 0.3f, 0.4f), back(0.5f, 0.6f, 0.7f, 0.8f), selection(1, 0, 0, 1),
        line(0, 1, 0, 1), sixth(0, 0, 1, 0.5f);
    d.SetFrontColor(&front);
    d.SetBackColor(&back);
    d.SetSelectionColor(&selection);
    d.SetLineColor(&line);
    d.SetSixthColor(&sixth);
}

// Offsets expected here: title 0 to 127, GUID 128, state 144, tag 148, group GUID 152, five
// colours of 16 bytes each from 168 (front, back, line, selection, sixth), then zeros from 248 to
// 503.
TEST(SceneObjectRecordTest, SaveWritesThe504ByteRecord)
{
    cTestObject o;
    Fill(o);
    cMemoryBinStream stream;
    ASSERT_TRUE(o.Save(&stream, 0, 0));
    const std::vector<std::uint8_t>& b = stream.m_Bytes;
    // Has to end the test on failure, since the offsets below are read without a bounds check.
    ASSERT_EQ(b.size(), 504u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "Scan \xe9"); // Windows-1252
    // The title takes six bytes, its last letter being the single byte E9; the rest of the
    // 128-byte field must be zero.
    for (std::size_t i = 6; i < 128; ++i)
        EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(U32At(b, 128), 0x80000001u);
    EXPECT_EQ(b[132], 0x01);
    EXPECT_EQ(b[133], 0x80);
    EXPECT_EQ(b[136], 0xFF);
    EXPECT_EQ(b[143], 0x07);
    EXPECT_EQ(U32At(b, 144), ISceneObject::StateVisible | ISceneObject::StateSelected | ISceneObject::StateStored);
    EXPECT_EQ(U32At(b, 148), 0xA1B2C3D4u);
    EXPECT_EQ(U32At(b, 152), 0x11223344u);
    EXPECT_EQ(b[167], 0x0F);
    EXPECT_EQ(FloatAt(b, 168), 0.1f); // front
    EXPECT_EQ(FloatAt(b, 180), 0.4f);
    EXPECT_EQ(FloatAt(b, 184), 0.5f); // back
    // A colour is four floats, red first. Line starts at 200, so its green is at 204; sixth starts
    // at 232, so its blue is at 240 and its alpha at 244.
    EXPECT_EQ(FloatAt(b, 204), 1.0f); // line (green) before selection
    EXPECT_EQ(FloatAt(b, 216), 1.0f); // selection (red)
    EXPECT_EQ(FloatAt(b, 220), 0.0f);
    EXPECT_EQ(FloatAt(b, 240), 1.0f); // sixth (blue)
    EXPECT_EQ(FloatAt(b, 244), 0.5f);
    for (std::size_t i = 248; i < 504; ++i)
        EXPECT_EQ(b[i], 0) << i;
}

TEST(SceneObjectRecordTest, LongTitleKeeps127BytesAndByte127IsZero)
{
    cTestObject o;
    const std::wstring title(200, L'T');
    o.SetTitle(title.c_str());
    cMemoryBinStream stream;
    ASSERT_TRUE(o.Save(&stream, 0, 0));
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(stream.m_Bytes.data())), 127u);
    EXPECT_EQ(stream.m_Bytes[127], 0);
}

TEST(SceneObjectRecordTest, LoadRestoresTheRecordWithOnlyTheTitleEvent)
{
    cTestObject saved;
    Fill(saved);
    cMemoryBinStream stream;
    ASSERT_TRUE(saved.Save(&stream, 0, 0));
    stream.Rewind();

    cTestObject loaded;
    cObjectEventCounter state;
    loaded.GetEvent(ISceneObject::EventStateChanged)->Subscribe(&state);
    ASSERT_TRUE(loaded.Load(&stream, 0, 0));
    // SetTitle and SetGroupGUID each fire a state event when called directly. One event in total
    // means the group and the state flags are restored without events of their own.
    EXPECT_EQ(state.senders.size(), 1u);
    EXPECT_STREQ(loaded.GetTitle(), L"Scan \u00e9");
    EXPECT_TRUE(GuidEquals(*loaded.GetGUID(), kObjectGuid));
    EXPECT_TRUE(GuidEquals(*loaded.GetGroupGUID(), kGroupGuid));
    EXPECT_EQ(loaded.GetState(), saved.GetState());
    EXPECT_TRUE(loaded.IsSelected());
    EXPECT_EQ(loaded.GetTag(), 0xA1B2C3D4u);
    const cDrawOptions& d = *loaded.GetDrawOptions();
    EXPECT_EQ(*d.GetFrontColor(), ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(*d.GetBackColor(), ColorRGBA(0.5f, 0.6f, 0.7f, 0.8f));
    EXPECT_EQ(*d.GetSelectionColor(), ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(*d.GetLineColor(), ColorRGBA(0, 1, 0, 1));
    EXPECT_EQ(*d.GetSixthColor(), ColorRGBA(0, 0, 1, 0.5f));
    EXPECT_TRUE(d.GetSetBits() & cDrawOptions::SetSixthColour);

    // A short stream fails and leaves the object as it was.
    cMemoryBinStream shortStream;
    // One byte short, and the missing byte is mere zero padding: the load still has to refuse the
    // record.
    shortStream.m_Bytes.assign(stream.m_Bytes.begin(), stream.m_Bytes.begin() + 503);
    cTestObject untouched;
    // Taken as a copy, because the pointer could refer to the object's own field and would then
    // compare equal to itself.
    const GUID before = *untouched.GetGUID();
    EXPECT_FALSE(untouched.Load(&shortStream, 0, 0));
    EXPECT_TRUE(GuidEquals(*untouched.GetGUID(), before));
    EXPECT_STREQ(untouched.GetTitle(), L"");
    EXPECT_FALSE(untouched.Load(nullptr, 0, 0));
    EXPECT_FALSE(untouched.Save(nullptr, 0, 0));
}

TEST(SceneObjectRecordTest, MeshKindAnswersFalseAndEmptiesItsMesh)
{
    cMeshObject mesh(2);
    Fill(mesh);
    mesh.GetMesh()->AddVertex(1.0f, 2.0f, 3.0f, false, 1e-5f);
    cMemoryBinStream stream;
    // For a mesh, false does not mean that nothing happened: Save has still written the 504-byte
    // record, and Load below restores the GUID and empties the mesh it finds.
    EXPECT_FALSE(mesh.Save(&stream, 0, 0));
    EXPECT_EQ(stream.m_Bytes.size(), 504u);
    stream.Rewind();
    cMeshObject loaded(2);
    loaded.GetMesh()->AddVertex(4.0f, 5.0f, 6.0f, false, 1e-5f);
    EXPECT_FALSE(loaded.Load(&stream, 0, 0));
    EXPECT_TRUE(GuidEquals(*loaded.GetGUID(), kObjectGuid));
    EXPECT_EQ(loaded.GetMesh()->GetVertexCount(), 0u);

    // Without a payload nothing is written or read.
    delete mesh.SetData(nullptr);
    cMemoryBinStream none;
    EXPECT_FALSE(mesh.Save(&none, 0, 0));
    EXPECT_TRUE(none.m_Bytes.empty());
    stream.Rewind();
    EXPECT_FALSE(mesh.Load(&stream, 0, 0));
    EXPECT_EQ(stream.Tell(), 0u);
}

TEST(GuidTextTest, SignedPartsAndUnsignedBytes)
{
    char text[kGuidTextBytes];
    FormatGuidText(cMeshObject::ClassId, text);
    // The first three parts are printed as signed numbers, the eight bytes as unsigned. 0xA9158785
    // is 2836760453, and minus 2^32 that is -1458206843; 0xE062 is 57442, and minus 65536 that is
    // -8094.
    EXPECT_STREQ(text, "-1458206843 -8094 18860 141 155 88 122 204 255 6 112");
    for (std::size_t i = std::strlen(text); i < kGuidTextBytes; ++i)
        ASSERT_EQ(text[i], 0);
    EXPECT_TRUE(GuidEquals(ParseGuidText(text), cMeshObject::ClassId));

    // Parts that the text does not reach stay zero. If the very first part cannot be read, the
    // result is the null GUID, whatever follows it.
    const GUID partial = ParseGuidText("1 2 3 4");
    EXPECT_EQ(partial.Data1, 1u);
    EXPECT_EQ(partial.Data3, 3u);
    EXPECT_EQ(partial.Data4[0], 4);
    EXPECT_EQ(partial.Data4[1], 0);
    EXPECT_TRUE(IsNullGuid(ParseGuidText("x 1 2")));
    EXPECT_TRUE(IsNullGuid(ParseGuidText(nullptr)));
    // Bytes take the low byte of a 16-bit reading; the unsigned form of the first part reads too.
    const GUID wide = ParseGuidText("2836760453 57442 18860 397 -1");
    EXPECT_EQ(wide.Data1, 0xA9158785u);
    EXPECT_EQ(wide.Data2, 0xE062);
    // 397 is 0x18D, which leaves 0x8D, the same 141 as in the text above; -1 leaves 0xFF.
    EXPECT_EQ(wide.Data4[0], 397 & 0xFF);
    EXPECT_EQ(wide.Data4[1], 0xFF);
}

TEST(SceneObjectTextTest, SaveAndLoadTheTextKeys)
{
    cMeshObject mesh(2);
    mesh.SetTitle(L"Part scan");
    mesh.SetGroupGUID(kGroupGuid);
    EXPECT_FALSE(mesh.SaveTxt(nullptr));
    cMapTxtStream store;
    EXPECT_TRUE(mesh.SaveTxt(&store));
    EXPECT_EQ(store.m_Narrow["TYPE"], "-1458206843 -8094 18860 141 155 88 122 204 255 6 112");
    EXPECT_EQ(store.m_Wide[L"TITLE"], L"Part scan");
    // Presence is tested with count because operator[] would insert a missing key.
    EXPECT_EQ(store.m_Narrow.count("GROUP_GUID"), 1u);
    EXPECT_EQ(store.m_Wide.count(L"FILE_NAME"), 0u);

    cMeshObject loaded(2);
    cObjectEventCounter state;
    loaded.GetEvent(ISceneObject::EventStateChanged)->Subscribe(&state);
    store.m_Wide[L"FILE_NAME"] = L"ignored.stl";
    EXPECT_FALSE(loaded.LoadTxt(&store)); // false in every case
    EXPECT_STREQ(loaded.GetTitle(), L"Part scan");
    EXPECT_TRUE(GuidEquals(*loaded.GetGroupGUID(), kGroupGuid));
    // One event for the title and one for the group, unlike the binary load, which fires just one.
    EXPECT_EQ(state.senders.size(), 2u);
    EXPECT_EQ(store.m_WideReads, 2);

    // A title without group: the group stays.
    cMapTxtStream titleOnly;
    titleOnly.m_Wide[L"TITLE"] = L"Only";
    cMeshObject partial(2);
    // Not null, so a load that reset the group for want of a key would be noticed.
    const GUID group = {7, 0, 0, {}};
    partial.SetGroupGUID(group);
    EXPECT_FALSE(partial.LoadTxt(&titleOnly));
    EXPECT_STREQ(partial.GetTitle(), L"Only");
    EXPECT_TRUE(GuidEquals(*partial.GetGroupGUID(), group));
    EXPECT_FALSE(partial.LoadTxt(nullptr));

    // A failing write stops the save.
    cMapTxtStream failing;
    failing.m_FailWrites = true;
    EXPECT_FALSE(mesh.SaveTxt(&failing));
    // The template kind supports neither form.
    cTestObject plain;
    // The store still holds the title saved by the mesh, so the empty title afterwards shows that
    // nothing was taken from it.
    EXPECT_FALSE(plain.SaveTxt(&store));
    EXPECT_FALSE(plain.LoadTxt(&store));
    EXPECT_STREQ(plain.GetTitle(), L"");
}

} // namespace
