#pragma once
// The words of a session script read as values, and the failure of an action with its reason.
#include <charconv>
#include <string>

inline bool Number(const std::string& word, double& value)
{
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

inline bool Integer(const std::string& word, long& value)
{
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

inline bool Fail(std::string& error, std::string reason)
{
    error = std::move(reason);
    return false;
}

// The failure of a line whose action is unknown or whose words do not fit the action.
inline bool WrongArguments(std::string& error, const std::string& action)
{
    return Fail(error, "unknown action or wrong arguments: " + action);
}
