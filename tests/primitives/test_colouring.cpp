/*
 * Checks the inspection colour scale from single deviations up to exported files. The same seven
 * colours are read as blended bytes, as packed words, as a registry record and as the pixels of a
 * colour bar, so their order and byte layout must agree everywhere. The registry tests save,
 * restart and load through one settings key. The export tests write .obj, .mtl and .bmp files side
 * by side into a temporary folder and read the set back through the OBJ reader.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <iterator>

#include "appkernel/core/mesh/ctexturedmesh.h"
#include "appkernel/fileformatslib/3d/cobjfile.h"
#include "appservices/cregistrysettings.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "primitives/colour/deviationtexture.h"
#include "tests/appservices/tempregistry.h"

namespace
{
struct stColourCase
{
    float d;
    double tolerance, max;
    stRGB expected;
};

TEST(DeviationColour, FactoryColoursAtTheBreakpoints)
{
    const cInspectionColouring scale;
    const stColourCase cases[] = {
        {0.0f, 0.1, 1.0, {0, 153, 0}},
        {2.0f, 0.1, 1.0, {79, 0, 0}},
        {-2.0f, 0.1, 1.0, {0, 0, 79}},
        {1.0f, 0.1, 1.0, {153, 0, 0}},
        {-1.0f, 0.1, 1.0, {0, 0, 153}},
        {0.1f, 0.1, 1.0, {153, 153, 0}},
        {-0.1f, 0.1, 1.0, {0, 153, 153}},
        {0.55f, 0.1, 1.0, {153, 76, 0}},
        {-0.55f, 0.1, 1.0, {0, 76, 153}},
        {0.0f, 0.0, 1.0, {0, 153, 153}}, // no in-tolerance colour with a zero tolerance
        // A tolerance equal to the maximum is taken as 0.999 max: defined colours, no division by 0.
        {0.5f, 1.0, 1.0, {0, 153, 0}},
        {0.9995f, 1.0, 1.0, {153, 76, 0}},
        {0.0f, 0.0, 0.0, {0, 0, 153}},
        {0.5f, 2.0, 1.0, {0, 153, 0}},
    };
    for (const stColourCase& c : cases)
    {
        SCOPED_TRACE(c.d);
        stRGB got;
        scale.GetDeviationColour(c.d, c.tolerance, c.max, got.r, got.g, got.b);
        EXPECT_EQ(int(got.r), int(c.expected.r));
        EXPECT_EQ(int(got.g), int(c.expected.g));
        EXPECT_EQ(int(got.b), int(c.expected.b));
    }
}

TEST(DeviationColour, PackAndUnpack)
{
    cInspectionColouring scale;
    scale.PackColours();
    // Red sits in the lowest byte, so 0x4F is dark red and 0x4F0000 dark blue. The indices
    // therefore run from above +max (0) through in tolerance (3) down to below -max (6).
    const std::uint32_t factory[7] = {0x4F, 0x99, 0x9999, 0x9900, 0x999900, 0x990000, 0x4F0000};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(scale.GetPackedColours()[i], factory[i]) << i;
    // The float colour and its packed word are separate states: SetColour is followed by
    // PackColours before unpacking, or the old word would come back. Packing cuts off fractions,
    // so 0.25 becomes 63 and returns as 0.247, which is within the 1/255 allowed below.
    scale.SetColour(2, {0.25f, 0.5f, 1.0f, 1.0f});
    scale.PackColours();
    scale.UnpackColours();
    for (int i = 0; i < 7; ++i)
    {
        const ColorRGBA& c = scale.GetColour(i);
        const ColorRGBA expected = i == 2 ? ColorRGBA{0.25f, 0.5f, 1.0f, 1.0f} : scale.GetDefaultColour(i);
        EXPECT_NEAR(c.r, expected.r, 1.0 / 255.0);
        EXPECT_NEAR(c.g, expected.g, 1.0 / 255.0);
        EXPECT_NEAR(c.b, expected.b, 1.0 / 255.0);
        // The fourth byte of a packed colour is 0 and carries no alpha, so unpacking has to supply
        // 1.
        EXPECT_EQ(c.a, 1.0f);
    }
}

class ColourSettings : public TempRegistryTest
{
};

TEST_F(ColourSettings, RoundTripThroughTheRegistry)
{
    const cRegistrySettings settings(L"Halvenor", L"Tests");
    cInspectionColouring saved;
    saved.SetColour(1, {1.0f, 0.5f, 0.0f, 1.0f});
    // No PackColours call comes first, yet the record below holds the new colour 1, so saving must
    // pack the colours itself.
    ASSERT_TRUE(saved.SaveToSettings(settings));
    Restart();

    std::uint8_t raw[64] = {};
    // Goes in as the buffer's capacity and comes back as the record's size, 7 colours x 4 bytes =
    // 28. The buffer is larger than that, so a record that is too long would show up in the
    // length.
    DWORD length = sizeof raw;
    ASSERT_TRUE(settings.GetBinary(L"Preferences", L"CompareColours", raw, &length));
    ASSERT_EQ(length, 28u);
    EXPECT_EQ(raw[4], 255); // colour 1: red, green, blue, 0 in little-endian order
    // 0.5 x 255 = 127.5 is cut to 127, not rounded to 128.
    EXPECT_EQ(raw[5], 127);
    EXPECT_EQ(raw[6], 0);
    EXPECT_EQ(raw[7], 0);

    cInspectionColouring loaded;
    ASSERT_TRUE(loaded.LoadFromSettings(settings));
    for (int i = 0; i < 7; ++i)
    {
        // The packed words must match exactly. The floats may differ by one byte step, because a
        // green of 0.5 loads as 127/255, about 0.498.
        EXPECT_EQ(loaded.GetPackedColours()[i], saved.GetPackedColours()[i]);
        EXPECT_NEAR(loaded.GetColour(i).g, saved.GetColour(i).g, 1.0 / 255.0);
    }
}

TEST_F(ColourSettings, MissingOrMisshapenRecordKeepsTheFactoryColours)
{
    const cRegistrySettings settings(L"Halvenor", L"Tests");
    cInspectionColouring scale;
    // Relies on each test starting without the record, since the round trip test writes the same
    // value name.
    EXPECT_FALSE(scale.LoadFromSettings(settings));
    // Three colours instead of seven. Bytes 4 to 7 are zero, so a partial load would turn colour 1
    // black and fail the last check of this test.
    const std::uint8_t shortRecord[12] = {1, 2, 3, 0};
    ASSERT_TRUE(settings.SetBinary(L"Preferences", L"CompareColours", shortRecord, sizeof shortRecord));
    EXPECT_FALSE(scale.LoadFromSettings(settings));
    // Replaces the binary value with a string of the same name; the type has to be refused as well
    // as the size.
    ASSERT_TRUE(settings.SetString(L"Preferences", L"CompareColours", L"0x4F"));
    EXPECT_FALSE(scale.LoadFromSettings(settings));
    EXPECT_EQ(scale.GetColour(1), scale.GetDefaultColour(1));
}

TEST(ColourBytes, HelpersAndExtensions)
{
    // The dot belongs to the folder, so the extension is appended and the path is not cut at
    // ".v2".
    EXPECT_EQ(ReplaceExtension(L"C:\\scans.v2\\part", L".mtl"), L"C:\\scans.v2\\part.mtl");
    EXPECT_EQ(ReplaceExtension(L"/scans/part.obj", L".bmp"), L"/scans/part.bmp");
    EXPECT_EQ(ReplaceExtension(L"part.v2.obj", L".mtl"), L"part.v2.mtl");
    EXPECT_EQ(ReplaceExtension(L"part", L".mtl"), L"part.mtl");
    EXPECT_EQ(LerpColourBytes({0, 100, 200}, {100, 0, 200}, 0.5f), (stRGB{50, 50, 200}));
    // The blend factor is clamped to 0..1: 3 gives the second colour and -1 the first, so the
    // bytes cannot overflow.
    EXPECT_EQ(LerpColourBytes({0, 100, 200}, {100, 0, 200}, 3.0f), (stRGB{100, 0, 200}));
    EXPECT_EQ(LerpColourBytes({0, 100, 200}, {100, 0, 200}, -1.0f), (stRGB{0, 100, 200}));
    float rgb[3] = {0.5f, 0.8f, 0.1f};
    ScaleColourClamped(rgb, 1.5f);
    EXPECT_FLOAT_EQ(rgb[0], 0.75f);
    // 0.8 x 1.5 = 1.2 is held at 1.
    EXPECT_FLOAT_EQ(rgb[1], 1.0f);
    EXPECT_EQ(ColourChannelToByte(0.6f), 153u);
    // The formula is u = 0.5 + d / (2 max), clamped to 0.001..0.999. For d = -5 and max = 2 it
    // gives -0.75, which becomes 0.001.
    EXPECT_DOUBLE_EQ(DeviationTextureU(0.0, 2.0), 0.5);
    EXPECT_DOUBLE_EQ(DeviationTextureU(FLT_MAX, 2.0), 0.999);
    EXPECT_DOUBLE_EQ(DeviationTextureU(-5.0, 2.0), 0.001);
}

class ColourExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string that
        // ends in them. m_Folder is set only after it has succeeded.
        std::string pattern = (std::filesystem::temp_directory_path() / "zyldor-export-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }
    std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
    {
        // A file that cannot be opened gives an empty vector, so check the size before indexing
        // the result.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The 24-bit pixel (r, g, b) of column x, row 0 of the bottom-up file.
    static stRGB Pixel(const std::vector<std::uint8_t>& bmp, int x)
    {
        // The header takes 14 + 40 = 54 bytes and each pixel three, stored blue first, hence the
        // reversed order in the return. Column 512 starts at byte 54 + 1536 = 1590.
        const size_t at = 54 + size_t(x) * 3;
        return {bmp[at + 2], bmp[at + 1], bmp[at]};
    }
    std::filesystem::path m_Folder;
};

TEST_F(ColourExport, ColourBarHeaderGreyEndsAndBrightening)
{
    const cInspectionColouring scale;
    cMesh* noMesh = nullptr;
    const std::wstring obj = (m_Folder / "bar.obj").wstring();
    // Without a mesh the call still succeeds, but writes only the colour bar, under the .obj path
    // with its extension changed to .bmp.
    ASSERT_TRUE(scale.ExportDeviationOBJ(noMesh, 0.1, 1.0, obj.c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "bar.obj"));
    const std::vector<std::uint8_t> bmp = ReadBytes(m_Folder / "bar.bmp");
    // A row is 1024 x 3 = 3072 bytes, already a multiple of four, so the rows need no padding.
    ASSERT_EQ(bmp.size(), 54u + 3072u * 16u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    auto u32 = [&](size_t at) {
        // The top byte is cast before the shift because a promoted int would shift a value of 128
        // or more into its sign bit.
        return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | std::uint32_t(bmp[at + 3]) << 24;
    };
    EXPECT_EQ(u32(2), bmp.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 1024u);
    EXPECT_EQ(u32(22), 16u);
    EXPECT_EQ(bmp[28], 24);
    EXPECT_EQ(u32(34), 3072u * 16u);
    // Nine columns at each end are grey. Clamped texture coordinates land there: 0.001 x 1024 is
    // in column 1 and 0.999 x 1024 in column 1022, so vertices far out of range look grey instead
    // of red or blue.
    EXPECT_EQ(Pixel(bmp, 0), (stRGB{70, 70, 70}));
    EXPECT_EQ(Pixel(bmp, 8), (stRGB{70, 70, 70}));
    EXPECT_EQ(Pixel(bmp, 1015), (stRGB{70, 70, 70}));
    EXPECT_EQ(Pixel(bmp, 512), (stRGB{0, 214, 0})); // within tolerance: 153 x 1.4
    EXPECT_EQ(Pixel(bmp, 9).b, 214);                // near -max: blue
    EXPECT_EQ(Pixel(bmp, 1014).r, 214);             // near +max: red

    // A tolerance at the maximum becomes 0.999 max: every inner column is within tolerance.
    ASSERT_TRUE(scale.ExportDeviationOBJ(noMesh, 1.0, 1.0, obj.c_str()));
    const std::vector<std::uint8_t> wide = ReadBytes(m_Folder / "bar.bmp");
    // Column 9 stands for a deviation of about -0.98 and column 1014 for about +0.98, both inside
    // the limited tolerance of 0.999.
    for (int x = 9; x <= 1014; ++x)
        ASSERT_EQ(Pixel(wide, x), (stRGB{0, 214, 0})) << x;

    EXPECT_FALSE(scale.ExportDeviationOBJ(noMesh, 0.1, 0.0, (m_Folder / "none.obj").wstring().c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "none.bmp"));
    // 63 pixels do not fill whole rows of 4, so the writer refuses them and leaves no file behind.
    EXPECT_FALSE(WriteBMP24((m_Folder / "bad.bmp").wstring().c_str(), 4, std::vector<stRGB>(63)));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "bad.bmp"));
}

TEST_F(ColourExport, TexturedOBJReadsBackWithItsTextureCoordinates)
{
    cMesh mesh;
    const double deviations[4] = {0.0, 0.5, FLT_MAX, -2.0};
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i)
        mesh.AddVertex(corners[i][0], corners[i][1], corners[i][2], false, 1e-5f)->deviation = deviations[i];
    mesh.AddTriangle(0u, 1u, 2u);
    mesh.AddTriangle(0u, 2u, 3u);
    mesh.FinishMesh(true);
    // With these reversed words, a writer that used them would emit 4/4/4 3/3/3 2/2/2 as its first
    // face.
    for (unsigned i = 0; i < 4; ++i)
        mesh.GetVertex(i)->index = 3 - i; // stale index words must not reach the faces

    const cInspectionColouring scale;
    const std::wstring obj = (m_Folder / "part.obj").wstring();
    ASSERT_TRUE(scale.ExportDeviationOBJ(&mesh, 0.1, 1.0, obj.c_str()));
    const std::vector<std::uint8_t> mtl = ReadBytes(m_Folder / "part.mtl");
    EXPECT_EQ(std::string(mtl.begin(), mtl.end()),
              "newmtl InspectionMaterial\nKa 1.000000 1.000000 1.000000\nKd 1.000000 1.000000 1.000000\n"
              "Ks 0.000000 0.000000 0.000000\nd 1.000000\nillum 1\nmap_Kd part.bmp\n");
    const std::vector<std::uint8_t> text = ReadBytes(m_Folder / "part.obj");
    const std::string objText(text.begin(), text.end());
    // rfind with position 0 tests only the start of the text, so this is a "starts with" check.
    EXPECT_EQ(objText.rfind("mtllib part.mtl\nusemtl InspectionMaterial\n\nv 0.0000000000 0.0000000000", 0), 0u);
    EXPECT_NE(objText.find("vt 0.9990000000 0.5000000000\n"), std::string::npos);
    // OBJ counts from 1, and every vertex writes one position, one texture coordinate and one
    // normal, so the three numbers of a corner are equal.
    EXPECT_NE(objText.find("\nf 1/1/1 2/2/2 3/3/3\nf 1/1/1 3/3/3 4/4/4\n"), std::string::npos);

    cTexturedMesh back;
    cOBJFile reader(&back);
    int errorLine = 0;
    ASSERT_EQ(reader.Load(obj.c_str(), nullptr, &errorLine), cOBJFile::Success);
    ASSERT_EQ(back.GetVertexCount(), 4u);
    ASSERT_EQ(back.GetTriangleCount(), 2u);
    ASSERT_EQ(back.GetTexturedTriangleCount(), 2u);
    ASSERT_EQ(back.GetMaterialCount(), 1u);
    // The size is known only if the reader followed the whole chain from .obj to .mtl to .bmp.
    EXPECT_EQ(back.GetMaterial(0)->image.GetWidth(), 1024u);
    EXPECT_EQ(back.GetMaterial(0)->image.GetHeight(), 16u);
    // With max = 1, the deviation 0.5 gives 0.5 + 0.25 = 0.75, while FLT_MAX and -2 are clamped to
    // the two ends.
    const double expectedU[4] = {0.5, 0.75, 0.999, 0.001};
    for (std::uint32_t t = 0; t < 2; ++t)
    {
        const stTexturedTriangle& entry = back.GetTexturedTriangle(t);
        const cMeshTriangle* triangle = back.GetTriangle(entry.triangle);
        for (int k = 0; k < 3; ++k)
        {
            const tVertex<float>* v = triangle->corners[k];
            // Finds the source vertex by its position, so the check does not depend on the order
            // in which the reader stores vertices.
            const unsigned original = v->x == 0 ? (v->y == 0 ? 0 : 3) : (v->y == 0 ? 1 : 2);
            const stTexCoord& uv = back.GetTexCoord(entry.texCoords[k]);
            EXPECT_NEAR(uv.u, expectedU[original], 1e-6);
            EXPECT_NEAR(uv.v, 0.5, 1e-6);
        }
    }
}
} // namespace
