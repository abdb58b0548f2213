/*
 * Runs the player's ship in two rhythms. The frame update samples input, then fires, advances the
 * special weapon, picks a lock-on target and refreshes the displays; the physics step moves the
 * ship from what was sampled. They meet in isSlowMoving, isTouching and touchPosition, which
 * SampleInput writes and the movement methods read. Movement tries the gamepad, then touch or
 * mouse drag, then the keyboard, using beforeMoveVector and movedThisStep to decide whether the
 * next device gets its turn. Targets from all three pass through ClampToRange.
 */
#include "game/player/player_controller.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/player/barrier.h"
#include "game/player/input_assistant.h"
#include "game/player/option.h"
#include "game/player/player_status_manager.h"

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;

// Read from the session on each call, so a changed setting acts from the next physics step.
float MoveSensivity(const engine::World& world) {
    return Session::Of(world).activeData.gameSettings.moveSensivity;
}

// Accepts an unset display, and calls setActive only on a real change, because UpdateDisplays asks
// for every state in each frame it runs.
void SetActive(const engine::EntityRef& display, bool active) {
    if (display && display->activeSelf() != active) display->setActive(active);
}

}  // namespace

void PlayerController::MovementRange::describe(engine::Fields<MovementRange>& f) {
    f.field("lowerLeftPosition", &MovementRange::lowerLeftPosition);
    f.field("upperRightPosition", &MovementRange::upperRightPosition);
}

void PlayerController::MovementSpeed::describe(engine::Fields<MovementSpeed>& f) {
    f.field("speed", &MovementSpeed::speed);
    f.field("lowSpeedMultipliar", &MovementSpeed::lowSpeedMultipliar);
}

void PlayerController::LossSlowDown::describe(engine::Fields<LossSlowDown>& f) {
    f.field("timeScale", &LossSlowDown::timeScale);
    f.field("seconds", &LossSlowDown::seconds);
}

void PlayerController::Revival::describe(engine::Fields<Revival>& f) {
    f.field("delay", &Revival::delay);
    f.field("gameOverDelay", &Revival::gameOverDelay);
    f.field("protection", &Revival::protection);
    f.field("position", &Revival::position);
}

void PlayerController::Handling::describe(engine::Fields<Handling>& f) {
    f.field("stickDeadZone", &Handling::stickDeadZone);
    f.field("touchFollowRate", &Handling::touchFollowRate);
    f.field("optionsFollowRate", &Handling::optionsFollowRate);
    f.field("lockOnRadius", &Handling::lockOnRadius);
    f.field("lockOnDistance", &Handling::lockOnDistance);
    f.field("optionSpacing", &Handling::optionSpacing);
    f.field("powerUpVolume", &Handling::powerUpVolume);
}

void PlayerController::SpecialWeaponTuning::describe(engine::Fields<SpecialWeaponTuning>& f) {
    f.field("bombClearFrames", &SpecialWeaponTuning::bombClearFrames);
    f.field("bombDamage", &SpecialWeaponTuning::bombDamage);
    f.field("protection", &SpecialWeaponTuning::protection);
    f.field("volume", &SpecialWeaponTuning::volume);
    f.field("homingSpreadPerShot", &SpecialWeaponTuning::homingSpreadPerShot);
    f.field("bladeFrames", &SpecialWeaponTuning::bladeFrames);
    f.field("bladeHitEvery", &SpecialWeaponTuning::bladeHitEvery);
    f.field("bladeReach", &SpecialWeaponTuning::bladeReach);
    f.field("bladeDamage", &SpecialWeaponTuning::bladeDamage);
    f.field("hyperFrames", &SpecialWeaponTuning::hyperFrames);
    f.field("decoyFrames", &SpecialWeaponTuning::decoyFrames);
    f.field("pullBomb", &SpecialWeaponTuning::pullBomb);
    f.field("pullHomingLaser", &SpecialWeaponTuning::pullHomingLaser);
    f.field("pullBlade", &SpecialWeaponTuning::pullBlade);
    f.field("pullOverdrive", &SpecialWeaponTuning::pullOverdrive);
}

