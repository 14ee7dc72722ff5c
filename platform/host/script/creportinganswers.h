#pragma once
// The session's answers as the add-in meets them: each prompt goes to the queue of answers, and
// every message box and dialog the queue answers is printed, its title and text, so that a
// script's user reads what the product said. What the shell was asked to open is printed too.
#include "platform/mfc/answerscript.h"

#include <cstddef>
#include <mutex>
#include <ostream>

class cReportingAnswers : public IAnswerScript
{
public:
    cReportingAnswers(IAnswerScript& answers, std::ostream& out) : m_Answers(answers), m_Out(out) {}

    // "message box: TITLE: TEXT", or "dialog: TITLE" with a "dialog text: TEXT" line for each of
    // its shown controls; a line break inside a text is printed as "\n".
    std::optional<stAnswer> Answer(const stPrompt& prompt) override;

private:
    IAnswerScript& m_Answers;
    std::ostream& m_Out;
    std::mutex m_Mutex;
};

// Prints "shell open: TARGET" (with " parameters: ..." when given) for each request the shell
// took since `seen` of them were printed, and counts them into `seen`.
void PrintShellOpens(std::ostream& out, std::size_t& seen);
