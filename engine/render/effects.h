#pragma once
// Placeholder until the effects land.
#include "engine/render/draw_list.h"
