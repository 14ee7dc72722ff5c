#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
// A scratch file named with the given extension; it goes with the object.
class cScratchFile
{
public:
    explicit cScratchFile(const std::string& extension)
        : m_path(std::filesystem::temp_directory_path() /
                 ("subd-template-" + std::to_string(getpid()) + "-" + std::to_string(++s_serial) + extension))
    {
    }
    ~cScratchFile() { std::filesystem::remove(m_path); }
    void Write(const std::string& bytes) const { std::ofstream(m_path, std::ios::binary) << bytes; }
    std::string Read() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::wstring Path() const { return m_path.wstring(); }

private:
    static inline int s_serial = 0;
    std::filesystem::path m_path;
};

const char* const CubeObj = "# unit cube\n"
                            "v -1 -1 -1\nv 1 -1 -1\nv -1 1 -1\nv 1 1 -1\n"
                            "v -1 -1 1\nv 1 -1 1\nv -1 1 1\nv 1 1 1\n"
                            "f 1 2 4 3\nf 5 7 8 6\nf 1 5 6 2\nf 3 4 8 7\nf 1 3 7 5\nf 2 6 8 4\n";

bool LoadObj(ST_CSubDSurface& s, const std::string& text, const std::string& extension = ".obj")
{
    const cScratchFile file(extension);
    file.Write(text);
    return s.LoadCageTemplate(file.Path());
}

std::array<tVector3f, 4> CornerPositions(const cSubDFace& f)
{
    std::array<tVector3f, 4> out;
    const std::array<cSubDVertex*, 4> c = f.GetCorners();
    for (int k = 0; k < 4; ++k)
        out[k] = tVector3f(c[k]->m_point.x, c[k]->m_point.y, c[k]->m_point.z);
    return out;
}
} // namespace

TEST(CageTemplate, ObjCubeOfSixQuadsLoadsAsAClosedCage)
{
    cTestSubDSurface s;
    ASSERT_TRUE(LoadObj(s, CubeObj));
    EXPECT_EQ(s.GetVertices().GetCount(), 8u);
    EXPECT_EQ(s.GetEdges().GetCount(), 12u);
    EXPECT_EQ(s.GetFaces().GetCount(), 6u);
    EXPECT_TRUE(s.ComputeClosed());
    EXPECT_EQ(CheckCage(s), "");
}

TEST(CageTemplate, FaceWindingIsReversedAndSlashTokensReadTheirVertex)
{
    for (const char* face : {"f 1 2 3 4\n", "f 1/1/1 2/2/2 3//3 4/4\n", "F 1 2 3 4 # a comment\n"})
    {
        cTestSubDSurface s;
        ASSERT_TRUE(LoadObj(s, std::string("v 0 0 0\nv 1 0 0\nV 1 1 0 extra words\nv 0 1 0 # corner\n") + face))
            << face;
        ASSERT_EQ(s.GetFaces().GetCount(), 1u) << face;
        const std::array<tVector3f, 4> expected{tVector3f(0, 0, 0), tVector3f(0, 1, 0), tVector3f(1, 1, 0),
                                                tVector3f(1, 0, 0)};
        EXPECT_EQ(CornerPositions(*s.GetFaces().Snapshot()[0]), expected) << face;
    }
}

TEST(CageTemplate, MalformedObjLinesAreSkippedOrRefused)
{
    const std::string square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    const std::string longComment = "# " + std::string(100000, 'x') + " v 1 2\n";
    // An over-long line is cut, and what follows its first piece is not read as a statement.
    const std::string longVertexLine = "v 5 5 5 " + std::string(10000, ' ') + "\nf 1 2 3 4\n";
    struct stCase
    {
        std::string text;
        bool loads;
        std::uint32_t faces;
    };
    const stCase cases[] = {
        {square + "f 1 2 3 4\n", true, 1},
        {square + "v 1 2\nf 1 2 3 4\n", false, 0}, // a vertex line with two numbers
        {square + "v 1 2 nan\n", false, 0},        // not a position
        {square + "vn 0 0 1\nvt 0 0\ng x\nf 1 2 3 4\n", true, 1},
        {square + "f 1 2 3 5\n", false, 0},                // beyond the vertices read
        {"f 1 2 3 4\n" + square, false, 0},                // before its vertices
        {square + "f 0 1 2 3\nf -5 -2 -3 -4\n", false, 0}, // no vertex 0, none five back
        {square + "f -1 -2 -3 -4\n", true, 1},             // counted back, as the mesh reader counts
        {square + "f a b c d\nf 1 1 2 3\n", false, 0},     // no number, a repeated corner
        {square + "f 1 2 3 4 1\nf 1 2\n", false, 0},       // five and two corners
        {longComment + square + "f 1 2 3 4\n", true, 1},
        {square + longVertexLine, true, 1},
        {square + "f 1 2 3 4\r\nf 4 3 2 1\r\nf 1 2 3 4\r\n", true, 2}, // a third face on the edges is refused
        {"", false, 0},                                                // no quad: no template
    };
    for (const stCase& c : cases)
    {
        cTestSubDSurface s;
        EXPECT_EQ(LoadObj(s, c.text), c.loads) << c.text.substr(0, 60);
        EXPECT_EQ(s.GetFaces().GetCount(), c.faces) << c.text.substr(0, 60);
        if (c.loads)
        {
            EXPECT_EQ(CheckCage(s), "") << c.text.substr(0, 60);
        }
    }
}

