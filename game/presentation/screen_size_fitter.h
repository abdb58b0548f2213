#pragma once
// Fits the main camera to the window: the view keeps the authored design ratio (`baseSize`),
// letterboxed with bars of `barColor` above and below or left and right, and the world is
// drawn at the render scale of the shared quality level. On the main camera's entity; the
// quality lives in the session, so every scene of the program's run shares it (not saved).
#include <cstdint>

#include "engine/render/camera.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/core/quality.h"

namespace game {

class ScreenSizeFitter : public engine::Component {
public:
    static constexpr const char* kTypeName = "ScreenSizeFitter";
    static void describe(engine::Fields<ScreenSizeFitter>& f);

    enum class ScreenRatioType : int32_t { Normal = 0, Fixed = 1 };
    using Quality = game::Quality;  // the level the session holds (quality.h)

    ScreenRatioType screenRatioType = ScreenRatioType::Normal;
    engine::Vec2 baseSize{9, 16};  // the design size (x width, y height); only its ratio counts
    // The bars outside the view: a plain dark colour of their own, so the play area's edge shows.
    engine::Color barColor{0.035f, 0.035f, 0.04f, 1};

    // The normalised viewport rectangle (x, y, width, height) that shows `baseSize`'s ratio as
    // large as it fits in a screen of `screenWidth` × `screenHeight`, centred.
    static engine::Rect FitRect(float screenWidth, float screenHeight, engine::Vec2 baseSize);
    // Render-target scale of a quality level, both axes.
    static float RenderScale(Quality quality);

    // The next level, VeryLow → Low → Medium → VeryLow, applied at once; for a menu button.
    void ChangeQuality();
    Quality quality() const;

    void onStarted() override;
    void onUpdate() override;
    HashRole hashRole() const override { return HashRole::Presentation; }

private:
    void ApplyQuality();
    void Fit();
    engine::Camera* _camera = nullptr;  // the main camera, taken at start
};

}  // namespace game

template <>
struct engine::EnumNames<game::ScreenSizeFitter::ScreenRatioType> {
    static constexpr std::string_view names[] = {"Normal", "Fixed"};
};
