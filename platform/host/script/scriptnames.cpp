#include "platform/host/script/scriptnames.h"

#include "platform/host/commands/hostcommandnames.h"
#include "platform/host/script/scriptvalues.h"
#include "platform/win32/textconvert.h"

bool AddAnswerControl(const std::string& word, stAnswer& answer, std::string& error)
{
    // Which control a name means is the dialog's to say once it is shown: the answer is queued
    // before the dialog opens.
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0)
        return Fail(error, "a dialog control is given as NAME=VALUE, by its caption or its id");
    answer.namedControls.emplace_back(Utf8ToWide(word.substr(0, equals)), Utf8ToWide(word.substr(equals + 1)));
    return true;
}

bool HostCommandNumber(const std::string& word, long& command, std::string& error)
{
    if (Integer(word, command))
        return true;
    if (const std::optional<long> named = HostCommandByName(Utf8ToWide(word)))
    {
        command = *named;
        return true;
    }
    return Fail(error,
                "host-command takes a command number or one of " + WideToUtf8(HostCommandNames()) + ", not " + word);
}
