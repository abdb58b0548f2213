#pragma once
// The summary line a headless run prints last: its end state as one JSON object on one line.
// Texts from outside reach it (a replay's file name and program line, a notice quoting a
// folder name) and may hold bytes that are not UTF-8, which JSON cannot carry: every key and
// string is made valid first (validUtf8: such bytes read "\xff"), so the line is always written.
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// `doc` with every key and string, at any depth, valid UTF-8.
nlohmann::json withValidTexts(nlohmann::json doc);
// withValidTexts(summary) on one line.
std::string summaryLine(const nlohmann::json& summary);

}  // namespace engine
