/*
 * Passes prompts on to another answer source, returns its answers unchanged and echoes the
 * answered message boxes and dialogs to a stream, while a separate function echoes shell requests.
 */
#include "platform/host/script/creportinganswers.h"

#include "platform/win32/shell.h"
#include "platform/win32/textconvert.h"

namespace
{

std::string OneLine(const std::wstring& text)
{
    std::string line;
    for (char c : WideToUtf8(text))
        if (c == '\n')
            line += "\\n";
        else if (c != '\r')
            line += c;
    return line;
}

} // namespace

std::optional<stAnswer> cReportingAnswers::Answer(const stPrompt& prompt)
{
    std::optional<stAnswer> answer = m_Answers.Answer(prompt);
    // Unanswered prompts and prompts of other kinds pass through without a line.
    if (!answer || (prompt.kind != ePromptKind::MessageBox && prompt.kind != ePromptKind::Dialog))
        return answer;
    // Taken only after the queue has answered, so the lock is not held during that call; it keeps
    // the lines of one dialog together.
    std::lock_guard lock(m_Mutex);
    if (prompt.kind == ePromptKind::MessageBox)
        m_Out << "message box: " << OneLine(prompt.title) << ": " << OneLine(prompt.text) << "\n";
    else
    {
        m_Out << "dialog: " << OneLine(prompt.title) << "\n";
        for (const std::wstring& text : prompt.texts)
            m_Out << "dialog text: " << OneLine(text) << "\n";
    }
    return answer;
}

void PrintShellOpens(std::ostream& out, std::size_t& seen)
{
    const std::vector<stShellExecuteRequest> requests = ShellExecuteRequests();
    // With seen at 2 and five requests, indices 2 to 4 are printed and seen becomes 5.
    for (std::size_t i = seen; i < requests.size(); ++i)
    {
        out << "shell open: " << WideToUtf8(requests[i].file);
        if (!requests[i].parameters.empty())
            out << " parameters: " << WideToUtf8(requests[i].parameters);
        out << "\n";
    }
    seen = requests.size();
}
