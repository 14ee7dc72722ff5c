// Every page on a first run, with nothing stored yet: each box, check, combo box, slider and
// checkable group shows the value the page acts with, which for a control kept in a preference is
// that preference's default. The same walk with every such default stored must show the same, so
// that the table ties each control to its preference.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "appservices/cregistrysettings.h"
#include "platform/host/pages/cpagecontrol.h"
#include "platform/host/pages/cpagegroup.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/host/script/chostsession.h"
#include "platform/win32/textconvert.h"
#include "sketch/kernel/icadkernel.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scratchregistry.h"
#include "zdforsw/application/czdforswapp.h"

// Walks a host session through the add-in's property pages and checks their controls against one
// table. Walk() supplies the actions around each command, WalkAndCompare() runs them in a single
// session, ShownValues() turns the open page into a map from control name to text, and Compare()
// matches that map with the rows of kFirstRun. The second test stores the table's defaults before
// the same walk. The server has to be registered before the session loads the add-in, and the
// order of pages matters, because selections and sketches carry over from one page to the next.
extern "C" HRESULT DllRegisterServer();

namespace
{

// One shown value: the page (by the command that opened it), the control ("group 2" for a
// checkable group, else its id and kind, with the caption where ids repeat), what it shows, and
// the preference it is kept in with that preference's default as the page would store it.
struct stFirstRunValue
{
    const char* page;
    // Spelled exactly as ShownValues() builds its keys, because the lookup takes the whole text. A
    // number box with id 1009 is "1009 numberbox"; with another kind word the row fails as a
    // missing control.
    const char* control;
    // Follows the format of ShownValue(), so "#-1" is a combo box whose current index is -1.
    // Numbers are compared by value: 5e-05 and 0.00005 would both do.
    const char* shown;
    // Null for a row that names no preference. The second test looks at this field alone to decide
    // whether to store, so a row with a key needs name and stored too.
    const wchar_t* key = nullptr;
    const wchar_t* name = nullptr;
    // Can differ from shown, since a page need not display the stored number as it is. The crease
    // angle box shows 12 beside a stored 1, and the brush slider stands at 50 beside a
    // MaxBrushSize of 100.
    const wchar_t* stored = nullptr;
};

constexpr const wchar_t* kPreferences = L"Preferences";
// Two pages can share a preference: CompareTolerance in this section has a row for OnNewFreeForm
// and one for On3DSketch. Such rows need the same stored text, because the second test writes them
// in table order and the later one wins.
constexpr const wchar_t* kFreeform = L"Preferences\\Freeform";

// clang-format off
const stFirstRunValue kFirstRun[] = {
    {"OnMeshSelection", "11 combobox", "#-1"},
    {"OnMeshSelection", "1000 checkablebitmapbutton", "on", kPreferences, L"CurrentSelectionMode", L"1"},
    {"OnMeshSelection", "1001 checkablebitmapbutton", "off"},
    {"OnMeshSelection", "1002 checkablebitmapbutton", "off"},
    {"OnMeshSelection", "1003 checkablebitmapbutton", "off"},
    {"OnMeshSelection", "1004 checkablebitmapbutton", "off", kPreferences, L"Select Through", L"0"},
    {"OnMeshSelection", "1009 numberbox", "12", kPreferences, L"CurrentCreaseAngle", L"1"},
    {"OnMeshSelection", "1010 slider", "12", kPreferences, L"MaxCreaseAngle", L"8"},
    {"OnMeshSelection", "1016 checkbox", "off"},
    {"OnPrimitives", "17 checkbox", "off"},
    {"OnPrimitives", "19 numberbox", "5e-05", kPreferences, L"PrimitivesCompareTolerance", L"5e-05"},
    {"OnPrimitives", "25 checkablebitmapbutton", "off"},
    {"OnPrimitives", "26 checkablebitmapbutton", "off"},
    {"OnPrimitives", "27 checkablebitmapbutton", "off"},
    {"OnPrimitives", "28 checkablebitmapbutton", "off"},
    {"OnPrimitives", "29 checkablebitmapbutton", "off"},
    {"OnPrimitives", "1000 checkablebitmapbutton", "on", kPreferences, L"CurrentSelectionMode", L"1"},
    {"OnPrimitives", "1001 checkablebitmapbutton", "off"},
    {"OnPrimitives", "1002 checkablebitmapbutton", "off"},
    {"OnPrimitives", "1003 checkablebitmapbutton", "off"},
    {"OnPrimitives", "1004 checkablebitmapbutton", "off", kPreferences, L"Select Through", L"0"},
    {"OnPrimitives", "1009 numberbox", "12", kPreferences, L"CurrentCreaseAngle", L"1"},
    {"OnPrimitives", "1010 slider", "12", kPreferences, L"MaxCreaseAngle", L"8"},
    {"OnPrimitives", "1016 checkbox", "off"},
    {"OnAlignMesh", "29 combobox", "#-1"},
    {"OnAlignMesh", "30 combobox", "#-1"},
    {"OnAlignMesh", "31 combobox", "#-1"},
    {"OnAlignMesh", "32 checkbox", "off"},
    {"OnAlignMesh", "33 checkbox", "off"},
    {"OnAlignMesh", "34 checkbox", "off"},
    {"OnAlignMesh", "35 numberbox", "0"},
    {"OnAlignMesh", "36 numberbox", "0"},
    {"OnAlignMesh", "37 numberbox", "0"},
    {"OnAlignMesh", "38 numberbox", "0"},
    {"OnAlignMesh", "39 numberbox", "0"},
    {"OnAlignMesh", "40 numberbox", "0"},
    {"OnAligntoCAD", "34 numberbox", "0.001", kPreferences, L"FineAlignTolerance", L"0.001"},
    {"OnAligntoCAD", "42 numberbox", "0"},
    {"OnAligntoCAD", "43 numberbox", "0"},
    {"OnAligntoCAD", "44 numberbox", "0"},
    {"OnAligntoCAD", "45 numberbox", "0"},
    {"OnAligntoCAD", "46 numberbox", "0"},
    {"OnAligntoCAD", "47 numberbox", "0"},
    {"OnAligntoCAD", "50 slider", "100"},
    {"OnCompare", "18 numberbox", "5e-05", kPreferences, L"GlobalCompareTolerance", L"5e-05"},
    {"OnAutoSurface", "10 numberbox", "2000"},
    {"OnAutoSurface", "11 combobox", "#1"},
    {"OnAutoSurface", "12 combobox", "#1"},
    {"OnAutoSurface", "13 combobox", "#0"},
    {"OnAutoSurface", "16 checkbox", "off"},
    {"OnAutoSurface", "18 numberbox", "5e-05"},
    {"OnAutoSurface", "24 checkbox", "off"},
    {"OnNewFreeForm", "group 1", "off"},
    {"OnNewFreeForm", "4 checkablebitmapbutton", "on"},
    {"OnNewFreeForm", "8 checkablebitmapbutton", "off"},
    {"OnNewFreeForm", "14 combobox", "#0", kFreeform, L"SelectionType", L"0"},
    {"OnNewFreeForm", "15 slider", "100", kFreeform, L"Drag Strength", L"100"},
    {"OnNewFreeForm", "17 combobox", "#0", kFreeform, L"Snap Type", L"0"},
    {"OnNewFreeForm", "18 checkbox", "off"},
    {"OnNewFreeForm", "19 checkbox", "on", kFreeform, L"Show Dup Handle", L"1"},
    {"OnNewFreeForm", "20 checkbox", "off", kFreeform, L"Fix Neighbours", L"0"},
    {"OnNewFreeForm", "22 combobox", "#-1"},
    {"OnNewFreeForm", "24 checkbox", "off"},
    {"OnNewFreeForm", "25 numberbox", "5e-05", kFreeform, L"CompareTolerance", L"5e-05"},
    {"OnNewFreeForm", "29 combobox", "#0", kFreeform, L"DisplayMesh Mode", L"0"},
    {"OnNewFreeForm", "30 slider", "80", kFreeform, L"DisplayMesh Offset", L"80"},
    {"OnNewFreeForm", "32 checkablebitmapbutton", "off"},
    {"OnNewFreeForm", "34 checkablebitmapbutton", "off"},
    {"OnNewFreeForm", "42 checkablebitmapbutton", "on", kFreeform, L"Snap Mode", L"1"},
    {"OnNewFreeForm", "46 slider", "100", kFreeform, L"DisplaySurface Transparency", L"100"},
    {"OnNewFreeForm", "47 checkbox", "on", kPreferences, L"IgnoreTransparentMeshes", L"1"},
    {"On2DSketch", "8 numberbox", "0"},
    {"On2DSketch", "17 checkbox", "off"},
    {"On2DSketch", "23 numberbox", "10"},
    {"On2DSketch", "25 checkbox", "off"},
    {"On2DSketch", "26 checkbox", "off"},
    {"On2DSketch", "27 checkbox", "off"},
    {"On2DSketch", "28 checkbox", "off"},
    {"On2DSketch", "30 checkbox", "off"},
    {"On2DSketch", "34 numberbox", "0.1"},
    {"On2DSketch", "35 combobox", "#0"},
    {"On2DSketch", "137 numberbox", "0.0001", kPreferences, L"CloudCapture", L"0.0001"},
    {"OnDecimate", "31 numberbox", "158607"},
    {"OnDecimate", "37 checkbox", "off"},
    {"OnDecimate", "39 numberbox", "1e-05"},
    {"OnDecimate", "45 numberbox", "50"},
    {"OnDecimate", "46 checkbox", "off"},
    {"OnSmoothMesh", "37 checkbox", "off"},
    {"OnSmoothMesh", "39 numberbox", "1e-05"},
    {"OnSmoothMesh", "46 checkbox", "off"},
    {"OnSmoothMesh", "47 checkbox", "off"},
    {"OnSmoothMesh", "49 slider", "1"},
    {"OnSmoothMesh", "50 checkbox", "off"},
    {"OnScale", "46 checkbox", "off"},
    {"OnScale", "53 numberbox", "1"},
    {"OnScale", "54 checkbox", "off"},
    {"OnScale", "55 numberbox", "1"},
    {"OnScale", "56 numberbox", "1"},
    {"OnScale", "57 numberbox", "1"},
    {"OnUnroll", "46 checkbox", "off"},
    {"OnBrushFit", "group 2", "off", kPreferences, L"AutoCloseSketch", L"0"},
    {"OnBrushFit", "5 checkablebitmapbutton", "off"},
    {"OnBrushFit", "6 checkablebitmapbutton", "on", kPreferences, L"Last Fit Mode", L"1"},
    {"OnBrushFit", "7 checkablebitmapbutton", "off"},
    {"OnBrushFit", "8 checkablebitmapbutton", "off"},
    {"OnBrushFit", "9 checkablebitmapbutton", "off"},
    {"OnBrushFit", "10 checkablebitmapbutton", "off"},
    {"OnBrushFit", "11 checkablebitmapbutton", "off"},
    {"OnBrushFit", "12 checkablebitmapbutton", "off"},
    {"OnBrushFit", "13 checkablebitmapbutton", "off"},
    {"OnBrushFit", "14 checkablebitmapbutton", "off"},
    {"OnBrushFit", "15 checkbox", "on", kPreferences, L"Instant Fit Ex", L"1"},
    {"OnBrushFit", "17 numberbox", "50", kPreferences, L"CurrentBrushSize", L"50"},
    {"OnBrushFit", "18 slider", "50", kPreferences, L"MaxBrushSize", L"100"},
    {"OnBrushFit", "20 checkablebitmapbutton", "off"},
    {"OnBrushFit", "21 numberbox", "0.0174533", kPreferences, L"MakeParallelHorizontalThreshold", L"1"},
    {"OnBrushFit", "22 numberbox", "0.001", kPreferences, L"AutoConnectMinimumRadius", L"0.001"},
    {"OnBrushFit", "26 checkbox", "off", kPreferences, L"Fix Fitted Lines", L"0"},
    {"OnBrushFit", "27 checkbox", "off", kPreferences, L"Fix Fitted Arcs", L"0"},
    {"OnBrushFit", "28 checkbox", "off", kPreferences, L"Create Arc Centres", L"0"},
    {"OnBrushFit", "29 combobox", "#0", kPreferences, L"Corners | Fillet", L"0"},
    {"On3DSketch", "22 checkablebitmapbutton", "off"},
    {"On3DSketch", "23 checkablebitmapbutton", "off"},
    {"On3DSketch", "24 checkablebitmapbutton", "on"},
    {"On3DSketch", "27 checkbox", "off"},
    {"On3DSketch", "28 numberbox", "5e-05", kFreeform, L"CompareTolerance", L"5e-05"},
    {"On3DSketch", "31 checkbox", "on", kPreferences, L"CreateAsIndividualSketchs", L"1"},
    {"On3DSketch", "32 checkbox", "on", kPreferences, L"IgnoreTransparentMeshes", L"1"},
    {"OnFitSurface", "8 numberbox", "5"},
    {"OnFitSurface", "9 numberbox", "5"},
    {"OnFitSurface", "10 numberbox", "10"},
    {"OnFitSurface", "12 combobox", "#0"},
    {"OnFitSurface", "13 slider", "1"},
    {"OnFitSurface", "17 checkbox", "on"},
    {"OnFitSurface", "19 numberbox", "5e-05"},
    {"OnFitSurface", "25 numberbox", "0.0001"},
    {"OnFitSurface", "26 checkbox", "off", kPreferences, L"FitSurfaceUnselectonClose", L"0"},
};
// clang-format on

// How a page's commands are reached: the steps before the click, the click, the steps after.
struct stPageWalk
{
    // Used twice: as the command to click and as the text by which Compare() picks the rows, so it
    // has to equal the page column of kFirstRun.
    const char* page;
    std::vector<std::string> before;
    // Run once the page has been cancelled, to leave the state that before set up. OnBrushFit
    // works inside a sketch, and exit-sketch takes the session out of it before On3DSketch
    // follows.
    std::vector<std::string> after;
};

std::string SampleScan() { return ZYLDOR_SAMPLE_DIR "/part.stl"; }

const std::vector<stPageWalk>& Walk()
{
    // One session runs the entries in this order, so each makes its own selection or sketch first.
    // The last entry fixes the view size before it drags, as the drag is given in view
    // coordinates: 100,100 to 200,200 lies within 320 x 240. It opens OnMeshSelection again just
    // to make the selection, without comparing its values.
    static const std::vector<stPageWalk> walk = {
        {"OnMeshSelection", {"select part"}, {}},
        {"OnPrimitives", {"select part"}, {}},
        {"OnAlignMesh", {"select part"}, {}},
        {"OnAligntoCAD", {"select part"}, {}},
        {"OnCompare", {"select part"}, {}},
        {"OnAutoSurface", {"select part"}, {}},
        {"OnNewFreeForm", {"select part"}, {}},
        {"On2DSketch", {"select \"Front Plane\""}, {}},
        {"OnDecimate", {"select part", "click OnMeshTools"}, {}},
        {"OnSmoothMesh", {"select part", "click OnMeshTools"}, {}},
        {"OnScale", {"select part", "click OnMeshTools"}, {}},
        {"OnUnroll", {"select part", "click OnMeshTools"}, {}},
        {"OnBrushFit", {"sketch \"Front Plane\""}, {"exit-sketch"}},
        // Cancel ends the empty 3D sketch the command opened.
        {"On3DSketch", {"select part"}, {}},
        // Fit Surface works on a selection of the scan, which Edit Scan makes; last, as the pages
        // before it would show that selection.
        {"OnFitSurface",
         {"select part", "click OnMeshSelection", "view-size 320 240", "view front", "view zoom-to-fit",
          "page press 1002", "drag 100 100 200 200", "page ok", "select part"},
         {}},
    };
    return walk;
}

std::string Number(double value)
{
    // Default stream formatting gives six significant digits, and the table relies on it. A
    // single-precision 5e-05 is really about 4.99999987e-05 and still prints as 5e-05; 158607 just
    // fits, while 1234567 would become 1.23457e+06.
    std::ostringstream text;
    text << value;
    return text.str();
}

// The value a control shows, as the session's page listing writes it; empty for a control that
// holds no value of its own (labels, buttons, selection boxes, bitmaps).
std::string ShownValue(const cPageControl& c)
{
    switch (c.Type())
    {
    case swControlType_Checkbox:
    case swControlType_Option:
    case swControlType_CheckableBitmapButton:
        return c.IsChecked() ? "on" : "off";
    case swControlType_Numberbox:
        return Number(c.NumberValue());
    case swControlType_Slider:
        return Number(c.SliderPosition());
    case swControlType_Combobox:
    case swControlType_Listbox:
        return "#" + std::to_string(c.Current());
    case swControlType_Textbox:
        // The quotes keep an empty text box apart from a control without a value, which returns an
        // empty string and is left out of the listing.
        return "\"" + WideToUtf8(c.Text()) + "\"";
    default:
        return {};
    }
}

// Covers the same eight kinds that ShownValue() has a text for. A kind added there belongs here
// too, or its controls are listed under a question mark.
const char* KindName(short type)
{
    switch (type)
    {
    case swControlType_Checkbox:
        return "checkbox";
    case swControlType_Option:
        return "option";
    case swControlType_CheckableBitmapButton:
        return "checkablebitmapbutton";
    case swControlType_Numberbox:
        return "numberbox";
    case swControlType_Slider:
        return "slider";
    case swControlType_Combobox:
        return "combobox";
    case swControlType_Listbox:
        return "listbox";
    case swControlType_Textbox:
        return "textbox";
    default:
        return "?";
    }
}

// Every value the page shows (hidden groups and controls left out), by control: "ID KIND", or "ID KIND CAPTION" for an id that repeats
// among the page's valued controls.
std::map<std::string, std::string> ShownValues(const cPropertyManagerPage& page)
{
    // Counted in a pass of its own, because a repeat is known only after the whole page has been
    // seen. In a single pass the first of two alike controls would be named without its caption.
    // The kind counts too, so a slider and a checkbox may share an id.
    std::map<std::string, int> uses;
    // These conditions have to stay in step with the second pass. Were hidden controls counted, a
    // visible one would gain a caption because of a twin that is not listed, and its row would no
    // longer match.
    for (const CComPtr<cPageGroup>& group : page.Groups())
        for (const CComPtr<cPageControl>& c : group->Controls())
            if (group->IsVisible() && c->IsVisible() && !ShownValue(*c).empty())
                ++uses[std::to_string(c->Id()) + " " + KindName(c->Type())];
    std::map<std::string, std::string> values;
    for (const CComPtr<cPageGroup>& group : page.Groups())
    {
        if (!group->IsVisible())
            continue;
        if (group->IsCheckable())
            values["group " + std::to_string(group->Id())] = group->IsChecked() ? "on" : "off";
        for (const CComPtr<cPageControl>& c : group->Controls())
        {
            const std::string value = ShownValue(*c);
            if (!c->IsVisible() || value.empty())
                continue;
            std::string name = std::to_string(c->Id()) + " " + KindName(c->Type());
            if (uses[name] > 1)
                name += " " + WideToUtf8(c->Caption());
            values[name] = value;
        }
    }
    return values;
}

// Compares by value when both texts are numbers from end to end, otherwise letter for letter. "on"
// and "#0" do not parse, so checks and combo indexes have to match exactly.
bool SameValue(const std::string& shown, const std::string& expected)
{
    double a = 0, b = 0;
    const auto [endA, errorA] = std::from_chars(shown.data(), shown.data() + shown.size(), a);
    const auto [endB, errorB] = std::from_chars(expected.data(), expected.data() + expected.size(), b);
    // The end checks turn away a text that merely begins with a number. The tolerance is 1e-9 up
    // to an expected value of 1 and grows in proportion above it, to about 0.00016 for 158607. A
    // shown 5.1e-05 against 5e-05 is off by 1e-06 and fails.
    if (errorA == std::errc() && errorB == std::errc() && endA == shown.data() + shown.size() &&
        endB == expected.data() + expected.size())
        return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
    return shown == expected;
}

// GoogleTest builds a new fixture object for each test, so each has its own m_Registry and
// m_Folder. As members they exist before SetUp() starts the application and are destroyed after
// TearDown() has ended it.
class FirstRunPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application is initialised before the server registers, and both come before
        // WalkAndCompare() loads the add-in by the name ZDForSW.SwAddin. If registration fails,
        // the test body is skipped, but GoogleTest still calls TearDown().
        EnsureApplicationStarted();
        theApp.InitInstance();
        ASSERT_EQ(DllRegisterServer(), S_OK);
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        SetCADKernel(&theApp.m_CADKernel);
    }

    // Opens every page in turn on the sample scan and compares what it shows with the table.
    void WalkAndCompare()
    {
        std::ostringstream out;
        cHostSession session(out, m_Folder.Folder());
        // Expects rather than asserts, so that a failed step is reported with its text and the
        // walk still goes on to the remaining pages.
        const auto run = [&](const std::string& line) {
            std::string error;
            EXPECT_TRUE(session.RunAction(line, error)) << line << ": " << error;
        };
        for (const char* line : {"load-addin ZDForSW.SwAddin", "new part"})
            run(line);
        run("answer-file \"" + SampleScan() + "\"");
        // The file and these options are answered ahead of the click, because the import asks for
        // them while that click is still running.
        run(R"(answer ok "Imported file units"=0 "Centre imported data on origin"=off "Map Z to Y Axis"=off)");
        run("click OnImportMesh");
        std::set<std::string> walked;
        for (const stPageWalk& step : Walk())
        {
            for (const std::string& line : step.before)
                run(line);
            run(std::string("click ") + step.page);
            const cPropertyManagerPage* page = session.Application().Pages().Shown();
            EXPECT_NE(page, nullptr) << step.page << " shows no page";
            if (page)
                Compare(step.page, ShownValues(*page));
            // Noted even when no page came up, so that this failure is not reported again below
            // for each row of the page.
            walked.insert(step.page);
            run("page cancel");
            for (const std::string& line : step.after)
                run(line);
        }
        // Compare() is called just with names from Walk(), so without this loop a row with a
        // misspelt page name would go unchecked.
        for (const stFirstRunValue& row : kFirstRun)
            EXPECT_TRUE(walked.count(row.page)) << row.page << " is not walked";
    }

    // Checks both ways: a row has to find its control with the right value, and a shown control
    // has to have a row. A control newly added to a page therefore fails until the table lists it.
    void Compare(const std::string& page, const std::map<std::string, std::string>& shown)
    {
        std::set<std::string> listed;
        for (const stFirstRunValue& row : kFirstRun)
        {
            if (page != row.page)
                continue;
            listed.insert(row.control);
            const auto found = shown.find(row.control);
            if (found == shown.end())
                ADD_FAILURE() << page << ": no control " << row.control;
            else
                EXPECT_TRUE(SameValue(found->second, row.shown))
                    << page << ": " << row.control << " shows " << found->second << ", not " << row.shown;
        }
        // The message has the form of a table row, such as {"OnScale", "53 numberbox", "1"}, so it
        // can be copied into kFirstRun.
        for (const auto& [control, value] : shown)
            EXPECT_TRUE(listed.count(control))
                << page << ": {\"" << page << "\", \"" << control << "\", \"" << value << "\"}, is not in the table";
    }

    cScratchRegistry m_Registry;
    cScratchFolder m_Folder;
};

TEST_F(FirstRunPagesTest, EveryPageShowsThePreferenceDefaultsWithNothingStored) { WalkAndCompare(); }

TEST_F(FirstRunPagesTest, EveryPageShowsTheSameWithTheDefaultsStored)
{
    // Stored after SetUp() but before the session exists, so the values are in place when the
    // add-in is loaded and the pages open. A name listed for two pages, such as
    // IgnoreTransparentMeshes, is simply written twice.
    for (const stFirstRunValue& row : kFirstRun)
        if (row.key)
            theApp.GetSettings()->SetString(row.key, row.name, row.stored);
    WalkAndCompare();
}

} // namespace