// The range checks are written as negated conditions so that NaN, for which every comparison is
// false, is rejected too.
void PlayerController::checkContent(const PlayerController& ship) {
    // Counts the frame counters divide by: the blade's hits and the hyper gauge's share.
    if (ship.spTuning.bladeHitEvery < 1)
        throw engine::FieldError("spTuning.bladeHitEvery: expected a whole number of frames, 1 or more");
    if (ship.spTuning.hyperFrames < 1)
        throw engine::FieldError("spTuning.hyperFrames: expected a whole number of frames, 1 or more");
    // Play slowed to nothing would be a pause that never ends.
    if (!(ship.lossSlowDown.timeScale >= 0.05f && ship.lossSlowDown.timeScale <= 1))
        throw engine::FieldError("lossSlowDown.timeScale: expected 0.05 to 1");
    if (!(ship.lossSlowDown.seconds >= 0 && ship.lossSlowDown.seconds <= 10))
        throw engine::FieldError("lossSlowDown.seconds: expected 0 to 10");
}

void PlayerController::describe(engine::Fields<PlayerController>& f) {
    f.field("movementRange", &PlayerController::movementRange);
    f.field("movementSpeed", &PlayerController::movementSpeed);
    f.field("sp", &PlayerController::sp);
    f.field("itemCollectRange", &PlayerController::itemCollectRange);
    f.field("revival", &PlayerController::revival);
    f.field("handling", &PlayerController::handling);
    f.field("spTuning", &PlayerController::spTuning);
    f.field("playerStatusManager", &PlayerController::playerStatusManager);
    f.field("shooter_homingLaser", &PlayerController::shooter_homingLaser);
    f.field("shooter_overdrive", &PlayerController::shooter_overdrive);
    f.field("shooter_decoy", &PlayerController::shooter_decoy);
    f.field("parallelOptionsParent", &PlayerController::parallelOptionsParent);
    f.field("lockOnObject", &PlayerController::lockOnObject);
    f.field("shieldObject", &PlayerController::shieldObject);
    f.field("bladeObject", &PlayerController::bladeObject);
    f.field("hyperGaugeObject", &PlayerController::hyperGaugeObject);
    f.field("decoyObject", &PlayerController::decoyObject);
    f.field("fieldObject_1", &PlayerController::fieldObject_1);
    f.field("fieldObject_2", &PlayerController::fieldObject_2);
    f.field("barrier", &PlayerController::barrier);
    f.field("bombEffect", &PlayerController::bombEffect);
    f.field("powerUpEffect", &PlayerController::powerUpEffect);
    f.field("bombSound", &PlayerController::bombSound);
    f.field("powerUpSound", &PlayerController::powerUpSound);
    f.field("reviveSound", &PlayerController::reviveSound);
    f.field("lossSlowDown", &PlayerController::lossSlowDown);
}

// ---- Set-up ----

void PlayerController::onCreated() {
    rb2d = entity().getComponent<engine::Body>();
    _collider2D = entity().getComponentInChildren<engine::Collider>(true);
    // The carrier of the parallel options follows the ship with a lag of its own, and a decoy
    // stays where it was dropped: neither moves with the ship.
    for (const auto& free : {parallelOptionsParent, decoyObject})
        if (free && free->transform().parent()) free->transform().setParent(nullptr, true);
    // The bar is found by its child name, \"Fill\". If it is missing, hyperGaugeImage stays null
    // and UpdateDisplays leaves out the scaling.
    if (hyperGaugeObject)
        if (engine::Transform* fill = hyperGaugeObject->transform().find("Fill"))
            hyperGaugeImage = fill->entity().getComponent<engine::SpriteRenderer>();
}

void PlayerController::onStarted() {
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    // The controller's scene set-up names no ship; the ship makes itself known.
    if (gameManager && !gameManager->player) gameManager->player = this;
    ShipLinks::MakeImmune(&entity());
    // The first revival has already started its protection, which keeps the collider off.
    if (_collider2D) _collider2D->setEnabled(!IsProtected());
    // Set here whatever the content says, so the three special guns aim at enemies.
    for (const auto& gun : {shooter_homingLaser, shooter_overdrive, shooter_decoy})
        ShipLinks::SetTargetTag(gun.get(), TagNames::Enemy);
    sp.Init();
}

void PlayerController::onDisabled() {
    // Deactivation ends the protection's sequence; the next revival starts a new one.
    stealthRemaining = 0;
}

// The session is tested for null because a world can be torn down without one; the gauge is then
// simply not carried over.
void PlayerController::onDestroyed() {
    // The next load of the main scene in this run goes on with this gauge.
    if (Session* session = world().service<Session>()) session->carriedSPGauge = sp.gauge;
}

