#pragma once
// The script of answers that stands in for the user: every dialog and message box asks it, in
// order, for the button to press and the control values to set. Nothing ever waits for input: a
// prompt the script has no answer for throws cUnscriptedPrompt with its title and text, which
// fails the run cleanly.
#include "platform/win32/windows.h"

#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

enum class ePromptKind
{
    MessageBox,
    Dialog,
    FileOpen,
    FileSave,
    Colour,
    // A modeless dialog or progress display that shows a button to press while its job runs.
    Modeless,
};

// What was shown: a message box's style, text and title; a dialog's template id and caption.
struct stPrompt
{
    ePromptKind kind = ePromptKind::MessageBox;
    UINT style = 0;
    UINT templateId = 0;
    std::wstring title;
    std::wstring text;
    // A dialog's shown controls' texts (labels, edit boxes, buttons) as it is answered.
    std::vector<std::wstring> texts;
};

struct stAnswer
{
    int button = 0; // IDOK, IDYES, or the id of a dialog's button
    // Dialog controls, set before the button is pressed: edit and static text, "0"/"1" for check
    // and radio buttons, the selection index for combo and list boxes.
    std::vector<std::pair<int, std::wstring>> controls;
    std::wstring path; // file dialogs
    DWORD colour = 0;  // colour dialogs (0x00BBGGRR)
    // A dialog's list box double-clicked on its selected item, in place of the button press.
    int doubleClicked = 0;
    // For a modeless prompt only: the button is pressed once the job has run this long.
    int pressAfterMs = -1;
    // Dialog controls as a script names them (controlnames.h: a caption, or an id), set in this
    // order after `controls`; check boxes take "on"/"off" as well.
    std::vector<std::pair<std::wstring, std::wstring>> namedControls = {};
    bool ForModeless() const { return pressAfterMs >= 0; }
};

class IAnswerScript
{
public:
    virtual ~IAnswerScript() = default;
    // The answer to the next prompt, or nothing when the script has none.
    virtual std::optional<stAnswer> Answer(const stPrompt& prompt) = 0;
};

// The plain script: answers taken in order, and every prompt recorded as it is shown. A modeless
// prompt takes only an answer meant for one, when it is next (else the job goes on without a
// press); every other prompt passes over those answers, so answers need not be taken in the
// order they were pushed. Each answer may carry a label (where the script gave it) to name it
// while it waits.
class cAnswerQueue : public IAnswerScript
{
public:
    void Push(stAnswer answer, std::string label = {});
    std::optional<stAnswer> Answer(const stPrompt& prompt) override;
    std::vector<stPrompt> Shown() const;
    std::size_t Remaining() const;
    // The labels of the answers no prompt has taken, in the order they were pushed.
    std::vector<std::string> RemainingLabels() const;

private:
    struct stQueued
    {
        stAnswer answer;
        std::string label;
    };
    mutable std::mutex m_mutex;
    std::deque<stQueued> m_answers;
    std::vector<stPrompt> m_shown;
};

class cUnscriptedPrompt : public std::runtime_error
{
public:
    explicit cUnscriptedPrompt(const stPrompt& prompt);
    const stPrompt& Prompt() const { return m_prompt; }

private:
    stPrompt m_prompt;
};

// The script the process answers from (none at first; not owned).
void SetAnswerScript(IAnswerScript* script);
IAnswerScript* GetAnswerScript();
// The script's answer, or cUnscriptedPrompt.
stAnswer RequireAnswer(const stPrompt& prompt);
// The script's answer to a modeless prompt, if the next one is meant for it.
std::optional<stAnswer> OfferModelessPrompt(const stPrompt& prompt);
