#pragma once
// What a script's `answer` and `host-command` take by name as well as by number: a dialog's
// control as NAME=VALUE, its caption or its id (platform/mfc/controlnames.h), and a host command
// by its menu name or its number.
#include "platform/mfc/answerscript.h"

#include <string>

// Adds `word`, NAME=VALUE, to the controls the answer sets; false with the reason when it is not
// of that shape.
bool AddAnswerControl(const std::string& word, stAnswer& answer, std::string& error);

// The host command `word` names, a number or a name; false with the reason.
bool HostCommandNumber(const std::string& word, long& command, std::string& error);
