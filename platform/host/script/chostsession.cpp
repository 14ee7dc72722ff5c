#include "platform/host/script/chostsession.h"

#include "platform/host/features/cfeature.h"
#include "platform/host/features/cmacrofeaturedata.h"
#include "platform/host/selection/cselectionmgr.h"

#include "platform/host/application/cuserprogressbar.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/geometry/sketches/csketch.h"
#include "platform/host/script/clickablecommands.h"
#include "platform/host/script/heldkeys.h"
#include "platform/host/script/scriptnames.h"
#include "platform/host/script/scriptvalues.h"
#include "platform/host/views/cviewimage.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/registry.h"
#include "platform/win32/shell.h"
#include "platform/win32/textconvert.h"

#include <algorithm>
#include <cwctype>
#include <dlfcn.h>
#include <sstream>
#include <tuple>

namespace
{

const char* TypeName(long type)
{
    return type == swDocASSEMBLY ? "assembly" : type == swDocDRAWING ? "drawing" : "part";
}

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

} // namespace

cHostSession::cHostSession(std::ostream& out, std::filesystem::path folder, std::ostream* progress)
    : m_Out(out), m_Folder(std::move(folder)), m_Application(new cSldWorks), m_ReportingAnswers(m_Answers, out),
      m_nShellOpens(ShellExecuteRequests().size()), m_PreviousAnswers(GetAnswerScript()),
      m_ProgressPrinter(progress ? std::make_unique<cProgressPrinter>(*progress) : nullptr),
      m_PreviousWatch(GetProgressWatch())
{
    SetAnswerScript(&m_ReportingAnswers);
    if (m_ProgressPrinter)
        SetProgressWatch(m_ProgressPrinter.get());
    InstallPartGeometry(*m_Application);
}

cHostSession::~cHostSession()
{
    try
    {
        m_Application->Shutdown();
    }
    catch (const cUnscriptedPrompt&)
    {
        // An add-in that asks something while the host closes gets no answer.
    }
    SetAnswerScript(m_PreviousAnswers);
    if (m_ProgressPrinter)
        SetProgressWatch(m_PreviousWatch);
}

