// The session's actions on prompts: the answers queued for the next message boxes, dialogs, file
// dialogs and progress displays, and the prompts shown.
#include "platform/host/script/chostsession.h"
#include "platform/host/script/scriptnames.h"
#include "platform/host/script/scriptvalues.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/textconvert.h"

#include <cmath>

namespace
{

const char* PromptKindName(ePromptKind kind)
{
    // There is no default case, so a compiler that checks switches over enums can point out a kind
    // added later without a name here.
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
        // Skips the \r of a \r\n pair and lets the \n write the separator, so "a\r\nb" becomes "a
        // | b" with one separator. A \r standing alone still gets its own.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        line += text[i] == '\n' || text[i] == '\r' ? std::string(" | ") : std::string(1, text[i]);
    }
    return line;
}

} // namespace

void cHostSession::QueueAnswer(stAnswer answer, const tWords& words)
{
    std::string text = "line " + std::to_string(m_nLine) + " \"";
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i ? " " : "") + words[i];
    m_Answers.Push(std::move(answer), text + "\"");
}

// Builds the whole answer before queueing it, so a bad word anywhere in the command leaves the
// queue as it was.
bool cHostSession::Answer(const tWords& w, std::string& error)
{
    const std::size_t n = w.size();
    if (n >= 2 && n <= 3 && w[1] == "progress-cancel")
        return AnswerProgressCancel(w, error);
    if (n < 2)
        return WrongArguments(error, w[0]);
    stAnswer answer;
    const std::string& button = w[1];
    long number = 0;
    // Index of the first word that describes a control: 2 after a button, 3 after double-click,
    // whose list box id takes up one word more.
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
    // Catches the -1 given to an unknown word and also a negative number typed as a button id.
    if (answer.button < 0)
        return Fail(error, "answer ok, cancel, yes, no, a button id or double-click LIST");
    for (std::size_t i = first; i < n; ++i)
        if (!AddAnswerControl(w[i], answer, error))
            return false;
    QueueAnswer(std::move(answer), w);
    m_Out << "answer: " << button << "\n";
    return true;
}

// Queues a press of Cancel that comes after a delay; without a third word the delay is zero.
bool cHostSession::AnswerProgressCancel(const tWords& w, std::string& error)
{
    double seconds = 0;
    // The finite test is needed for NaN, which passes both range comparisons. The upper limit
    // keeps the result well inside an int: 3600 seconds are 3,600,000 ms.
    if (w.size() == 3 && (!Number(w[2], seconds) || !std::isfinite(seconds) || seconds < 0 || seconds > 3600))
        return Fail(error, "answer progress-cancel takes the seconds the job runs first (0 to 3600)");
    stAnswer answer;
    answer.button = IDCANCEL;
    // Rounded to the nearest millisecond, so 1.5 becomes 1500 and 0.0004 becomes 0.
    answer.pressAfterMs = static_cast<int>(std::lround(seconds * 1000));
    QueueAnswer(std::move(answer), w);
    m_Out << "answer: progress-cancel\n";
    return true;
}

// A file dialog's answer is OK together with the path to hand back.
bool cHostSession::AnswerFile(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    stAnswer answer;
    answer.button = IDOK;
    answer.path = PathOf(w[1]);
    QueueAnswer(std::move(answer), w);
    m_Out << "answer: " << WideToUtf8(PathOf(w[1])) << "\n";
    return true;
}

// Prints only the prompts shown since the last call. With 3 already printed and 5 shown, it prints
// the last two and "prompts: 2".
bool cHostSession::Prompts(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    const std::vector<stPrompt> shown = m_Answers.Shown();
    for (std::size_t i = m_PromptsPrinted; i < shown.size(); ++i)
        m_Out << "prompt: " << PromptKindName(shown[i].kind) << " \"" << WideToUtf8(shown[i].title) << "\" "
              << OneLine(WideToUtf8(shown[i].text)) << "\n";
    m_Out << "prompts: " << shown.size() - m_PromptsPrinted << "\n";
    // Moves the mark past what was printed. It is a position in the list from Shown(), so it holds
    // only while that list keeps its order and grows at the end.
    m_PromptsPrinted = shown.size();
    return true;
}