// Only a time scale of exactly 0 counts as a pause. A slowed clock, even at the 0.05 that
// checkContent allows as the least for a loss, still lets the ship act.
bool PlayerController::IsFrozen() const {
    return (gameManager && gameManager->stopTime) || world().clock().timeScale == 0;
}

// ---- Frame update ----

void PlayerController::onUpdate() {
    // Comes before the freeze test so that presses and releases are followed during a pause as
    // well. Otherwise a finger lifted meanwhile would still count as dragging, and the next drag
    // would start from an old position.
    SampleInput();
    // Frozen or paused, nothing fires: a volley started now would hang at the ship's nose.
    if (IsFrozen()) return;
    ProcessSPCounters();
    const InputAssistant input(world());
    if (input.IsShotButtonPressed()) Shot();
    if (input.WasSPButtonPressedThisFrame()) UseSP();
    sp.Update(world().clock().frameDeltaTime);
    if (PlayerStatusManager* status = playerStatusManager.get())
        status->playerShooters.DamageField(status->playerStatus, *this);
    // Runs after Shot, so a target found now is first there for the next frame's volley.
    LockOn();
    // Last, so the displays show the counters, gauge and status as this frame has left them.
    UpdateDisplays();
}

// Reduces the first finger or the left mouse button to three flags and a world position. Without
// any finger the flags are cleared first, so the mouse branch starts from a clean state and an
// idle frame leaves them all false.
void PlayerController::SampleInput() {
    const engine::InputState& in = engine::input(world());
    bool anyFinger = !in.touches().empty();
    if (!anyFinger) {
        isTouchDown = isTouching = isTouchUp = false;
        isSlowMoving = InputAssistant(world()).IsSlowButtonPressed();
    } else {
        isSlowMoving = false;  // no slow movement under touch
    }
    if (const engine::Touch* finger = in.touch(0)) {
        isTouchDown = finger->phase == engine::TouchPhase::Began;
        isTouching =
            finger->phase == engine::TouchPhase::Moved || finger->phase == engine::TouchPhase::Stationary;
        isTouchUp = finger->phase == engine::TouchPhase::Ended;
        touchPosition = ShipLinks::WindowToWorld(world(), finger->position);
    } else if (!anyFinger && (in.mouseHeld(0) || in.mouseReleased(0))) {
        // On the desktop the left mouse button drags the ship as the first finger does.
        isTouchDown = in.mousePressed(0);
        // Leaves out the frame of the press, as a finger's Began phase does: a click gives
        // isTouchDown first, isTouching from the following frame and isTouchUp on release.
        isTouching = in.mouseHeld(0) && !in.mousePressed(0);
        // A button released and pressed again within one frame is held at its end, so it counts as
        // a new press, not as a release.
        isTouchUp = in.mouseReleased(0) && !in.mouseHeld(0);
        touchPosition = ShipLinks::WindowToWorld(world(), in.mousePosition());
    }
    if (isTouchDown) {
        // Anchors the drag where it begins. Without this the first step would move the ship by the
        // whole distance between the end of the last drag and the new touch.
        beforeMousePos = touchPosition;
        beforeMoveVector = {};
        IsMouseUsed = true;
    } else if (isTouchUp) {
        beforeMoveVector = {};
        IsMouseUsed = false;
    }
}

// Called in every unfrozen frame while the button is held, so the rate of fire has to come from
// the guns themselves. Entries of options can be empty references and are passed over.
void PlayerController::Shot() {
    if (PlayerStatusManager* status = playerStatusManager.get())
        status->playerShooters.Shot(status->playerStatus, *this);
    for (const engine::Ref<Option>& option : options)
        if (option) option->Shot();
}

// Keeps one target for as long as the shot is held and the target stays active; it does not switch
// when another enemy comes into the corridor. Releasing the button or losing the lockOn status
// drops the target at once.
void PlayerController::LockOn() {
    PlayerStatusManager* status = playerStatusManager.get();
    bool held = InputAssistant(world()).IsShotButtonPressed();
    if (!status || !status->playerStatus.lockOn || !held) {
        lockOnTarget.reset();
    } else if (!lockOnTarget || !lockOnTarget->activeInHierarchy()) {
        // A target that died (destroyed, or switched off as the sandbox's turrets are) is
        // replaced by a new search at once.
        lockOnTarget.reset();
        if (auto* physics = world().service<engine::PhysicsWorld>()) {
            // The corridor is a circle of lockOnRadius swept straight up from the ship, so enemies
            // beside or below it are not found.
            Vec2 origin = transform().position().xy();
            // Hits come nearest first, so the farthest enemy in the corridor is taken last.
            for (const engine::RaycastHit& hit :
                 physics->circleCastAll(origin, handling.lockOnRadius, {0, 1}, handling.lockOnDistance)) {
                engine::Entity& other = hit.collider->entity();
                if (!other.compareTag(TagNames::Enemy)) continue;
                // Tagged enemies without a hull, or invisible ones, are passed over and leave an
                // earlier find in place.
                if (ShipLinks::HasHull(&other) && !ShipLinks::Invisible(&other)) lockOnTarget = &other;
            }
        }
    }
    engine::Entity* target = lockOnTarget.get();
    SetActive(lockOnObject, target != nullptr);
    // The marker is placed again each frame, since the target keeps moving after it was chosen.
    if (target && lockOnObject) lockOnObject->transform().setPosition(target->transform().position());
}

