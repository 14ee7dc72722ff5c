#pragma once
// The answer queue, with a look at the open dialog before its first answer.
#include <functional>
#include <optional>
#include <utility>

#include "platform/mfc/answerscript.h"

class cInspectingScript : public cAnswerQueue
{
public:
    std::optional<stAnswer> Answer(const stPrompt& prompt) override
    {
        if (prompt.kind == ePromptKind::Dialog && inspect)
            std::exchange(inspect, nullptr)();
        return cAnswerQueue::Answer(prompt);
    }
    std::function<void()> inspect;
};