std::vector<std::string> cHostSession::Words(const std::string& line, std::string& error)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : line)
    {
        if (c == '"')
        {
            quoted = !quoted;
            inWord = true;
        }
        else if (!quoted && (c == ' ' || c == '\t' || c == '\r'))
        {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        error = "a quote is not closed";
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::wstring cHostSession::PathOf(const std::string& word) const
{
    std::filesystem::path path = Utf8ToWide(word);
    if (path.is_relative())
        path = m_Folder / path;
    return path.lexically_normal().wstring();
}

cModelDoc* cHostSession::Active(std::string& error) const
{
    cModelDoc* document = m_Application->ActiveDocument();
    if (!document)
        error = "no document is open";
    return document;
}

void cHostSession::PrintDocument(const cModelDoc& document)
{
    m_Out << "document: " << Narrow(document.Title()) << "\n";
    m_Out << "type: " << TypeName(document.Type()) << "\n";
    if (!document.Path().empty())
        m_Out << "path: " << Narrow(document.Path()) << "\n";
}

void cHostSession::PrintCommands(cSldWorks& app, stAddIn& addIn)
{
    if (addIn.commands)
    {
        for (const std::wstring& step : addIn.commands->History())
            m_Out << "history: " << Narrow(step) << "\n";
        addIn.commands->ClearHistory();
        for (const CComPtr<cCommandGroup>& group : addIn.commands->Groups())
            m_Out << "group: " << group->UserId() << " " << Narrow(group->Title())
                  << " items: " << group->Items().size() << (group->Activated() ? " active" : "") << "\n";
        for (const CComPtr<cFlyoutGroup>& flyout : addIn.commands->Flyouts())
            m_Out << "flyout: " << flyout->UserId() << " " << Narrow(flyout->Button().name) << "\n";
        for (const CComPtr<cCommandTab>& tab : addIn.commands->Tabs())
        {
            m_Out << "tab: " << tab->DocumentType() << " " << Narrow(tab->Name()) << " boxes:";
            for (const CComPtr<cCommandTabBox>& box : tab->Boxes())
                m_Out << " " << box->Entries().size();
            m_Out << "\n";
        }
    }
    for (const stToolbar& toolbar : app.Menus().Toolbars())
        if (toolbar.cookie == addIn.cookie)
            m_Out << "toolbar: " << Narrow(toolbar.title) << " buttons: " << toolbar.buttons.size() << "\n";
    std::size_t icons = 0, items = 0;
    for (const stPopupItem& popup : app.Menus().Popups())
        if (popup.cookie == addIn.cookie)
            ++(popup.icon ? icons : items);
    m_Out << "context-menu: icons: " << icons << " items: " << items << "\n";
    for (const std::wstring& name : ClickableNames(app, addIn.cookie))
        m_Out << "command: " << Narrow(name) << "\n";
}

bool cHostSession::Click(const std::string& name, std::string& error)
{
    const std::wstring typed = Utf8ToWide(name);
    if (m_Application->Click(typed, error))
    {
        m_Out << "clicked: " << name << "\n";
        return true;
    }
    const std::wstring full = CommandByLeadingWords(*m_Application, typed);
    if (full.empty() || !error.starts_with("no command named"))
        return false;
    error.clear();
    if (!m_Application->Click(full, error))
        return false;
    m_Out << "clicked: " << Narrow(full) << "\n";
    return true;
}

void cHostSession::PrintSelection(cModelDoc& document)
{
    const std::vector<stSelectedItem>& items = document.Selection().Items();
    m_Out << "selection count: " << items.size() << "\n";
    for (const stSelectedItem& item : items)
    {
        CComQIPtr<IFeature> feature(item.object.p);
        m_Out << "selected: " << (feature ? Narrow(static_cast<cFeature*>(feature.p)->Name()) : "(not a feature)")
              << "\n";
    }
}

void cHostSession::PrintUndone(const std::string& action, const std::vector<std::wstring>& done)
{
    m_Out << action << ":";
    for (std::size_t i = 0; i < done.size(); ++i)
        m_Out << (i ? ", " : " ") << Narrow(done[i]);
    m_Out << "\n";
}

namespace
{
// A sketch's counts, then each segment with the points it runs through, in model coordinates.
void PrintSketchContents(std::ostream& out, const cSketch& sketch)
{
    static const char* const kinds[] = {"line", "centreline", "arc", "circle", "ellipse", "spline"};
    out << "sketch: " << Narrow(sketch.Name()) << " points: " << sketch.Points().size()
        << " segments: " << sketch.Segments().size() << " relations: " << sketch.RelationCount() << "\n";
    const gp_Trsf toModel = sketch.ToModel();
    for (const CComPtr<cSketchSegment>& segment : sketch.Segments())
    {
        out << "segment: " << Narrow(segment->Name()) << " " << kinds[static_cast<int>(segment->Kind())] << " through:";
        const char* separator = " ";
        for (const CComPtr<cSketchPoint>& point : segment->Points())
        {
            const gp_Pnt p = point->Position().Transformed(toModel);
            out << separator << p.X() << " " << p.Y() << " " << p.Z();
            separator = ", ";
        }
        out << "\n";
    }
}
} // namespace

void cHostSession::PrintTree(const cModelDoc& document)
{
    cModelDoc& doc = const_cast<cModelDoc&>(document);
    m_Out << "document: " << Narrow(document.Title()) << "\n";
    m_Out << "features: " << doc.Features().Count() << "\n";
    for (const CComPtr<cFeature>& feature : doc.Features().All())
    {
        m_Out << "feature: " << Narrow(feature->Name()) << " (" << Narrow(feature->TypeName()) << ")";
        if (feature->Suppressed())
            m_Out << " suppressed";
        if (feature->Hidden())
            m_Out << " hidden";
        // An add-in's feature shows that what it stands for is hidden by its icons alone.
        if (const cMacroFeatureData* macro = feature->Macro();
            macro && !macro->Definition().iconFiles.empty() &&
            macro->Definition().iconFiles.front().find(L"_hidden") != std::wstring::npos)
            m_Out << " hidden-icon";
        if (!feature->RebuildError().empty())
            m_Out << " error: " << Narrow(feature->RebuildError());
        m_Out << "\n";
        if (const cSketch* sketch = cSketch::FromInterface(feature->Specific()))
            PrintSketchContents(m_Out, *sketch);
    }
    for (const CComPtr<cComponent>& component : doc.RootComponent().Children())
    {
        const auto& t = component->Placement().data;
        m_Out << "component: " << Narrow(component->Name()) << " at " << t[9] << " " << t[10] << " " << t[11];
        if (component->Hidden())
            m_Out << " hidden";
        if (component->Suppressed())
            m_Out << " suppressed";
        m_Out << "\n";
    }
}

bool cHostSession::Run(std::istream& script, std::string& error)
{
    std::string line;
    for (unsigned number = 1; std::getline(script, line); ++number)
    {
        m_nLine = number;
        std::string reason;
        if (!RunAction(line, reason))
        {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    // An answer no prompt took means the dialog it was meant for never opened.
    const std::size_t unused = std::min(m_Answers.Remaining(), m_QueuedAnswers.size());
    if (unused == 0)
        return true;
    error = "answers never used:";
    for (std::size_t i = m_QueuedAnswers.size() - unused; i < m_QueuedAnswers.size(); ++i)
        error += (i + unused == m_QueuedAnswers.size() ? " " : ", ") + m_QueuedAnswers[i];
    return false;
}

void cHostSession::QueueAnswer(stAnswer answer, const std::vector<std::string>& words)
{
    std::string text = "line " + std::to_string(m_nLine) + " \"";
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i ? " " : "") + words[i];
    m_QueuedAnswers.push_back(text + "\"");
    m_Answers.Push(std::move(answer));
}

bool cHostSession::RunAction(const std::string& line, std::string& error)
{
    // A line whose first word starts with '#' is a comment.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#')
        return true;
    const std::vector<std::string> words = Words(line, error);
    if (!error.empty())
        return false;
    if (words.empty())
        return true;
    bool ok = false;
    m_Application->BeginUserAction();
    try
    {
        ok = Dispatch(words, error);
    }
    catch (const cUnscriptedPrompt& prompt)
    {
        ok = Fail(error,
                  "no answer for \"" + Narrow(prompt.Prompt().title) + ": " + Narrow(prompt.Prompt().text) + "\"");
    }
    PrintShellOpens(m_Out, m_nShellOpens);
    return ok;
}

bool cHostSession::Dispatch(const std::vector<std::string>& w, std::string& error)
{
    const std::string& action = w[0];
    const std::size_t n = w.size();
    cSldWorks& app = *m_Application;

    if (action == "register" && n == 2)
    {
        const std::string path = std::filesystem::path(PathOf(w[1])).string();
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
        {
            const char* reason = ::dlerror();
            return Fail(error, "cannot load " + path + (reason ? std::string(": ") + reason : std::string()));
        }
        auto registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(module, "DllRegisterServer"));
        const HRESULT hr = registerServer ? registerServer() : E_NOTIMPL;
        ::dlclose(module);
        if (FAILED(hr))
            return Fail(error, path + " did not register");
        m_Out << "registered: " << path << "\n";
        return true;
    }
    if (action == "load-addin" && n == 2)
    {
        std::vector<CLSID> classes;
        if (w[1] == "all")
            classes = cAddIns::Registered();
        else
        {
            CLSID clsid{};
            if (FAILED(CLSIDFromString(Utf8ToWide(w[1]).c_str(), &clsid)) &&
                FAILED(cComModules::ClsidFromProgId(Utf8ToWide(w[1]), &clsid)))
                return Fail(
                    error,
                    "not a class identifier or ProgID: " + w[1] +
                        (cAddIns::Registered().empty() ? " (no add-in is registered: `register MODULE` first)" : ""));
            classes.push_back(clsid);
        }
        if (classes.empty())
            return Fail(error, "no add-in is registered: `register MODULE` first");
        for (const CLSID& clsid : classes)
        {
            const long cookie = app.LoadAddIn(clsid, error);
            if (!cookie)
                return false;
            wchar_t text[40] = {};
            StringFromGUID2(clsid, text, 40);
            m_Out << "addin: " << Narrow(text) << "\ncookie: " << cookie << "\n";
        }
        return true;
    }
    if (action == "new" && (n == 2 || n == 3))
    {
        const long preference = w[1] == "part"       ? swDefaultTemplatePart
                                : w[1] == "assembly" ? swDefaultTemplateAssembly
                                : w[1] == "drawing"  ? swDefaultTemplateDrawing
                                                     : -1;
        if (preference < 0)
            return Fail(error, "new makes a part, an assembly or a drawing");
        const std::wstring chosen = n == 3 ? PathOf(w[2]) : app.Preferences().String(preference);
        cModelDoc* document = app.NewDocument(chosen, error);
        if (!document)
            return false;
        PrintDocument(*document);
        return true;
    }
    if (action == "open" && n == 2)
    {
        cModelDoc* document = app.Open(PathOf(w[1]), error);
        if (!document)
            return false;
        PrintDocument(*document);
        m_Out << "features: " << document->Features().Count() << "\n";
        return true;
    }
    if (action == "save" && n <= 2)
    {
        cModelDoc* document = Active(error);
        if (!document)
            return false;
        const std::wstring path = n == 2 ? PathOf(w[1]) : document->Path();
        if (path.empty())
            return Fail(error, "the document has never been saved: give a path");
        if (!document->SaveTo(path, n == 2, error))
            return false;
        m_Out << "saved: " << Narrow(document->Path()) << "\n";
        return true;
    }
    if (action == "close" && n <= 2)
    {
        cModelDoc* document = n == 2 ? app.FindDocument(Utf8ToWide(w[1])) : Active(error);
        if (!document)
            return Fail(error, n == 2 ? "no document " + w[1] : error);
        const std::string title = Narrow(document->Title());
        app.Close(*document);
        m_Out << "closed: " << title << "\n";
        return true;
    }
    if (action == "activate" && n == 2)
    {
        cModelDoc* document = app.FindDocument(Utf8ToWide(w[1]));
        if (!document)
            return Fail(error, "no document " + w[1]);
        app.Activate(*document);
        m_Out << "active: " << Narrow(document->Title()) << "\n";
        return true;
    }
    if (action == "import" && n == 2)
    {
        if (!app.OpenThroughAddIn(PathOf(w[1]), error))
            return false;
        m_Out << "imported: " << Narrow(PathOf(w[1])) << "\n";
        return true;
    }
    if (action == "click" && n >= 2)
    {
        std::string name = w[1];
        for (std::size_t i = 2; i < n; ++i)
            name += " " + w[i];
        return Click(name, error);
    }
    if ((action == "select" || action == "select-append") && (n == 2 || n == 3))
    {
        cModelDoc* document = Active(error);
        if (!document)
            return false;
        if (!document->SelectByName(Utf8ToWide(w[1]), n == 3 ? Utf8ToWide(w[2]) : L"", action == "select-append", 0))
            return Fail(error, "nothing named " + w[1] + " to select");
        m_Out << "selected: " << w[1] << "\nselection count: " << document->Selection().Items().size() << "\n";
        return true;
    }
    if (action == "clear-selection" && n == 1)
    {
        cModelDoc* document = Active(error);
        if (!document)
            return false;
        document->ClearSelection();
        m_Out << "selection count: 0\n";
        return true;
    }
    if (action == "selection" && n == 1)
    {
        cModelDoc* document = Active(error);
        if (!document)
            return false;
        PrintSelection(*document);
        return true;
    }
    if ((action == "rename" && n == 3) || ((action == "delete" || action == "suppress" || action == "unsuppress" ||
                                            action == "edit" || action == "hide" || action == "show") &&
                                           n == 2))
    {
        cModelDoc* document = Active(error);
        if (!document)
            return false;
        cFeature* feature = document->Features().Find(Utf8ToWide(w[1]));
        if (!feature)
            return Fail(error, "no feature " + w[1]);
        CComPtr<cFeature> keep(feature);
        if (action == "rename")
        {
            const std::wstring refusal = document->RenameFeature(*feature, Utf8ToWide(w[2]));
            if (!refusal.empty())
                return Fail(error, "cannot rename " + w[1] + ": " + Narrow(refusal));
            m_Out << "renamed: " << w[1] << " -> " << w[2] << "\n";
        }
        else if (action == "delete")
        {
            document->DeleteFeature(*feature);
            m_Out << "deleted: " << w[1] << "\n";
        }
        else if (action == "hide" || action == "show")
        {
            feature->put_Visible(action == "hide" ? swVisibilityStateHide : swVisibilityStateShown);
            m_Out << (action == "hide" ? "hidden: " : "visible: ") << w[1] << "\n";
        }
        else if (action == "edit")
        {
            if (!document->EditFeature(*feature))
                return Fail(error, "the feature " + w[1] + " cannot be edited");
            m_Out << "edited: " << w[1] << "\n";
        }
        else
        {
            VARIANT_BOOL done = VARIANT_FALSE;
            feature->SetSuppression2(action == "suppress" ? swSuppressFeature : swUnSuppressFeature, 0, VARIANT{},
                                     &done);
            m_Out << action << "ed: " << w[1] << "\n";
        }
        return true;
    }
    if (action == "insert-component" && (n == 2 || n == 5))
    {
        cModelDoc* document = Active(error);
        if (!document)
            return false;
        double x = 0, y = 0, z = 0;
        if (n == 5 && (!Number(w[2], x) || !Number(w[3], y) || !Number(w[4], z)))
            return Fail(error, "insert-component takes a path and three numbers");
        CComPtr<IDispatch> component;
        const std::wstring path = PathOf(w[1]);
        CComBSTR file(path.c_str());
        document->AddComponent4(file, nullptr, x, y, z, &component);
        CComQIPtr<IComponent2> placed(component);
        if (!placed)
            return Fail(error, "cannot place " + Narrow(path) + " in " + Narrow(document->Title()));
        CComBSTR name;
        placed->get_Name2(&name);
        m_Out << "component: " << Narrow(TextOf(name)) << "\n";
        return true;
    }
    bool handled = false;
    if (const bool ok = SystemAction(w, error, handled); handled)
        return ok;
    if (action == "answer" && n >= 2)
    {
        stAnswer answer;
        const std::string& button = w[1];
        long number = 0;
        std::size_t first = 2;
        if (button == "double-click")
        {
            if (n < 3 || !Integer(w[2], number) || number <= 0)
                return Fail(error, "answer double-click takes the list box's id");
            answer.doubleClicked = static_cast<int>(number);
            first = 3;
        }
        else
            answer.button = button == "ok"            ? IDOK
                            : button == "cancel"      ? IDCANCEL
                            : button == "yes"         ? IDYES
                            : button == "no"          ? IDNO
                            : Integer(button, number) ? static_cast<int>(number)
                                                      : -1;
        if (answer.button < 0)
            return Fail(error, "answer ok, cancel, yes, no, a button id or double-click LIST");
        for (std::size_t i = first; i < n; ++i)
            if (!AddAnswerControl(w[i], answer, error))
                return false;
        QueueAnswer(std::move(answer), w);
        m_Out << "answer: " << button << "\n";
        return true;
    }
    if (action == "answer-file" && n == 2)
    {
        stAnswer answer;
        answer.button = IDOK;
        answer.path = PathOf(w[1]);
        QueueAnswer(std::move(answer), w);
        m_Out << "answer: " << Narrow(PathOf(w[1])) << "\n";
        return true;
    }
    if (action == "registry-set" && n == 4)
    {
        // A value under HKEY_CURRENT_USER as text, as the user would set it in the registry editor.
        const std::wstring key = Utf8ToWide(w[1]), name = Utf8ToWide(w[2]), value = Utf8ToWide(w[3]);
        HKEY opened = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &opened, nullptr) != ERROR_SUCCESS)
            return Fail(error, "cannot open the registry key " + w[1]);
        const LSTATUS set =
            RegSetValueExW(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(opened);
        if (set != ERROR_SUCCESS)
            return Fail(error, "cannot set " + w[2] + " under " + w[1]);
        m_Out << "registry: " << w[1] << " " << w[2] << " = " << w[3] << "\n";
        return true;
    }
    if (action == "rebuild" && n == 1)
    {
        cModelDoc* document = Active(error);
        if (!document)
            return false;
        const bool ok = document->Rebuild();
        m_Out << "rebuild: " << (ok ? "ok" : "errors") << "\n";
        if (!ok)
        {
            for (const CComPtr<cFeature>& feature : document->Features().All())
                if (!feature->RebuildError().empty())
                    error = Narrow(feature->Name()) + ": " + Narrow(feature->RebuildError());
            return false;
        }
        return true;
    }
    if (action == "view" && n == 2)
    {
        cModelDoc* document = Active(error);
        if (!document)
            return false;
        const std::string name = w[1] == "zoom-to-fit" ? w[1] : (w[1][0] == '*' ? w[1] : "*" + w[1]);
        if (name == "zoom-to-fit")
            document->ViewZoomtofit2();
        else
        {
            std::wstring wide = Utf8ToWide(name);
            if (wide.size() > 1)
                wide[1] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wide[1])));
            if (!document->View().ShowNamedView(wide))
                return Fail(error, "no view named " + w[1]);
        }
        m_Out << "view: " << Narrow(document->View().Orientation()) << "\n";
        return true;
    }
    if (action == "mouse" && n == 4)
    {
        cModelDoc* document = Active(error);
        if (!document)
            return false;
        long x = 0, y = 0;
        if (!Integer(w[2], x) || !Integer(w[3], y))
            return Fail(error, "mouse takes an action and two pixel numbers");
        stHeldKeys keys;
        const std::string name = SplitHeldKeys(w[1], keys);
        const std::pair<const char*, eMouseAction> actions[] = {
            {"move", eMouseAction::Move},          {"drag-move", eMouseAction::DragMove},
            {"click", eMouseAction::LeftClick},    {"double", eMouseAction::LeftDoubleClick},
            {"right", eMouseAction::RightClick},   {"down", eMouseAction::LeftDown},
            {"up", eMouseAction::LeftUp},          {"middle-down", eMouseAction::MiddleDown},
            {"middle-up", eMouseAction::MiddleUp},
        };
        for (const auto& [known, kind] : actions)
            if (name == known)
            {
                const cKeyHold hold(keys);
                document->View().Mouse(kind, static_cast<int>(x), static_cast<int>(y), keys.Flags());
                m_Out << "mouse: " << w[1] << " " << x << " " << y << "\n";
                return true;
            }
        return Fail(error, "no mouse action " + w[1]);
    }
    if (action == "host-command" && n == 2)
    {
        long command = 0;
        if (!HostCommandNumber(w[1], command, error))
            return false;
        std::vector<std::wstring> done;
        m_Out << "claimed: " << (app.HostCommand(command, &done) ? "yes" : "no") << "\n";
        if (!done.empty())
            PrintUndone(command == cSldWorks::kEditRedoCommand ? "redo" : "undo", done);
        return true;
    }
    // The Edit menu's Undo and Redo: offered to the add-ins, else the host's own last step.
    if ((action == "undo" || action == "redo") && n == 1)
    {
        std::vector<std::wstring> done;
        if (app.HostCommand(action == "undo" ? cSldWorks::kEditUndoCommand : cSldWorks::kEditRedoCommand, &done))
            m_Out << action << ": claimed by an add-in\n";
        else if (done.empty())
            m_Out << action << ": nothing\n";
        else
            PrintUndone(action, done);
        return true;
    }
    if (action == "tree" && n == 1)
    {
        cModelDoc* document = Active(error);
        if (!document)
            return false;
        PrintTree(*document);
        return true;
    }
    if (action == "storage" && n == 2)
    {
        cModelDoc* document = Active(error);
        if (!document)
            return false;
        const auto& stored = document->Storage().Stored();
        const auto at = stored.find(Utf8ToWide(w[1]));
        if (at == stored.end())
            return Fail(error, "the document has no storage stream " + w[1]);
        m_Out << "stream: " << w[1] << "\nbytes: " << at->second.size() << "\n";
        return true;
    }
    if (action == "event-sinks" && n == 1)
    {
        cModelDoc* document = Active(error);
        if (!document)
            return false;
        m_Out << "event-sinks: " << document->Events().SinkCount(document->EventInterface()) << "\n";
        return true;
    }
    if (action == "documents" && n == 1)
    {
        for (const CComPtr<cModelDoc>& document : app.Documents())
            m_Out << "document: " << Narrow(document->Title()) << "\n";
        if (app.ActiveDocument())
            m_Out << "active: " << Narrow(app.ActiveDocument()->Title()) << "\n";
        return true;
    }
    if (action == "addins" && n == 1)
    {
        for (stAddIn& addIn : app.AddIns().All())
        {
            m_Out << "addin: " << addIn.cookie << "\n";
            if (addIn.commands)
                for (const CComPtr<cCommandGroup>& group : addIn.commands->Groups())
                    m_Out << "group: " << group->UserId() << " " << Narrow(group->Title()) << "\n";
            for (const stFileOpenItem& item : app.Menus().FileOpenItems())
                if (item.cookie == addIn.cookie)
                    m_Out << "file-open: " << Narrow(item.method) << " " << Narrow(item.extension) << "\n";
        }
        return true;
    }
    if (action == "shutdown" && n == 1)
    {
        // The host closing down: its documents close, its add-ins disconnect and go, and a module
        // whose objects are all released unloads; what stays loaded still has live objects.
        app.Shutdown();
        m_Out << "modules loaded: " << app.Modules().Unload() << "\n";
        return true;
    }
    if (action == "reconnect-addins" && n == 1)
    {
        // The user switching each add-in off and on again: disconnected, its command ids kept and
        // its menus dropped as at unloading, then connected with the same cookie.
        for (stAddIn& addIn : app.AddIns().All())
        {
            VARIANT_BOOL done = VARIANT_FALSE;
            addIn.object->DisconnectFromSW(&done);
            if (addIn.commands)
                addIn.commands->StoreGroupData();
            app.Menus().RemoveAll(addIn.cookie);
            addIn.object->ConnectToSW(app.AsDispatch(), addIn.cookie, &done);
            m_Out << "reconnected: " << addIn.cookie << "\n";
        }
        return true;
    }
    if (action == "commands" && n == 1)
    {
        for (stAddIn& addIn : app.AddIns().All())
            PrintCommands(app, addIn);
        return true;
    }
    if (action == "write-image" && n == 2)
    {
        cModelDoc* document = Active(error);
        if (!document || !WriteViewImage(document->View(), PathOf(w[1]), error))
            return false;
        m_Out << "image: " << Narrow(PathOf(w[1])) << "\nsize: " << document->View().Width() << "x"
              << document->View().Height() << "\n";
        return true;
    }
    if (action == "view-pixel" && n == 3)
    {
        cModelDoc* document = Active(error);
        long x = 0, y = 0;
        std::uint8_t rgb[3] = {0, 0, 0};
        if (!document)
            return false;
        if (!Integer(w[1], x) || !Integer(w[2], y))
            return Fail(error, "view-pixel takes the pixel's x and y");
        if (!ReadViewPixel(document->View(), int(x), int(y), rgb, error))
            return false;
        m_Out << "pixel: " << x << " " << y << " " << int(rgb[0]) << " " << int(rgb[1]) << " " << int(rgb[2]) << "\n";
        return true;
    }
    if (action == "view-count" && n == 4)
    {
        cModelDoc* document = Active(error);
        long channels[3] = {0, 0, 0};
        if (!document)
            return false;
        for (int i = 0; i < 3; ++i)
            if (!Integer(w[std::size_t(i) + 1], channels[i]) || channels[i] < 0 || channels[i] > 255)
                return Fail(error, "view-count takes a colour's red, green and blue from 0 to 255");
        // Lines and points come out of the rasteriser a few levels off their colour.
        constexpr int kTolerance = 12;
        const std::uint8_t rgb[3] = {std::uint8_t(channels[0]), std::uint8_t(channels[1]), std::uint8_t(channels[2])};
        long count = 0;
        if (!CountViewPixels(document->View(), rgb, kTolerance, count, error))
            return false;
        m_Out << "pixels: " << channels[0] << " " << channels[1] << " " << channels[2] << " " << count << "\n";
        return true;
    }
    if (action == "view-point" && n == 3)
    {
        cModelDoc* document = Active(error);
        long x = 0, y = 0;
        if (!document)
            return false;
        if (!Integer(w[1], x) || !Integer(w[2], y))
            return Fail(error, "view-point takes the pixel's x and y");
        const std::array<double, 3> p = document->View().ModelPointAt(int(x), int(y));
        m_Out << "point: " << p[0] << " " << p[1] << " " << p[2] << "\n";
        return true;
    }
    if (action == "view-size" && n == 3)
    {
        cModelDoc* document = Active(error);
        long width = 0, height = 0;
        if (!document)
            return false;
        if (!Integer(w[1], width) || !Integer(w[2], height) || width < 1 || height < 1 || width > 16384 ||
            height > 16384)
            return Fail(error, "view-size takes a width and a height of 1 to 16384 pixels");
        document->View().SetSize(static_cast<int>(width), static_cast<int>(height));
        m_Out << "size: " << width << "x" << height << "\n";
        return true;
    }
    if (action == "graphics-extent" && n == 1)
        return PrintGraphicsExtent(error);
    if (action == "page")
        return DispatchPage(w, error);
    if (DispatchViewInput(w, error) || !error.empty())
        return error.empty();
    const bool ok = GeometryAction(w, error, handled);
    return handled ? ok : Fail(error, "unknown action or wrong arguments: " + action);
}
