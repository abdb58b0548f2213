#pragma once
// Art recipes as content: files under content/art/ fill the atlas, and every sprite becomes an
// asset, so `const Sprite*` fields name sprites by id; files under content/variants/ add the
// atlas's variant sets (Atlas::addVariants). Registers the drawing components too.
#include "engine/content/content.h"
#include "engine/render/sprites.h"

namespace engine {

void registerRenderContent(ContentRegistry& registry, Atlas& atlas, Assets& assets);

}  // namespace engine
