// The session's actions on add-ins and the host's commands: registering and loading add-ins, what
// they made of menus and command groups, clicks, the host's own commands and its Undo and Redo.
#include "platform/host/script/chostsession.h"
#include "platform/host/script/clickablecommands.h"
#include "platform/host/script/scriptnames.h"
#include "platform/host/script/scriptvalues.h"
#include "platform/win32/textconvert.h"

#include <dlfcn.h>

namespace
{

// The host's names are wide strings and m_Out is written in bytes, so they pass through here as
// UTF-8 on their way out.
std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

} // namespace

// Prints what one add-in has made, from two sources: its own command manager, and the
// application's menu lists, which hold the entries of all add-ins and are filtered by this one's
// cookie.
void cHostSession::PrintCommands(cSldWorks& app, stAddIn& addIn)
{
    // An add-in without a command manager has no history, groups, flyouts or tabs, but its
    // toolbars, context-menu counts and commands are still printed below.
    if (addIn.commands)
    {
        for (const std::wstring& step : addIn.commands->History())
            m_Out << "history: " << Narrow(step) << "\n";
        // Printing uses the history up: the next call shows only the steps taken since this one.
        // Clearing must follow the loop, which reads the same list.
        addIn.commands->ClearHistory();
        for (const CComPtr<cCommandGroup>& group : addIn.commands->Groups())
            m_Out << "group: " << group->UserId() << " " << Narrow(group->Title())
                  << " items: " << group->Items().size() << (group->Activated() ? " active" : "") << "\n";
        for (const CComPtr<cFlyoutGroup>& flyout : addIn.commands->Flyouts())
            m_Out << "flyout: " << flyout->UserId() << " " << Narrow(flyout->Button().name) << "\n";
        for (const CComPtr<cCommandTab>& tab : addIn.commands->Tabs())
        {
            // The number of boxes isn't printed as such: each box adds its own entry count, so a
            // tab whose two boxes hold 3 and 5 entries ends in "boxes: 3 5".
            m_Out << "tab: " << tab->DocumentType() << " " << Narrow(tab->Name()) << " boxes:";
            for (const CComPtr<cCommandTabBox>& box : tab->Boxes())
                m_Out << " " << box->Entries().size();
            m_Out << "\n";
        }
    }
    for (const stToolbar& toolbar : app.Menus().Toolbars())
        if (toolbar.cookie == addIn.cookie)
            m_Out << "toolbar: " << Narrow(toolbar.title) << " buttons: " << toolbar.buttons.size() << "\n";
    // Both counters start at zero and their line is printed even when nothing matches, so a script
    // can rely on finding it.
    std::size_t icons = 0, items = 0;
    for (const stPopupItem& popup : app.Menus().Popups())
        if (popup.cookie == addIn.cookie)
            ++(popup.icon ? icons : items);
    m_Out << "context-menu: icons: " << icons << " items: " << items << "\n";
    for (const std::wstring& name : ClickableNames(app, addIn.cookie))
        m_Out << "command: " << Narrow(name) << "\n";
}

// Gives the steps on one line, as in "undo: A, B". Both callers come here only with at least one
// step.
void cHostSession::PrintUndone(const std::string& action, const std::vector<std::wstring>& done)
{
    m_Out << action << ":";
    for (std::size_t i = 0; i < done.size(); ++i)
        m_Out << (i ? ", " : " ") << Narrow(done[i]);
    m_Out << "\n";
}

// Loads the module just long enough to call its DllRegisterServer, then closes it again whether or
// not that worked.
bool cHostSession::Register(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    const std::string path = std::filesystem::path(PathOf(w[1])).string();
    // RTLD_NOW resolves the module's symbols here, so a missing one fails the load rather than the
    // registration halfway through. RTLD_LOCAL keeps its symbols from being used by libraries
    // loaded later.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
    {
        // Read before any other dl call, which could replace the message. It may be null, and then
        // the path alone is reported.
        const char* reason = ::dlerror();
        return Fail(error, "cannot load " + path + (reason ? std::string(": ") + reason : std::string()));
    }
    auto registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(module, "DllRegisterServer"));
    // A module that doesn't export the function counts as a failed registration. The result is
    // kept in hr so that the module is closed before either outcome is reported.
    const HRESULT hr = registerServer ? registerServer() : E_NOTIMPL;
    ::dlclose(module);
    if (FAILED(hr))
        return Fail(error, path + " did not register");
    m_Out << "registered: " << path << "\n";
    return true;
}

