/*
 * Walks the text once with a counter instead of recursion, so the check itself needs no more stack
 * for deep input. Brackets inside strings, and inside comments when asked, are stepped over.
 */
#include "engine/io/json_nesting.h"

namespace engine {

std::optional<std::string> jsonNestingProblem(std::string_view text, bool comments, int limit) {
    int depth = 0;
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Skipping the escaped character keeps \" from ending the string.
                if (text[i] == '\\')
                    ++i;
                else if (text[i] == '\n')
                    ++line;
            }
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            for (i += 2; i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/');
                 ++i)
                if (text[i] == '\n') ++line;
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return "nested deeper than " + std::to_string(limit) + " levels at line " +
                       std::to_string(line);
        } else if (c == ']' || c == '}') {
            // Stray closers stop at zero; a negative depth would let "]][[[" pass a limit of 2.
            if (depth > 0) --depth;
        }
    }
    return std::nullopt;
}

}  // namespace engine
