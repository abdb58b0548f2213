#pragma once
// Outside text (a command-line value, a word of a script) as it may appear in a message for
// the user: control bytes escaped, so a message cannot move the terminal's cursor or recolour
// it, and cut to a length a line can show.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr size_t kMaxQuotedChars = 80;

// "\n", "\t", "\r", "\\" and "\x1b" for the control bytes and DEL; the rest as it is. Longer
// text is cut after `max` characters of the result and ends in "...".
std::string printable(std::string_view text, size_t max = kMaxQuotedChars);
// printable() between double quotes: "--frames needs ..., not \"ten\"".
std::string quote(std::string_view text, size_t max = kMaxQuotedChars);

}  // namespace engine
