#pragma once
// How deep a JSON text nests its arrays and objects, read before it is parsed. The loaders
// walk what they read recursively, so a document nested deeper than any file of ours ever is
// gets refused with a message instead of running the stack out.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Content files nest about 10 levels; a save file or a replay header fewer.
inline constexpr int kMaxJsonNesting = 64;

// Nothing when `text` nests no deeper than `limit`; else "nested deeper than 64 levels at
// line 3". `comments`: // and /* */ comments are skipped as the content parser skips them.
// Text that is not JSON is left for the parser to report.
std::optional<std::string> jsonNestingProblem(std::string_view text, bool comments = false,
                                              int limit = kMaxJsonNesting);

}  // namespace engine