// Derives each display's state afresh from counters, stock and status rather than switching it
// where the change happens. Whatever alters a counter therefore has no display to look after.
void PlayerController::UpdateDisplays() {
    const PlayerStatusManager* status = playerStatusManager.get();
    bool shipActive = entity().activeInHierarchy();
    SetActive(parallelOptionsParent, shipActive);
    // The shield shows only with a full stock: with maxStock 3 it is hidden at 2.
    SetActive(shieldObject, sp.type == SPType::Shield && sp.stock == sp.maxStock);
    SetActive(bladeObject, bladeCounter > 0);
    SetActive(hyperGaugeObject, hyperCounter > 0);
    SetActive(decoyObject, decoyCounter > 0);
    SetActive(fieldObject_1, shipActive && status && status->playerStatus.field > 0);
    SetActive(fieldObject_2, status && status->playerStatus.powerfulField);
    // The component's entity is wrapped in a reference so that the same helper can switch it.
    if (barrier) SetActive(engine::EntityRef(&barrier->entity()), status && status->playerStatus.barrier > 0);
    Vec3 here = transform().position();
    // These three are placed on the ship each frame; the decoy is left out because it has to stay
    // where it was dropped.
    for (const auto& display : {shieldObject, bladeObject, hyperGaugeObject})
        if (display) display->transform().setPosition(here);
    if (hyperGaugeImage) {
        Vec3 scale = hyperGaugeImage->transform().localScale();
        // The cast makes this a fraction instead of a whole-number division: 75 of 300 frames give
        // 0.25, where integers would give 0. The divisor is at least 1 by checkContent.
        scale.x = std::clamp(static_cast<float>(hyperCounter) / spTuning.hyperFrames, 0.0f, 1.0f);
        hyperGaugeImage->transform().setLocalScale(scale);
    }
    // The field's rings are drawn one world unit across their radius, scaled to its reach.
    if (status && status->playerStatus.field > 0) {
        float reach = PlayerStatusManager::PlayerShooters::FieldRadius(status->playerStatus.field);
        for (const auto& ring : {fieldObject_1, fieldObject_2})
            if (ring) ring->transform().setLocalScale({reach, reach, 1});
    }
}

// ---- Physics step ----

void PlayerController::onPhysicsStep() {
    // Nothing below runs while time is stopped, so the carrier of the parallel options halts
    // together with the ship.
    if (gameManager && gameManager->stopTime) return;
    const engine::InputState& in = engine::input(world());
    movedThisStep = false;
    if (in.gamepadConnected()) GamepadControl();
    // GamepadControl has just written beforeMoveVector, so a length of 0 means that the gamepad
    // asked for no movement and a finger or the mouse may steer instead.
    if (!in.gamepadConnected() || beforeMoveVector.length() == 0) TouchControl();
    // The keyboard moves the ship when neither a stick nor a finger did.
    if (!movedThisStep) PlayerControllWithKeyboard();
    if (parallelOptionsParent) {
        Vec3 ship = transform().position();
        Vec3 carrier = parallelOptionsParent->transform().position();
        // t is the share of the gap that remains, not the share covered: a step of 0.02 s at a
        // rate of 10 gives 0.2, so a carrier 1 unit away ends 0.2 units away. A larger rate means
        // more lag, and at 1 the carrier does not move.
        float t = std::clamp(world().clock().fixedDeltaTime * handling.optionsFollowRate, 0.0f, 1.0f);
        parallelOptionsParent->transform().setPosition(ship + (carrier - ship) * t);
    }
}

