/*
 * Checks the text that passes between the program and the quad remesher while it runs: the
 * settings file it is given and the progress file it leaves. A progress file yields a fraction,
 * and the fraction with the elapsed time yields notes and a percentage for the user. Notes are
 * compared as a whole sequence, so a repeated or late one fails.
 */
#include <gtest/gtest.h>

#include "autofreeform/drivers/quadremesherprogress.h"
#include "autofreeform/drivers/quadremeshersettings.h"
#include "recordingprogress.h"

namespace
{
const std::wstring Still = L"Still extracting and there is more to do ...";
const std::wstring Complex = L"Looks like a complex data. Will take a bit longer ...";
const std::wstring Nearly = L"Nearly made your incredible surfaces ...";
} // namespace

TEST(QuadRemesherProgress, NotesFollowTheFractionAndTheTime)
{
    // The notes depend on the readings before them. At 7000 the Complex note is still held back,
    // and once Nearly has been shown even 22000 does not bring it. Fractions 0.0 and 1.0 set no
    // position, though 1.0 still brings Nearly.
    const struct
    {
        std::vector<std::pair<double, std::uint32_t>> readings;
        std::vector<std::wstring> messages;
        std::vector<double> positions;
    } cases[] = {
        {{{0.8, 600}}, {Still, Nearly}, {80}},
        {{{0.8, 600}, {0.9, 22000}}, {Still, Nearly}, {80, 90}},
        {{{0.0, 600}, {1.0, 1200}}, {Still, Nearly}, {}},
        {{{0.1, 600}, {0.2, 7001}, {0.3, 21001}, {0.75, 21600}}, {Still, Complex, Nearly}, {10, 20, 30, 75}},
        {{{0.4, 600}, {0.5, 7000}}, {Still}, {40, 50}},
    };
    for (const auto& c : cases)
    {
        // A new object for each case, since it remembers which notes it has shown.
        cQuadRemesherProgress stages;
        cRecordingProgress progress;
        for (const auto& [fraction, elapsed] : c.readings)
            stages.Show(fraction, elapsed, progress);
        EXPECT_EQ(progress.messages, c.messages);
        EXPECT_EQ(progress.positions, c.positions);
    }
}

TEST(QuadRemesherProgress, FractionIsTheFileLeadingNumber)
{
    double fraction = -1;
    EXPECT_TRUE(ReadProgressFraction("0.25\nextracting\n", fraction));
    EXPECT_EQ(fraction, 0.25);
    EXPECT_TRUE(ReadProgressFraction("  1e-1 rest", fraction));
    EXPECT_EQ(fraction, 0.1);
    // A number must come first, after white space at most; text behind it is ignored, text before
    // it is refused.
    for (const char* text : {"", "done 0.5", "\n", "x0.5"})
        EXPECT_FALSE(ReadProgressFraction(text, fraction)) << text;
}

TEST(QuadRemesherSettings, FileIsByteExact)
{
    const std::string expected = "HostApp=ZD\r\n"
                                 "FileIn=\"/t/qr_input_g.exm\"\r\n"
                                 "FileOut=\"/t/qr_result_g.exm\"\r\n"
                                 "ProgressFile=\"/t/qr_progress.txt\"\r\n"
                                 "TargetQuadCount=1000\r\n"
                                 "ExactQuadCount=0\r\n"
                                 "CurvatureAdaptivness=50.0\r\n"
                                 "UseVertexColorMap=0\r\n"
                                 "UseMaterialIds=0\r\n"
                                 "UseHardEdgeFlags=0\r\n"
                                 "AutoDetectHardEdges=1\r\n"
                                 "UsePolygonGroups=0\r\n"
                                 "UseIndexedNormals=0\r\n"
                                 "SymAxis=";
    const struct
    {
        // A bit mask: 1 is X, 2 is Y and 4 is Z, so 5 = 1 + 4 gives XZ.
        std::uint32_t symmetry;
        const char* axes;
    } cases[] = {{0, ""}, {1, "X"}, {2, "Y"}, {4, "Z"}, {5, "XZ"}, {7, "XYZ"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatQuadRemesherSettings(L"/t/qr_input_g.exm", L"/t/qr_result_g.exm", L"/t/qr_progress.txt", 1000,
                                             50.0f, c.symmetry),
                  expected + c.axes + "\r\n");
    // One decimal in the C locale, non-ASCII paths as UTF-8.
    const std::string other = FormatQuadRemesherSettings(L"/t/\u00e9.exm", L"r", L"p", 7, 12.34f, 0);
    EXPECT_NE(other.find("FileIn=\"/t/\xc3\xa9.exm\"\r\n"), std::string::npos);
    EXPECT_NE(other.find("TargetQuadCount=7\r\n"), std::string::npos);
    // 12.34 is cut to one decimal, just as 50.0f above keeps its zero.
    EXPECT_NE(other.find("CurvatureAdaptivness=12.3\r\n"), std::string::npos);
}
