/*
 * Fills an Api table by expanding the function list into one SDL lookup per entry, throwing at the
 * first null result.
 */
#include "engine/render/gl.h"

#include <SDL2/SDL_video.h>

#include <stdexcept>
#include <string>

namespace engine::gl {

void Api::load() {
#define QV_GL_LOAD(type, name)                                        \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) throw std::runtime_error("OpenGL function gl" #name " is not available");
    QV_GL_FUNCTIONS(QV_GL_LOAD)
#undef QV_GL_LOAD
}

}  // namespace engine::gl