// Needs the lower left corner to be no greater than the upper right one on both axes, since
// std::clamp is undefined for reversed bounds.
Vec2 PlayerController::ClampToRange(Vec2 p) const {
    return {std::clamp(p.x, movementRange.lowerLeftPosition.x, movementRange.upperRightPosition.x),
            std::clamp(p.y, movementRange.lowerLeftPosition.y, movementRange.upperRightPosition.y)};
}

void PlayerController::MoveAtSpeed(Vec2 direction) {
    float m = isSlowMoving ? movementSpeed.lowSpeedMultipliar : 1.0f;
    // The factors multiply: speed 8, slow factor 0.5 and sensitivity 1 give 4 units a second, or
    // 0.08 units in a step of 0.02 s.
    Vec2 velocity = direction * (movementSpeed.speed * m * MoveSensivity(world()));
    Vec2 target = ClampToRange(transform().position().xy() + velocity * world().clock().fixedDeltaTime);
    if (rb2d) rb2d->movePosition(target);
    // Stores the velocity asked for, not the distance gained after clamping. A stick pushed
    // against the edge of the range therefore still counts as steering and keeps touch from taking
    // over.
    beforeMoveVector = velocity;
}

void PlayerController::GamepadControl() {
    const engine::InputState& in = engine::input(world());
    Vec2 v = in.leftStick();
    if (v.length() < handling.stickDeadZone) v = {};
    // The d-pad is asked only when the stick rests inside its dead zone, so the two never add up.
    if (v == Vec2{}) v = in.dpad();
    if (v.length() < handling.stickDeadZone)
        v = {};
    else if (v.length() > 1)
        v = v.normalized();
    // Called for a zero vector too, because that resets beforeMoveVector, and onPhysicsStep relies
    // on the zero to let touch have its turn.
    MoveAtSpeed(v);
    // Compares the direction rather than the position, so steering into the edge also keeps the
    // keyboard out of this step.
    movedThisStep = v != Vec2{};
}

// Moves the ship by how far the finger travelled, not to where it is, so the ship need not be
// under the finger.
void PlayerController::TouchControl() {
    if (!isTouching) return;
    Vec2 d = (touchPosition - beforeMousePos) * MoveSensivity(world());
    Vec2 current = transform().position().xy();
    Vec2 target = ClampToRange(current + d);
    // Here too t is the part left out: 0.02 s at a rate of 10 gives 0.2, and the ship covers 80
    // percent of the way to the target in this step.
    float t = std::clamp(world().clock().fixedDeltaTime * handling.touchFollowRate, 0.0f, 1.0f);
    if (rb2d) rb2d->movePosition(target + (current - target) * t);
    // Has to advance here, in the step: input is sampled once a frame, so a second physics step in
    // the same frame finds a difference of 0. Without it the same finger movement would be applied
    // twice.
    beforeMousePos = touchPosition;
    beforeMoveVector = d;
    movedThisStep = movedThisStep || d != Vec2{};
}

void PlayerController::PlayerControllWithKeyboard() {
    const InputAssistant in(world());
    Vec2 v{in.GetAxisRaw(InputAssistant::Axis::Horizontal), in.GetAxisRaw(InputAssistant::Axis::Vertical)};
    // Right and Up together give (1, 1), which normalising shortens to about (0.71, 0.71), so
    // diagonal flight is no faster than straight flight.
    MoveAtSpeed(v.normalized());
}

// ---- Queries ----

Vec3 PlayerController::GetPosition() const {
    // While a decoy is out, callers asking for the ship's position get the decoy's instead. Code
    // that needs the ship itself has to read its transform.
    if (decoyCounter > 0 && decoyObject) return decoyObject->transform().position();
    return transform().position();
}

Vec2 PlayerController::GetVelocity() const {
    return rb2d ? rb2d->velocity() : Vec2{};
}

// Covers what later steps build on: the special weapon, the drag and the running counters. The
// options enter by number alone, since each Option adds its own state.
void PlayerController::hashState(engine::StateHash& hash) const {
    hash.add(sp.type);
    hash.add(sp.stock);
    hash.add(sp.gauge);
    hash.add(IsMouseUsed);
    hash.add(beforeMousePos);
    hash.add(beforeMoveVector);
    for (int32_t counter : {bombCounter, collectItemCounter, bladeCounter, hyperCounter, decoyCounter})
        hash.add(counter);
    // Only whether there is a target is added, not which entity it is.
    hash.add(static_cast<bool>(lockOnTarget));
    hash.add(stealthRemaining);
    hash.add(options.size());
}

}  // namespace game
