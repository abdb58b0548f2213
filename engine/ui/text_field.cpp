// One line of typed text, edited while focused.
#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/ui_registry.h"
#include "engine/ui/utf8.h"

namespace engine::ui {

namespace {

// The characters of `typed` the field takes: printable ones (no control characters), digits only
// when asked.
std::string accepted(const std::string& typed, bool digitsOnly) {
    std::string out;
    for (char c : typed) {
        // char may be signed, so the bytes from 0x80 up that make multi-byte UTF-8 characters
        // could otherwise compare as negative and be dropped.
        auto u = static_cast<unsigned char>(c);
        if (digitsOnly ? (c >= '0' && c <= '9') : (u >= 0x20 && u != 0x7F)) out += c;
    }
    return out;
}

// `s` cut to `limit` characters (0: no limit).
std::string limited(std::string s, int limit) {
    // Cuts at a character's byte offset, so a multi-byte character isn't split.
    if (limit > 0 && characterCount(s) > limit) s.resize(byteOffset(s, limit));
    return s;
}

}  // namespace

void TextField::setText(std::string value) {
    value = limited(accepted(value, digitsOnly), characterLimit);
    // Bounded before onValueChanged fires, so its handler finds the caret within the new text.
    caret_ = std::min(caret_, characterCount(value));
    if (value == text) return;
    text = std::move(value);
    if (onValueChanged) onValueChanged(text);
}

void TextField::beginEditing() {
    if (!isInteractable()) return;
    editing_ = true;
    caret_ = characterCount(text);
}

void TextField::insert(const std::string& typed) {
    std::string add = accepted(typed, digitsOnly);
    if (characterLimit > 0) add = limited(add, std::max(0, characterLimit - characterCount(text)));
    if (add.empty()) return;
    // Edits a copy, as setText compares the new value with text to decide whether to notify.
    std::string value = text;
    // caret_ counts characters while insert wants bytes: after a single two-byte character, caret
    // 1 is byte 2.
    value.insert(byteOffset(value, caret_), add);
    int after = caret_ + characterCount(add);
    setText(std::move(value));
    // Bounded again, since the limit or the handler may have left the text shorter than expected.
    caret_ = std::min(after, characterCount(text));
}

void TextField::erase(int from, int count) {
    int length = characterCount(text);
    from = std::clamp(from, 0, length);
    count = std::clamp(count, 0, length - from);
    // Delete at the end of the text arrives here with its count clamped to 0 and fires nothing.
    if (count == 0) return;
    std::string value = text;
    size_t a = byteOffset(value, from), b = byteOffset(value, from + count);
    value.erase(a, b - a);
    setText(std::move(value));
    caret_ = from;
}

void TextField::handleFocusedFrame(const InputState& in) {
    // After Enter or Escape the field can still have focus without editing; typing is then ignored
    // until a submit or a new focus starts it again.
    if (!editing_) return;
    if (!isInteractable()) {
        editing_ = false;
        return;
    }
    // Typed text goes in before the keys act, so a Backspace in the same frame removes the last
    // character typed.
    if (!in.text().empty()) insert(in.text());
    // Without the caret check, Backspace at the start would have erase clamp -1 to 0 and remove
    // the first character.
    if (in.keyPressed(Key::Backspace) && caret_ > 0) erase(caret_ - 1, 1);
    if (in.keyPressed(Key::Delete)) erase(caret_, 1);
    if (in.keyPressed(Key::Left)) caret_ = std::max(0, caret_ - 1);
    if (in.keyPressed(Key::Right)) caret_ = std::min(characterCount(text), caret_ + 1);
    if (in.keyPressed(Key::Home)) caret_ = 0;
    if (in.keyPressed(Key::End)) caret_ = characterCount(text);
    if (in.keyPressed(Key::Escape)) editing_ = false;
    if (in.keyPressed(Key::Enter) || in.keyPressed(Key::KpEnter)) {
        // Cleared before the handler runs, so onSubmit sees editing() false.
        editing_ = false;
        if (onSubmit) onSubmit(text);
    }
}

bool TextField::handleMove(MoveDirection) {
    // Up and Down (and the gamepad) leave the field; the keyboard's Left and Right never reach here
    // while editing.
    editing_ = false;
    return false;
}

void TextField::onLateUpdate() {
    Selectable::onLateUpdate();
    if (Text* shown = textComponent.get()) {
        shown->text = text;
        // The caret shows while the field is both editing and focused; -1 hides it.
        shown->caret_ = editing_ && hasFocus() ? caret_ : -1;
    }
    if (Graphic* hint = placeholder.get()) hint->setEnabled(text.empty());
}

void TextField::describe(Fields<TextField>& f) {
    describeSelectable(f);
    f.field("text", &TextField::text);
    f.field("digitsOnly", &TextField::digitsOnly);
    f.field("characterLimit", &TextField::characterLimit);
    f.field("textComponent", &TextField::textComponent);
    f.field("placeholder", &TextField::placeholder);
}

}  // namespace engine::ui
