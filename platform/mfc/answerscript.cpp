/*
 * Answers prompts from a process-wide script in place of a user. Callers go through RequireAnswer,
 * which throws when no answer comes, or OfferModelessPrompt, which lets the job go on without one.
 * cAnswerQueue is the queued script; its mutex guards both the waiting answers and the record of
 * prompts shown.
 */
#include "platform/mfc/answerscript.h"

#include "platform/win32/textconvert.h"

#include <algorithm>
#include <atomic>

namespace
{

// Atomic for the pointer alone: the script is not owned, so it must outlive its installation and
// any call still using it.
std::atomic<IAnswerScript*> g_script{nullptr};

std::string Describe(const stPrompt& prompt)
{
    const char* kind = "message box";
    switch (prompt.kind)
    {
    case ePromptKind::MessageBox:
        break;
    case ePromptKind::Dialog:
        kind = "dialog";
        break;
    case ePromptKind::FileOpen:
        kind = "file-open dialog";
        break;
    case ePromptKind::FileSave:
        kind = "file-save dialog";
        break;
    case ePromptKind::Colour:
        kind = "colour dialog";
        break;
    case ePromptKind::Modeless:
        kind = "progress display";
        break;
    }
    // A dialog titled Save with the text Name gives: no scripted answer for the dialog "Save":
    // Name.
    std::string text = std::string("no scripted answer for the ") + kind + " \"" + WideToUtf8(prompt.title) + "\"";
    if (!prompt.text.empty())
        text += ": " + WideToUtf8(prompt.text);
    return text;
}

} // namespace

void cAnswerQueue::Push(stAnswer answer, std::string label)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back({std::move(answer), std::move(label)});
}

std::optional<stAnswer> cAnswerQueue::Answer(const stPrompt& prompt)
{
    std::lock_guard lock(m_mutex);
    // Leaves before the prompt is recorded, so a progress display that has no press next in line
    // does not appear in Shown().
    if (prompt.kind == ePromptKind::Modeless && (m_answers.empty() || !m_answers.front().answer.ForModeless()))
        return std::nullopt;
    m_shown.push_back(prompt);
    // Any other prompt passes over the presses waiting for a progress display.
    const bool modeless = prompt.kind == ePromptKind::Modeless;
    // For a modeless prompt this matches the front at once, given the check above. With a press,
    // OK and Yes queued, a message box takes OK and the press stays in front for the next progress
    // display.
    const auto it = std::find_if(m_answers.begin(), m_answers.end(), [modeless](const stQueued& queued) {
        return queued.answer.ForModeless() == modeless;
    });
    if (it == m_answers.end())
        return std::nullopt;
    stAnswer answer = std::move(it->answer);
    m_answers.erase(it);
    return answer;
}

std::vector<stPrompt> cAnswerQueue::Shown() const
{
    // Returns a copy made under the lock, so the caller can read it while other prompts are
    // answered.
    std::lock_guard lock(m_mutex);
    return m_shown;
}

std::size_t cAnswerQueue::Remaining() const
{
    std::lock_guard lock(m_mutex);
    return m_answers.size();
}

std::vector<std::string> cAnswerQueue::RemainingLabels() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> labels;
    for (const stQueued& queued : m_answers)
        labels.push_back(queued.label);
    return labels;
}

// Keeps its own copy of the prompt, which may be gone by the time the exception is caught.
cUnscriptedPrompt::cUnscriptedPrompt(const stPrompt& prompt) : std::runtime_error(Describe(prompt)), m_prompt(prompt) {}

void SetAnswerScript(IAnswerScript* script) { g_script.store(script); }

IAnswerScript* GetAnswerScript() { return g_script.load(); }

stAnswer RequireAnswer(const stPrompt& prompt)
{
    IAnswerScript* script = g_script.load();
    // No script installed counts the same as a script without an answer: both throw.
    std::optional<stAnswer> answer = script != nullptr ? script->Answer(prompt) : std::nullopt;
    if (!answer)
        throw cUnscriptedPrompt(prompt);
    return std::move(*answer);
}

std::optional<stAnswer> OfferModelessPrompt(const stPrompt& prompt)
{
    IAnswerScript* script = g_script.load();
    return script != nullptr ? script->Answer(prompt) : std::nullopt;
}
