/*
 * Runs whole action scripts through cHostSession and compares the text the session prints, and the
 * reason it gives on failure, with what a script's user should see. The fixture's Run wraps one
 * session per script: the lines go in through a string stream, the output comes back in one string
 * and the failure reason in another. Most tests use the test add-in, which a script must register
 * and then load before it can click the add-in's commands. An answer has to be queued before the
 * click that raises its prompt. Two tests go beneath whole scripts, to single actions and to the
 * splitting of a line into words.
 */
#include "hosttest.h"

#include "platform/host/script/chostsession.h"
#include "platform/win32/shell.h"

#include <sstream>

namespace
{

// Googletest builds a fresh fixture for each test, so tests share neither the scratch folder nor
// the scratch registry. Several Run calls inside one test do share them.
class SessionTest : public ::testing::Test
{
protected:
    // Runs the script in the scratch folder; its output, and the failure reason in `error`.
    bool Run(const std::string& script, std::string& output, std::string& error)
    {
        std::ostringstream out;
        bool ok = false;
        {
            // The session lives in an inner block so that it is gone before the stream is read;
            // whatever it prints while ending is then part of the output.
            cHostSession session(out, m_Folder.Folder());
            std::istringstream in(script);
            ok = session.Run(in, error);
        }
        // The output replaces what an earlier Run left in the string, so a later check can't match
        // old lines.
        output = out.str();
        return ok;
    }

