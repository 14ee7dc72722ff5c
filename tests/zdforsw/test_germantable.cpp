// The German table against what the add-in shows: with Deutsch chosen, a session walks the
// commands, menus, pages, dialogs and messages and every text a user reads must be a German entry
// of the table (or a name the table keeps as it is); and every text the code hands the translation
// by its literal must be an entry of the table, so that messages no walk reaches are held too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "appservices/clocalisation.h"
#include "appservices/clocalisationstringmapper.h"
#include "appservices/localise.h"
#include "appservices/tsimplesingleton.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/pages/cpagecontrol.h"
#include "platform/host/pages/cpagegroup.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/host/script/chostsession.h"
#include "platform/win32/textconvert.h"
#include "sketch/kernel/icadkernel.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scratchregistry.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/getmoduledirectory.h"

extern "C" HRESULT DllRegisterServer();

namespace
{

const std::filesystem::path kSourceRoot = std::filesystem::path(ZYLDOR_TEST_DATA) / ".." / "..";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::wstring Trimmed(const std::wstring& text)
{
    const std::size_t first = text.find_first_not_of(L" \r\n\t");
    return first == std::wstring::npos ? L"" : text.substr(first, text.find_last_not_of(L" \r\n\t") - first + 1);
}

std::wstring WithoutCarriageReturns(std::wstring text)
{
    std::erase(text, L'\r');
    return text;
}

// The table's pairs, read from its UTF-8 source as the add-in reads the built file.
struct stGermanTable
{
    std::set<std::wstring> ids;
    std::set<std::wstring> translations;
    std::vector<std::wregex> patterns; // translations with printf fields, a field matching anything

