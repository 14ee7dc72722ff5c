/*
 * Turns script text into calls on the session's members: Run numbers the lines, RunAction splits
 * one into words, and Dispatch calls the member that the table names for the first word. Failure
 * travels back as false with the reason in `error`. The answer script and progress watch are
 * shared settings outside the session, replaced while it lives and put back when it ends, so
 * nested sessions must end in reverse order.
 */
#include "platform/host/script/chostsession.h"

#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/script/heldkeys.h"
#include "platform/host/script/scriptvalues.h"
#include "platform/win32/shell.h"
#include "platform/win32/textconvert.h"

#include <algorithm>

namespace
{

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

} // namespace

cHostSession::cHostSession(std::ostream& out, std::filesystem::path folder, std::ostream* progress)
    : m_Out(out), m_Folder(std::move(folder)), m_Application(new cSldWorks), m_ReportingAnswers(m_Answers, out),
      m_nShellOpens(ShellExecuteRequests().size()), m_PreviousAnswers(GetAnswerScript()),
      m_ProgressPrinter(progress ? std::make_unique<cProgressPrinter>(*progress) : nullptr),
      m_PreviousWatch(GetProgressWatch())
{
    // The initializer list has already read the previous script and watch; reading them after this
    // point would save the session's own and the destructor would restore dangling pointers.
    SetAnswerScript(&m_ReportingAnswers);
    if (m_ProgressPrinter)
        SetProgressWatch(m_ProgressPrinter.get());
    InstallPartGeometry(*m_Application);
}

cHostSession::~cHostSession()
{
    // Shutdown runs while the session's answers are still installed, so closing prompts reach
    // them. The exception has to stop here, because one leaving a destructor ends the program.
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
            // A quote toggles the mode and marks a word as begun, so "" yields an empty word and
            // a"b c"d yields the single word ab cd.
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
    // Folding is purely textual, so the file need not exist yet: folder C:\jobs\a with ..\b.step
    // gives C:\jobs\b.step.
    return path.lexically_normal().wstring();
}

cModelDoc* cHostSession::Active(std::string& error) const
{
    cModelDoc* document = m_Application->ActiveDocument();
    if (!document)
        error = "no document is open";
    return document;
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
    // An answer no prompt took means the dialog it was meant for never opened. Prompts pass over
    // the presses meant for progress displays, so the answers left are named as they are.
    const std::vector<std::string> unused = m_Answers.RemainingLabels();
    if (unused.empty())
        return true;
    error = "answers never used:";
    for (std::size_t i = 0; i < unused.size(); ++i)
        error += (i == 0 ? " " : ", ") + unused[i];
    return false;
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
    // The '\r' left by a CRLF ending is not skipped by the test above, so such an otherwise blank
    // line gets here with no words.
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
    // Runs after a failed action too, so what it asked of the shell before failing still shows.
    PrintShellOpens(m_Out, m_nShellOpens);
    return ok;
}

const cHostSession::stAction* cHostSession::FindAction(const std::string& name)
{
    stHeldKeys keys;
    const std::string withoutKeys = SplitHeldKeys(name, keys);
    // "shift-drag" matches the "drag" row through its stripped name. The split keys are dropped
    // here, but the member still receives the full name in w[0].
    for (const stAction& action : Actions())
        if (action.name == name || (action.takesHeldKeys && action.name == withoutKeys))
            return &action;
    return nullptr;
}

bool cHostSession::Dispatch(const tWords& w, std::string& error)
{
    const stAction* action = FindAction(w[0]);
    return action ? (this->*action->run)(w, error) : WrongArguments(error, w[0]);
}
