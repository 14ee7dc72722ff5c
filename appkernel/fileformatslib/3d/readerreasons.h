#pragma once
// The reasons the readers give for refusing a file, as a message shows them: beside the file's
// name (which the message gives once), in printable text.
#include <string>
#include <string_view>

namespace e57
{
class E57Exception;
}

// The text with every byte that is not part of a printable UTF-8 character (control characters,
// bytes of no valid sequence) written as \xNN, so that a message never carries a file's raw bytes.
std::string PrintableReason(std::string_view text);

// An E57 failure as a reason: the error's description and its context, without the file's path
// (nativePath, as the E57 layer was given it), which the E57 layer names in its context; printable.
std::string E57FailureReason(const e57::E57Exception& failure, const std::string& nativePath);
