#pragma once
// The game's content with every stage cut short, for runs that must reach their end quickly.
#include <string>

// The game's content in a folder of its own, each stage generator of the main scene replaced
// by a short one: its boss area alone, with a frigate of 20 hit points. Returns the folder.
std::string ShortStagesContent();
