#pragma once
// A full-screen material pass after the camera has drawn the world: the picture goes to the
// screen through `_material`, an authored GLSL 330 fragment shader (inputs in
// engine/render/render.h, Renderer::setMaterial). The pass runs while the component is enabled.
// A shader that does not compile is logged and the picture goes through unchanged.
#include <string>

#include "engine/scene/scene.h"

namespace game {

class CameraEffect : public engine::Component {
public:
    static constexpr const char* kTypeName = "CameraEffect";
    static void describe(engine::Fields<CameraEffect>& f);

    std::string _material;  // fragment shader source

    void onEnabled() override;
    void onDisabled() override;
    HashRole hashRole() const override { return HashRole::Presentation; }
};

}  // namespace game