    cScratchRegistry m_Registry;
    cScratchFolder m_Folder;
};

TEST_F(SessionTest, AScriptBuildsAPartAndAnAssemblyAndReopensThePartIntact)
{
    // The add-in's macro is a string literal joined to its neighbours, and the escaped quotes
    // around it keep a path with blanks one word. The part is saved once, closed and reopened, so
    // the lines from `event-sinks` on describe what came back from the file.
    const std::string script = "# the add-in, then a part with a feature\n"
                               "register \"" ZYLDOR_TEST_ADDIN "\"\n"
                               "load-addin ZyldorTest.AddIn\n"
                               "new part\n"
                               "click Insert Feature\n"
                               "save bracket.SLDPRT\n"
                               "new assembly\n"
                               "insert-component bracket.SLDPRT\n"
                               "insert-component bracket.SLDPRT 0.1 0 0\n"
                               "save frame.SLDASM\n"
                               "activate bracket.SLDPRT\n"
                               "select TestFeature1\n"
                               "answer yes\n"
                               "click Say Hello\n"
                               "close frame.SLDASM\n"
                               "close bracket.SLDPRT\n"
                               "open bracket.SLDPRT\n"
                               "event-sinks\n"
                               "rebuild\n"
                               "storage ZyldorTestData\n"
                               "tree\n";
    std::string output, error;
    ASSERT_TRUE(Run(script, output, error)) << error << "\n" << output;
    // The 26 bytes are the add-in's text "saved by the test add-in 1": 25 characters up to the
    // last blank and the save number. A second save of a part before this point would still give
    // 26, a tenth 27. The five features are three planes, the origin and the inserted one.
    for (const char* expected :
         {"cookie: 1\n", "clicked: Insert Feature\n", "component: bracket-2\n", "selected: TestFeature1\n",
          "selection count: 1\n", "event-sinks: 1\nrebuild: ok\n", "stream: ZyldorTestData\nbytes: 26\n",
          "features: 5\nfeature: Front Plane (RefPlane)\nfeature: Top Plane (RefPlane)\n"
          "feature: Right Plane (RefPlane)\nfeature: Origin (OriginProfileFeature)\n"
          "feature: TestFeature1 (MacroFeature)\n"})
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
}

TEST_F(SessionTest, AScriptDrawsAndRevolvesAProfileAndWritesThePartAsStep)
{
    // Flipping turns the offset 0.02 into -0.02 along the Front Plane's normal. The Top and Right
    // planes meet in the line through the origin along z, so the point where Axis1 crosses Plane1
    // is 0 0 -0.02. The three lines leave the profile open along the centerline, which counts as
    // the fourth segment.
    const std::string script = "new part\n"
                               "plane \"Front Plane\" 0.02 flip\n"
                               "axis \"Top Plane\" \"Right Plane\"\n"
                               "point Axis1 Plane1\n"
                               "sketch \"Right Plane\"\n"
                               "centerline 0 0 0 0.04\n"
                               "line 0 0 0.01 0\n"
                               "line 0.01 0 0.01 0.04\n"
                               "line 0.01 0.04 0 0.04\n"
                               "exit-sketch\n"
                               "revolve Sketch1 180\n"
                               "bodies\n"
                               "save-step shaft.step\n"
                               "step-info shaft.step\n";
    std::string output, error;
    ASSERT_TRUE(Run(script, output, error)) << error << "\n" << output;
    // The strings are searched for one by one, so their order in the output is free; lines joined
    // in one string must follow each other directly. The eight planes are four faces of the body,
    // the three planes of a new part and Plane1.
    for (const char* expected :
         {"feature: Plane1 (RefPlane)\norigin: 0 0 -0.02\n", "feature: Point1 (RefPoint)\nat: 0 0 -0.02\n",
          "segments: 4\nfeature: Sketch1 (ProfileFeature)\n", "feature: Revolve1 (Revolve)\nbody: 1\ntype: solid\n",
          "bodies: 1\n",
          // Half a turn: the cylinder face, two caps, the two section faces; and the four planes.
          "solids: 1\n", "faces: 9\nsurface: cylinder 1\nsurface: plane 8\n"})
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
}

TEST_F(SessionTest, TheFirstFailureStopsTheRunWithItsLineAndReason)
{
    struct stCase
    {
        const char* script;
        const char* reason;
    };
    const stCase cases[] = {
        {"new part\nselect Nothing\ntree\n", "line 2: nothing named Nothing to select"},
        {"tree\n", "line 1: no document is open"},
        {"new part\n\n# a comment\nfly away\n", "line 4: unknown action or wrong arguments: fly"},
        {"new part\nsave \"unclosed.SLDPRT\n", "line 2: a quote is not closed"},
        {"open missing.SLDPRT\n", "line 1: "},
        {"new assembly\nsave-step out.step\n", "line 2: save-step works on a part"},
        {"new part\nplane Nowhere 0.01\n", "line 2: no reference plane Nowhere"},
        {"new part\nsketch \"Top Plane\"\nline 0 0 0 0\n", "line 3: the line was refused"},
        {"new part\nrevolve Sketch1\n", "line 2: no sketch Sketch1"},
        {"new part\naxis \"Top Plane\" \"Top Plane\"\n", "line 2: the planes Top Plane and Top Plane do not meet"},
        {"step-info missing.step\n", "line 1: no file"},
        {"step-info junk.step\n", "line 1: "},
    };
    // The file opens as a STEP file does, so the failure has to come from its content and not from
    // a missing file or first line.
    m_Folder.Write("junk.step", "ISO-10303-21;\nnot a STEP file");
    for (const stCase& c : cases)
    {
        std::string output, error;
        EXPECT_FALSE(Run(c.script, output, error)) << c.script;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
        // `tree` prints "features:", and in the first case it stands after the failing `select`;
        // finding it would mean a later line still ran.
        EXPECT_EQ(output.find("features:"), std::string::npos) << "the run went on after the failure";
    }
}

// Answers queued for a dialog that never opened fail the run, each named with its line; the ones a
// prompt took are not listed.
TEST_F(SessionTest, AnswersLeftUnusedAtTheEndFailTheRunWithTheirLines)
{
    const std::string script = "register \"" ZYLDOR_TEST_ADDIN "\"\n"
                               "load-addin ZyldorTest.AddIn\n"
                               "new part\n"
                               "answer yes\n"
                               "click Say Hello\n"
                               "answer ok 1020=0\n"
                               "# nothing asks\n"
                               "answer-file part.stl\n";
    std::string output, error;
    EXPECT_FALSE(Run(script, output, error)) << output;
    EXPECT_EQ(error, "answers never used: line 6 \"answer ok 1020=0\", line 8 \"answer-file part.stl\"");

    // Cut before the first unused answer, the script keeps five lines whose one answer is taken,
    // so the same run succeeds.
    EXPECT_TRUE(Run(script.substr(0, script.find("answer ok 1020")), output, error)) << error;
}

TEST_F(SessionTest, QuotedWordsKeepTheirBlanks)
{
    std::string error;
    // The quotes are dropped and the blank inside them stays, while the two blanks before `now`
    // separate words without making an empty one.
    EXPECT_EQ(cHostSession::Words("click \"Insert Feature\"  now", error),
              (std::vector<std::string>{"click", "Insert Feature", "now"}));
    EXPECT_TRUE(error.empty());
}

// What the product says reaches the script's user: a message box a queued answer takes is printed
// with its title and text where it comes up, inside the action that raised it.
TEST_F(SessionTest, AnAnsweredMessageBoxIsPrintedWithItsTitleAndText)
{
    const std::string script = "register \"" ZYLDOR_TEST_ADDIN "\"\n"
                               "load-addin ZyldorTest.AddIn\n"
                               "new part\n"
                               "answer yes\n"
                               "click Say Hello\n";
    std::string output, error;
    ASSERT_TRUE(Run(script, output, error)) << error << "\n" << output;
    // One joined string fixes the order: the answer, the box that took it, and the click's own
    // line once the callback has returned.
    EXPECT_NE(output.find("answer: yes\nmessage box: Host: Hello from the test add-in\nclicked: Say Hello\n"),
              std::string::npos)
        << output;
}

// `commands` ends each add-in's listing with every name `click` takes, each once; a name's leading
// words click it when no other name begins with them, and a part of a word does not.
TEST_F(SessionTest, CommandsListsTheNamesClickTakesAndLeadingWordsClickTheOneTheyBegin)
{
    std::string output, error;
    ASSERT_TRUE(Run("register \"" ZYLDOR_TEST_ADDIN "\"\nload-addin ZyldorTest.AddIn\ncommands\n", output, error))
        << error;
    // The four names of the command group come in the order the add-in added them. The commands of
    // other kinds are checked one by one below, wherever they stand.
    EXPECT_NE(output.find("command: Insert Feature\ncommand: Say Hello\ncommand: Test Page\ncommand: Fail\n"),
              std::string::npos)
        << output;
    for (const char* name : {"command: Flyout Hello\n", "command: Toolbar Hello\n", "command: Popup Hello\n"})
        EXPECT_NE(output.find(name), std::string::npos) << name << output;
    // The add-in registers this entry as "Test@Popup Hello"; the listing shows the part after the
    // @.
    EXPECT_EQ(output.find("command: Test@Popup Hello"), std::string::npos);

    // `insert` finds Insert Feature whatever its case. Toolbar Hello runs the callback that asks a
    // question, so an answer is queued before it.
    ASSERT_TRUE(Run("register \"" ZYLDOR_TEST_ADDIN "\"\nload-addin ZyldorTest.AddIn\nnew part\n"
                    "click insert\nanswer yes\nclick Toolbar\n",
                    output, error))
        << error;
    EXPECT_NE(output.find("clicked: Insert Feature\n"), std::string::npos) << output;
    EXPECT_NE(output.find("clicked: Toolbar Hello\n"), std::string::npos) << output;

    // `Ins` begins the word Insert but is not a whole word, so it names no command.
    EXPECT_FALSE(
        Run("register \"" ZYLDOR_TEST_ADDIN "\"\nload-addin ZyldorTest.AddIn\nnew part\nclick Ins\n", output, error));
    EXPECT_EQ(error, "line 4: no command named 'Ins'");
}

// Every file or address handed to the shell during an action is printed after the action's lines.
TEST_F(SessionTest, WhatTheShellWasAskedToOpenIsPrintedAfterTheAction)
{
    // The session is driven action by action here because the shell calls have to fall between two
    // actions.
    std::ostringstream out;
    {
        cHostSession session(out, m_Folder.Folder());
        std::string error;
        ASSERT_TRUE(session.RunAction("new part", error)) << error;
        ShellExecuteW(nullptr, L"open", L"https://www.zyldor.example/?p=x", nullptr, nullptr, SW_SHOWMAXIMIZED);
        ShellExecuteW(nullptr, nullptr, L"/tmp/manual.html", L"-a", nullptr, SW_SHOW);
        ASSERT_TRUE(session.RunAction("documents", error)) << error;
        ASSERT_TRUE(session.RunAction("documents", error)) << error;
    }
    // The first `documents` prints its own lines and then both shell requests; the second listing
    // follows them. The verb and the show mode don't appear in the lines, the parameters do when
    // there are some.
    EXPECT_NE(out.str().find("active: Part1\nshell open: https://www.zyldor.example/?p=x\n"
                             "shell open: /tmp/manual.html parameters: -a\ndocument: Part1\nactive: Part1\n"),
              std::string::npos)
        << out.str();
}

} // namespace