TEST(CageTemplate, NumbersAreReadInTheCLocaleWhateverTheProcessLocale)
{
    // A locale with a decimal comma, where one is installed; the C locale otherwise.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    cTestSubDSurface s;
    const bool loaded = LoadObj(s, "v 0.5 1.25 -2e1\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(loaded);
    const cSubDVertex& v = *s.GetVertices().Snapshot()[0];
    EXPECT_EQ(v.m_point.x, 0.5f);
    EXPECT_EQ(v.m_point.y, 1.25f);
    EXPECT_EQ(v.m_point.z, -20.0f);
}

TEST(CageTemplate, OnlyTrianglesAreNoTemplate)
{
    cTestSubDSurface s;
    EXPECT_FALSE(LoadObj(s, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3\nf 1 3 4\n"));
    EXPECT_EQ(s.GetVertices().GetCount(), 0u);
    EXPECT_EQ(s.GetFaces().GetCount(), 0u);
}

TEST(CageTemplate, NotchTriangleIsClosedByWeldingItsOpenSide)
{
    // Three quads round a centre over three quarters of a turn, and a triangle in the gap whose
    // outer side is open: its two outer corners weld, leaving an interior vertex of valence 3.
    cTestSubDSurface fan;
    const std::vector<cSubDVertex*> v = BuildFan(fan, 3, false, nullptr, 0.0f, 1.5f * std::numbers::pi_v<float>);
    std::string obj;
    for (const cSubDVertex* p : v)
        obj += "v " + std::to_string(p->m_point.x) + " " + std::to_string(p->m_point.y) + " 0\n";
    // Entries: centre 1, spokes E_i at 2 + i, outer points F_i at 6 + i; the cage face
    // (c, E_i, F_i, E_i+1) is the OBJ face (c, E_i+1, F_i, E_i).
    for (int i = 0; i < 3; ++i)
        obj += "f 1 " + std::to_string(3 + i) + " " + std::to_string(6 + i) + " " + std::to_string(2 + i) + "\n";
    obj += "f 1 2 5\n";
    cTestSubDSurface s;
    ASSERT_TRUE(LoadObj(s, obj));
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_EQ(s.GetFaces().GetCount(), 3u);
    EXPECT_EQ(s.GetVertices().GetCount(), 7u);
    const cSubDVertex* centre = s.GetVertices().Snapshot()[0];
    EXPECT_EQ(centre->GetEdgeCount(), 3u);
    EXPECT_FALSE(centre->IsBoundaryVertex());
}

// A damaged OBJ cage whose faces round a pinched vertex lead its fan walk back to a face it passed:
// the split is refused rather than taking that face apart twice, and the file, left without a
// usable quad, is no template. The cage left behind is sound.
TEST(CageTemplate, TangledFanAtAPinchedVertexIsRefusedWhole)
{
    cTestSubDSurface s;
    EXPECT_FALSE(s.LoadCageTemplate(std::filesystem::path(ZYLDOR_TEST_DATA "/templates/tangled-fan.obj").wstring()));
    EXPECT_EQ(CheckCage(s, {.orphansAreErrors = false}), "");
}

TEST(CageTemplate, ExtensionsChooseTheKindWithoutRegardToCase)
{
    struct stCase
    {
        const char* extension;
        bool loads;
    };
    for (const stCase c : {stCase{".obj", true}, stCase{".OBJ", true}, stCase{".oBj", true}, stCase{".obj.txt", false},
                           stCase{"", false}, stCase{".zdt", false}})
    {
        cTestSubDSurface s;
        EXPECT_EQ(LoadObj(s, CubeObj, c.extension), c.loads) << c.extension;
    }
    cTestSubDSurface s;
    EXPECT_FALSE(s.LoadCageTemplate(L"/nonexistent-folder/cage.obj"));
}

TEST(CageTemplate, BinaryTemplateRoundTripsWithItsMirroredHalf)
{
    cTestSubDSurface source;
    BuildHalfCube(source);
    source.SetSymmetryPlane(PlaneX0());
    source.RebuildMirroredHalf();
    const cScratchFile file(".ZDT");
    ASSERT_TRUE(source.SaveCageTemplate(file.Path()));
    EXPECT_EQ(file.Read().substr(0, 4), std::string("\xB5\x16\xB3\x28", 4));

    cTestSubDSurface loaded;
    ASSERT_TRUE(loaded.LoadCageTemplate(file.Path()));
    EXPECT_TRUE(loaded.HasSymmetryPlane());
    EXPECT_EQ(loaded.GetFaces().GetCount(), source.GetFaces().GetCount());
    EXPECT_EQ(loaded.GetVertices().GetCount(), source.GetVertices().GetCount());
    EXPECT_TRUE(loaded.ComputeClosed());
    EXPECT_EQ(CheckCage(loaded), "");
}

TEST(CageTemplate, DamagedBinaryTemplatesAreRefused)
{
    cTestSubDSurface source;
    BuildGrid(source, 2, 2);
    const cScratchFile good(".zdt");
    ASSERT_TRUE(source.SaveCageTemplate(good.Path()));
    const std::string bytes = good.Read();
    std::string wrongSignature = bytes;
    wrongSignature[5] ^= 1;
    std::string versionZero = bytes.substr(0, 16) + std::string(4, '\0');
    std::string versionFour = bytes;
    versionFour[16] = 4;
    for (const std::string& damaged :
         {wrongSignature, versionZero, versionFour, bytes.substr(0, 10), bytes.substr(0, bytes.size() - 3)})
    {
        const cScratchFile file(".zdt");
        file.Write(damaged);
        cTestSubDSurface s;
        EXPECT_FALSE(s.LoadCageTemplate(file.Path())) << damaged.size() << " bytes";
        EXPECT_EQ(CheckCage(s, {.orphansAreErrors = false}), "");
    }
}