    stGermanTable()
    {
        std::istringstream lines(ReadFile(kSourceRoot / "zdforsw" / "languages" / "lang_de.txt"));
        std::string line;
        std::wstring id;
        while (std::getline(lines, line))
        {
            const std::size_t first = line.find('"'), last = line.rfind('"');
            if (first == std::string::npos || last <= first)
                continue;
            std::wstring text = Utf8ToWide(line.substr(first + 1, last - first - 1));
            UnescapeLanguageString(text);
            if (line.starts_with("id="))
                ids.insert(id = text);
            else if (line.starts_with("str="))
                Add(text);
        }
    }
    void Add(const std::wstring& text)
    {
        translations.insert(text);
        translations.insert(Trimmed(text));
        if (text.find(L'%') == std::wstring::npos)
            return;
        static const std::wregex field(L"%%|%[-+ #0]*[0-9]*(\\.[0-9]+)?[hlL]*[diouxXeEfgGcsS]");
        static const std::wregex special(L"[.^$|()\\[\\]{}*+?\\\\]");
        std::wstring pattern;
        std::wsregex_token_iterator piece(text.begin(), text.end(), field, {-1, 0}), end;
        for (bool literal = true; piece != end; ++piece, literal = !literal)
            pattern += literal                 ? std::regex_replace(piece->str(), special, L"\\$&")
                       : piece->str() == L"%%" ? L"%"
                                               : L".*";
        patterns.emplace_back(pattern);
    }
    // A German text of the table, or a name the table keeps in both languages, or no words at all;
    // the About command's caption carries the module's version after its text.
    bool Covers(const std::wstring& shown) const
    {
        // The host's own names of units, which it gives in its language, and the page's
        // placeholder that the point counts replace before its group shows.
        static const std::set<std::wstring> notTheAddIns = {L"millimeters", L"centimeters", L"meters",
                                                            L"inches",      L"feet",        L"XXXX - XXXX"};
        // What the add-in puts after a translated text: the module's version, a key's shortcut.
        static const std::wregex suffixed(L"(.+)( v[0-9]+\\.[0-9]+\\.[0-9]+|\t[A-Z]| \\([A-Z]\\))");
        std::wsmatch parts;
        if (std::regex_match(shown, parts, suffixed))
            return Covers(parts[1].str());
        // The About box's product texts, which stay as they are in every language, and the OpenGL
        // report, the renderer's diagnostics for support in its own terms.
        if (shown.starts_with(L"ZYLDOR for SOLIDWORKS\n") || shown.starts_with(L"Copyright (c) NELMAR") ||
            shown.find(L"\nGL vendor: ") != std::wstring::npos)
            return true;
        if (std::none_of(shown.begin(), shown.end(), [](wchar_t c) { return std::iswalpha(c); }))
            return true;
        if (translations.count(shown) || notTheAddIns.count(shown))
            return true;
        return std::any_of(patterns.begin(), patterns.end(),
                           [&](const std::wregex& pattern) { return std::regex_match(shown, pattern); });
    }
};

// Every prompt the session's answers meet, as the user saw it.
class cRecordingPrompts : public IAnswerScript
{
public:
    explicit cRecordingPrompts(IAnswerScript* next) : m_Next(next) {}
    std::optional<stAnswer> Answer(const stPrompt& prompt) override
    {
        m_Prompts.push_back(prompt);
        return m_Next->Answer(prompt);
    }
    const std::vector<stPrompt>& Prompts() const { return m_Prompts; }

private:
    IAnswerScript* m_Next;
    std::vector<stPrompt> m_Prompts;
};

class GermanTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Table.ids.empty());
        EnsureApplicationStarted();
        theApp.GetSettings()->SetString(L"Language", L"Current", L"de");
        theApp.InitInstance();
        ASSERT_EQ(DllRegisterServer(), S_OK);
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        tSimpleSingleton<cLocalisation>::GetInstance().SetStringMapper(nullptr);
        SetCADKernel(&theApp.m_CADKernel);
    }
    // Where the text was seen, then the text.
    void Shown(const std::string& where, const std::wstring& text)
    {
        if (!text.empty() && !m_Table.Covers(text))
            m_Missing.insert(where + ": \"" + WideToUtf8(text) + "\"");
    }
    // A dialog's text; the credits' list of libraries and licences is the shipped file's, in English
    // as the licences are, and the lines the dialog puts above it are each a translated text.
    void ShownDialogText(const std::string& where, const std::wstring& text)
    {
        const std::wstring credits = WithoutCarriageReturns(
            Utf8ToWide(ReadFile(std::filesystem::path(WideToUtf8(GetModuleDirectory())) / "credits.txt")));
        std::wstring shown = WithoutCarriageReturns(text);
        if (credits.empty() || !shown.ends_with(credits))
            return Shown(where, text);
        shown.resize(shown.size() - credits.size());
        std::wistringstream lines(shown);
        for (std::wstring line; std::getline(lines, line);)
            Shown(where, Trimmed(line));
    }
    void ShownPage(const std::string& command, const cPropertyManagerPage& page)
    {
        const std::string where = "page of " + command;
        Shown(where, page.Title());
        for (const CComPtr<cPageGroup>& group : page.Groups())
        {
            Shown(where, group->Caption());
            for (const CComPtr<cPageControl>& control : group->Controls())
            {
                // The host shows the caption of a label, button, check box, option or bitmap; a
                // box or slider shows only its tip.
                const short type = control->Type();
                if (type != swControlType_Numberbox && type != swControlType_Combobox &&
                    type != swControlType_Listbox && type != swControlType_Selectionbox &&
                    type != swControlType_Textbox && type != swControlType_Slider)
                    Shown(where, control->Caption());
                CComBSTR tip;
                control->get_Tip(&tip);
                Shown(where, TextOf(tip));
                for (const std::wstring& item : control->Items())
                    Shown(where, item);
            }
        }
        for (const stPagePopupItem& item : page.PopupItems())
            Shown(where + " menu", item.text);
    }
    void ShownCommands(cSldWorks& app)
    {
        for (stAddIn& addIn : app.AddIns().All())
        {
            if (!addIn.commands)
                continue;
            for (const CComPtr<cCommandGroup>& group : addIn.commands->Groups())
                Shown("command group", group->Title());
            for (const CComPtr<cCommandTab>& tab : addIn.commands->Tabs())
                Shown("command tab", tab->Name());
            for (const stCommandItem* item : addIn.commands->Commands())
                for (const std::wstring* text : {&item->name, &item->tooltip, &item->hint})
                    Shown("command " + WideToUtf8(item->name), *text);
        }
        for (const stToolbar& toolbar : app.Menus().Toolbars())
        {
            Shown("toolbar", toolbar.title);
            for (const stCommandItem& button : toolbar.buttons)
                for (const std::wstring* text : {&button.name, &button.tooltip, &button.hint})
                    Shown("toolbar button " + WideToUtf8(button.name), *text);
        }
        for (const stPopupItem& popup : app.Menus().Popups())
        {
            Shown("context menu", popup.item.name);
            Shown("context menu " + WideToUtf8(popup.item.name), popup.item.hint);
        }
    }

    cScratchRegistry m_Registry;
    cScratchFolder m_Folder;
    stGermanTable m_Table;
    std::set<std::string> m_Missing;
};

