#pragma once
// Outside text (a command-line value, a word of a script, a file or folder name, a line of a
// replay) as it may appear in a message for the user: control bytes and bytes that are not
// UTF-8 escaped, so a message cannot move the terminal's cursor or recolour it, and every
// message is valid UTF-8; cut to a length a line can show.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr size_t kMaxQuotedChars = 80;
// For a path, or a reason a library gives (a JSON parser's, which quotes what it read), where
// the message is there to show it.
inline constexpr size_t kMaxLongChars = 240;

// "\n", "\t", "\r", "\\" and "\x1b" for the control bytes, DEL and the C1 controls (U+0080 to
// U+009F, shown as their two bytes "\xc2\x9b"), and "\xff" for each byte that is not part of
// a well-formed UTF-8 sequence; the rest as it is. Longer text is cut after `max` characters
// of the result and ends in "...".
std::string printable(std::string_view text, size_t max = kMaxQuotedChars);
// printable() between double quotes: "--frames needs ..., not \"ten\"".
std::string quote(std::string_view text, size_t max = kMaxQuotedChars);

// The text as valid UTF-8 and nothing else changed: each byte that is not part of a
// well-formed sequence as "\xff". For texts that go into JSON (the summary line), which
// escapes the control characters itself and takes nothing but UTF-8.
std::string validUtf8(std::string_view text);
// The length of the well-formed UTF-8 sequence at the start of `text` (1 to 4), 0 when its
// first byte does not begin one (a stray continuation byte, an overlong form, a surrogate, a
// sequence cut short).
size_t utf8SequenceLength(std::string_view text);
// How many characters `text` holds when every one is printable: well-formed UTF-8 with no
// control character (C0, DEL, C1), no line or paragraph separator and no bidirectional
// control (which can turn the text around it); none when one is not. For names people type
// that others read.
std::optional<size_t> printableLength(std::string_view text);

}  // namespace engine
