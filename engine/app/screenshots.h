#pragma once
// F12: the frame as drawn, written as "screenshots/<app>-YYYYMMDD-HHMMSS.png" in the data
// folder (local time; "-2", "-3"... when two are taken in one second).
#include <ctime>
#include <string>

namespace engine {

class DataFolder;
class Renderer;

// The name within the data folder for a screenshot taken at `when`.
std::string screenshotName(const std::string& app, std::time_t when);
// Writes the last rendered frame; its name within the data folder, or empty with the reason
// in `error` (also when the folder is not this program's to write: DataFolder::writable).
std::string saveScreenshot(const Renderer& renderer, const DataFolder& folder, const std::string& app,
                           std::string* error);

}  // namespace engine