// Takes "all", a class identifier or a ProgID. The first add-in that fails ends the command, by
// which time those before it have been loaded and printed.
bool cHostSession::LoadAddIn(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    std::vector<CLSID> classes;
    if (w[1] == "all")
        classes = cAddIns::Registered();
    else
    {
        CLSID clsid{};
        // The ProgID lookup runs only when the text doesn't parse as a class identifier; the error
        // is raised when both fail.
        if (FAILED(CLSIDFromString(Utf8ToWide(w[1]).c_str(), &clsid)) &&
            FAILED(cComModules::ClsidFromProgId(Utf8ToWide(w[1]), &clsid)))
            return Fail(
                error,
                "not a class identifier or ProgID: " + w[1] +
                    (cAddIns::Registered().empty() ? " (no add-in is registered: `register MODULE` first)" : ""));
        classes.push_back(clsid);
    }
    // Only "all" can get here with an empty list, since the other branch has either added one
    // class or returned.
    if (classes.empty())
        return Fail(error, "no add-in is registered: `register MODULE` first");
    for (const CLSID& clsid : classes)
    {
        // A cookie of 0 means the add-in was not loaded, and LoadAddIn has been given error to say
        // why.
        const long cookie = m_Application->LoadAddIn(clsid, error);
        if (!cookie)
            return false;
        // A GUID in braces takes 38 characters and its terminator one more, so 40 is enough.
        wchar_t text[40] = {};
        StringFromGUID2(clsid, text, 40);
        m_Out << "addin: " << Narrow(text) << "\ncookie: " << cookie << "\n";
    }
    return true;
}

// A shorter listing than Commands: it leaves each add-in's command history in place, so it can be
// called between two Commands without losing steps.
bool cHostSession::AddIns(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    cSldWorks& app = *m_Application;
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

bool cHostSession::Commands(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    for (stAddIn& addIn : m_Application->AddIns().All())
        PrintCommands(*m_Application, addIn);
    return true;
}

bool cHostSession::ReconnectAddIns(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    // The user switching each add-in off and on again: disconnected, its command ids kept and
    // its menus dropped as at unloading, then connected with the same cookie.
    cSldWorks& app = *m_Application;
    for (stAddIn& addIn : app.AddIns().All())
    {
        VARIANT_BOOL done = VARIANT_FALSE;
        addIn.object->DisconnectFromSW(&done);
        if (addIn.commands)
            addIn.commands->StoreGroupData();
        // Must come before ConnectToSW: the add-in connects with the same cookie, so removing by
        // cookie afterwards would also take the menus it has just added.
        app.Menus().RemoveAll(addIn.cookie);
        addIn.object->ConnectToSW(app.AsDispatch(), addIn.cookie, &done);
        m_Out << "reconnected: " << addIn.cookie << "\n";
    }
    return true;
}

bool cHostSession::Shutdown(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    // The host closing down: its documents close, its add-ins disconnect and go, and a module
    // whose objects are all released unloads; what stays loaded still has live objects.
    m_Application->Shutdown();
    // Counted only after the application has shut down, because until then the documents and
    // add-ins still hold objects from the modules.
    m_Out << "modules loaded: " << m_Application->Modules().Unload() << "\n";
    return true;
}

// Tries the name exactly as typed first, then as the leading words of a longer command name.
bool cHostSession::Click(const tWords& w, std::string& error)
{
    if (w.size() < 2)
        return WrongArguments(error, w[0]);
    // A command name may contain spaces, so the words after the action are joined again with
    // single spaces.
    std::string name = w[1];
    for (std::size_t i = 2; i < w.size(); ++i)
        name += " " + w[i];
    const std::wstring typed = Utf8ToWide(name);
    if (m_Application->Click(typed, error))
    {
        m_Out << "clicked: " << name << "\n";
        return true;
    }
    const std::wstring full = CommandByLeadingWords(*m_Application, typed);
    // Only an unknown name leads to the second attempt; any other refusal is reported as it
    // stands. The test relies on the wording of the message from the application's Click, so the
    // two must change together.
    if (full.empty() || !error.starts_with("no command named"))
        return false;
    // Drops the message of the first attempt, which would otherwise still be there after a
    // successful second one.
    error.clear();
    if (!m_Application->Click(full, error))
        return false;
    // Prints the full name, so the output shows which command the shorter text led to.
    m_Out << "clicked: " << Narrow(full) << "\n";
    return true;
}

bool cHostSession::HostCommand(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    long command = 0;
    if (!HostCommandNumber(w[1], command, error))
        return false;
    std::vector<std::wstring> done;
    m_Out << "claimed: " << (m_Application->HostCommand(command, &done) ? "yes" : "no") << "\n";
    // Steps come back only when the command undid or redid something, and then they follow the
    // "claimed" line.
    if (!done.empty())
        PrintUndone(command == cSldWorks::kEditRedoCommand ? "redo" : "undo", done);
    return true;
}

// Serves both actions, told apart by the first word. There are three outcomes: an add-in claimed
// the command, there was no step to take, or the host's own steps are listed.
bool cHostSession::UndoRedo(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    const std::string& action = w[0];
    std::vector<std::wstring> done;
    if (m_Application->HostCommand(action == "undo" ? cSldWorks::kEditUndoCommand : cSldWorks::kEditRedoCommand, &done))
        m_Out << action << ": claimed by an add-in\n";
    else if (done.empty())
        m_Out << action << ": nothing\n";
    else
        PrintUndone(action, done);
    return true;
}