// The walk: every command by its callback, as a user would click its German caption, with the
// answers its dialogs and messages need; every page is read before it is closed.
TEST_F(GermanTableTest, EveryTextTheAddInShowsInGermanIsInTheTable)
{
    const std::string sample = ZYLDOR_SAMPLE_DIR "/part.stl";
    const std::vector<std::string> walk = {
        "load-addin ZDForSW.SwAddin",
        "new part",
        "answer-file \"" + sample + "\"",
        "answer ok 1020=0 1036=1 1035=0",
        "click OnImportMesh",
        "select part",
        "click OnMeshSelection",
        "view-size 320 240",
        "view front",
        "view zoom-to-fit",
        "page press 1002",
        "drag 100 100 200 200",
        "answer cancel",
        "page press 12",
        "page ok",
        "select part",
        "click OnFitSurface",
        "page cancel",
        "select part",
        "click OnPrimitives",
        "page cancel",
        "select part",
        "click OnAlignMesh",
        "page cancel",
        "select part",
        "click OnAligntoCAD",
        "page cancel",
        "select part",
        "click OnCompare",
        "page cancel",
        "select part",
        "click OnAutoSurface",
        "page cancel",
        "select part",
        "click OnNewFreeForm",
        "page cancel",
        "select \"Front Plane\"",
        "click On2DSketch",
        "page cancel",
        "select part",
        "click OnMeshTools",
        "click OnDecimate",
        "page cancel",
        "select part",
        "click OnMeshTools",
        "click OnSmoothMesh",
        "page cancel",
        "select part",
        "click OnMeshTools",
        "click OnScale",
        "page cancel",
        "select part",
        "click OnMeshTools",
        "click OnUnroll",
        "page cancel",
        "select part",
        "click OnAutoColorize",
        "select part",
        "answer ok",
        "click OnMeshInfo",
        "answer 202",
        "answer ok",
        "answer ok",
        "click OnAbout",
        "answer 212",
        "answer ok",
        "answer cancel",
        "click OnSettings",
        "answer ok",
        "click OnCheckforUpdate",
        "select part",
        "answer cancel",
        "click OnExportMesh",
        "click OnTutorials",
        "click OnHelpPDF",
        "answer no",
        "click OnDeleteAll",
        "click OnExampleFiles",
        "click OnExampleImpeller",
        "sketch \"Front Plane\"",
        "click OnBrushFit",
        "page cancel",
        "exit-sketch",
        "select part",
        "click On3DSketch",
        "page cancel",
        "answer ok 1020=1",
        "import \"" ZYLDOR_TEST_DATA "/e57/ColouredCubeFloat.e57\"",
    };
    std::ostringstream out;
    std::vector<stPrompt> prompts;
    {
        cHostSession session(out, m_Folder.Folder());
        IAnswerScript* sessionAnswers = GetAnswerScript();
        cRecordingPrompts recording(sessionAnswers);
        SetAnswerScript(&recording);
        std::string error, clicked;
        for (const std::string& line : walk)
        {
            if (line.starts_with("click "))
                clicked = line.substr(6);
            if (line == "page ok" || line == "page cancel")
            {
                const cPropertyManagerPage* page = session.Application().Pages().Shown();
                EXPECT_NE(page, nullptr) << clicked << " shows no page";
                if (page)
                    ShownPage(clicked, *page);
            }
            error.clear();
            EXPECT_TRUE(session.RunAction(line, error)) << line << ": " << error;
        }
        ShownCommands(session.Application());
        prompts = recording.Prompts();
        SetAnswerScript(sessionAnswers);
    }
    for (const stPrompt& prompt : prompts)
    {
        if (prompt.kind != ePromptKind::MessageBox && prompt.kind != ePromptKind::Dialog)
            continue;
        const std::string where =
            (prompt.kind == ePromptKind::Dialog ? "dialog " : "message ") + WideToUtf8(prompt.title);
        Shown(where, prompt.title);
        Shown(where, prompt.text);
        for (const std::wstring& text : prompt.texts)
            ShownDialogText(where, text);
    }
    EXPECT_GE(prompts.size(), 5u) << out.str();
    std::string missing;
    for (const std::string& text : m_Missing)
        missing += "\n  " + text;
    EXPECT_TRUE(m_Missing.empty()) << m_Missing.size() << " texts shown in German lack their entry:" << missing;
}

// A C++ string literal's text: the escapes the code uses, UTF-8 to wide.
std::wstring LiteralText(const std::string& literal)
{
    std::string text;
    for (std::size_t i = 0; i < literal.size(); ++i)
    {
        if (literal[i] != '\\' || i + 1 == literal.size())
        {
            text += literal[i];
            continue;
        }
        const char c = literal[++i];
        if (c == 'u' && i + 4 < literal.size())
        {
            text +=
                WideToUtf8(std::wstring(1, static_cast<wchar_t>(std::stoul(literal.substr(i + 1, 4), nullptr, 16))));
            i += 4;
        }
        else
            text += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    return Utf8ToWide(text);
}

// Every literal the add-in's code hands Localise, its adjacent pieces joined, is an entry of the
// table: the messages of failures no walk reaches (storage, refused edits) are held here.
TEST_F(GermanTableTest, EveryLiteralTheCodeTranslatesIsInTheTable)
{
    const std::regex call(R"re(Localise\(\s*((L"(?:[^"\\]|\\.)*"\s*)+)\))re");
    const std::regex piece(R"re(L"((?:[^"\\]|\\.)*)")re");
    std::set<std::string> missing;
    std::size_t literals = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceRoot / "zdforsw"))
    {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        const std::string source = ReadFile(entry.path());
        for (std::sregex_iterator found(source.begin(), source.end(), call), end; found != end; ++found)
        {
            const std::string pieces = (*found)[1].str();
            std::string literal;
            for (std::sregex_iterator p(pieces.begin(), pieces.end(), piece); p != end; ++p)
                literal += (*p)[1].str();
            ++literals;
            if (!m_Table.ids.count(LiteralText(literal)))
                missing.insert(entry.path().filename().string() + ": \"" + literal + "\"");
        }
    }
    EXPECT_GT(literals, 100u);
    std::string list;
    for (const std::string& text : missing)
        list += "\n  " + text;
    EXPECT_TRUE(missing.empty()) << missing.size() << " translated texts lack their entry:" << list;
}

} // namespace
