// The session's actions on what surrounds a run: the press of a progress display's Cancel, the
// environment the add-in's helper programs see, and what they leave in the process table and in
// folders, and the prompts (message boxes, dialogs) shown.
#include "platform/host/script/chostsession.h"
#include "platform/host/script/scriptvalues.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/textconvert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <system_error>

namespace
{

// The processes (not yet ended) whose command name is `name` and whose working folder is ours: the
// programs this session started, and their helpers even when their parent is gone, but not those
// of other runs elsewhere on the machine.
std::size_t CountProcesses(const std::string& name)
{
    std::size_t count = 0;
    std::error_code ignored;
    const std::filesystem::path here = std::filesystem::current_path(ignored);
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored))
    {
        const std::string pid = entry.path().filename().string();
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "PID (COMM) STATE ...": the name may hold blanks and parentheses, the state follows the last ')'.
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= line.size())
            continue;
        const char state = line[close + 2];
        if (line.substr(open + 1, close - open - 1) != name.substr(0, 15) || state == 'Z' || state == 'X')
            continue;
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path() / "cwd", unreadable) == here && !unreadable)
            ++count;
    }
    return count;
}

const char* PromptKindName(ePromptKind kind)
{
    switch (kind)
    {
    case ePromptKind::MessageBox:
        return "message-box";
    case ePromptKind::Dialog:
        return "dialog";
    case ePromptKind::FileOpen:
        return "file-open";
    case ePromptKind::FileSave:
        return "file-save";
    case ePromptKind::Colour:
        return "colour";
    case ePromptKind::Modeless:
        return "progress";
    }
    return "prompt";
}

// A prompt's text on one line: its line breaks as " | ".
std::string OneLine(std::string text)
{
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        line += text[i] == '\n' || text[i] == '\r' ? std::string(" | ") : std::string(1, text[i]);
    }
    return line;
}

} // namespace

bool cHostSession::SystemAction(const std::vector<std::string>& w, std::string& error, bool& handled)
{
    const std::string& action = w[0];
    const std::size_t n = w.size();
    handled = true;
    if (action == "answer" && n >= 2 && n <= 3 && w[1] == "progress-cancel")
    {
        double seconds = 0;
        if (n == 3 && (!Number(w[2], seconds) || !std::isfinite(seconds) || seconds < 0 || seconds > 3600))
            return Fail(error, "answer progress-cancel takes the seconds the job runs first (0 to 3600)");
        stAnswer answer;
        answer.button = IDCANCEL;
        answer.pressAfterMs = static_cast<int>(std::lround(seconds * 1000));
        QueueAnswer(std::move(answer), w);
        m_Out << "answer: progress-cancel\n";
        return true;
    }
    if (action == "environment" && (n == 2 || n == 3))
    {
        if (n == 3)
            setenv(w[1].c_str(), w[2].c_str(), 1);
        else
            unsetenv(w[1].c_str());
        m_Out << "environment: " << w[1] << (n == 3 ? "=" + w[2] : " unset") << "\n";
        return true;
    }
    if (action == "temp-folder" && n == 2)
    {
        const std::filesystem::path folder = PathOf(w[1]);
        std::error_code failed;
        std::filesystem::create_directories(folder, failed);
        if (failed)
            return Fail(error, "cannot make " + folder.string() + ": " + failed.message());
        setenv("TMPDIR", folder.c_str(), 1);
        m_Out << "temp-folder: " << w[1] << "\n";
        return true;
    }
    if (action == "processes" && n == 2)
    {
        m_Out << "processes: " << w[1] << " " << CountProcesses(w[1]) << "\n";
        return true;
    }
    if (action == "folder" && n == 2)
    {
        const std::filesystem::path folder = PathOf(w[1]);
        std::error_code failed;
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
            names.insert(entry.path().filename().string());
        if (failed)
            return Fail(error, "cannot list " + folder.string() + ": " + failed.message());
        m_Out << "folder: " << w[1] << " " << names.size() << " entries\n";
        for (const std::string& name : names)
            m_Out << "entry: " << name << "\n";
        return true;
    }
    if (action == "prompts" && n == 1)
    {
        const std::vector<stPrompt> shown = m_Answers.Shown();
        for (std::size_t i = m_PromptsPrinted; i < shown.size(); ++i)
            m_Out << "prompt: " << PromptKindName(shown[i].kind) << " \"" << WideToUtf8(shown[i].title) << "\" "
                  << OneLine(WideToUtf8(shown[i].text)) << "\n";
        m_Out << "prompts: " << shown.size() - m_PromptsPrinted << "\n";
        m_PromptsPrinted = shown.size();
        return true;
    }
    handled = false;
    return false;
}
