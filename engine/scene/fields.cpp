/*
 * Checks JSON values and turns them into C++ fields, raising FieldError when a value has the wrong
 * kind or does not fit. The codecs in the header call down into the readers here; readDescribed
 * goes the other way, looking up each JSON key in a field table and running that field's stored
 * read function, which may come back here for nested records. Errors gather their path on the way
 * out, each level adding its own key. No state is kept between calls.
 */
#include "engine/scene/fields.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/io/printable.h"

namespace engine {

std::string jsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "true/false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a whole number";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

// The header only declares this template, so other files link against the instantiations listed
// below it; a new scalar type needs its own line there.
template <class M>
void readScalar(const Json& j, M& out) {
    // Must be tested before the integral branch, since bool counts as an integral type too.
    if constexpr (std::is_same_v<M, bool>) {
        if (!j.is_boolean()) throw FieldError("expected true or false, found " + jsonTypeName(j));
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<M>) {
        // A number written as 3.0 is stored as a float and refused here. numberAs then checks the
        // range: 300 for an unsigned char throws instead of wrapping to 44.
        if (!j.is_number_integer()) throw FieldError("expected a whole number, found " + jsonTypeName(j));
        out = numberAs<M>(j);
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!j.is_number()) throw FieldError("expected a number, found " + jsonTypeName(j));
        out = numberAs<M>(j);
    } else {
        static_assert(std::is_same_v<M, std::string>);
        if (!j.is_string()) throw FieldError("expected a string, found " + jsonTypeName(j));
        out = j.get<std::string>();
    }
}

// Every type a field of this kind may have.
template void readScalar(const Json&, bool&);
template void readScalar(const Json&, signed char&);
template void readScalar(const Json&, unsigned char&);
template void readScalar(const Json&, short&);
template void readScalar(const Json&, unsigned short&);
template void readScalar(const Json&, int&);
template void readScalar(const Json&, unsigned&);
template void readScalar(const Json&, long&);
template void readScalar(const Json&, unsigned long&);
template void readScalar(const Json&, long long&);
template void readScalar(const Json&, unsigned long long&);
template void readScalar(const Json&, float&);
template void readScalar(const Json&, double&);
template void readScalar(const Json&, std::string&);

bool isWholeNumber(const Json& j) {
    return j.is_number_integer();
}

namespace {
template <class Name>
size_t indexOfName(const Json& j, const Name* names, size_t count) {
    if (!j.is_string()) throwNotAnEnumValue(j);
    const std::string& name = j.get_ref<const std::string&>();
    // The position found is cast straight to the enum, so the names must follow the enumerators'
    // order from 0: with {"idle", "run"}, "run" gives 1.
    for (size_t i = 0; i < count; ++i)
        if (name == names[i]) return i;
    throw FieldError("unknown value \"" + name + "\"");
}
}  // namespace

size_t enumIndexByName(const Json& j, const char* const* names, size_t count) {
    return indexOfName(j, names, count);
}

size_t enumIndexByName(const Json& j, const std::string_view* names, size_t count) {
    return indexOfName(j, names, count);
}

void throwNotAnEnumValue(const Json& j) {
    throw FieldError("expected an enumeration value, found " + jsonTypeName(j));
}

size_t listSize(const Json& j) {
    if (!j.is_array()) throw FieldError("expected a list, found " + jsonTypeName(j));
    return j.size();
}

// Does no checking of its own: call listSize first and keep i below its result.
const Json& listElement(const Json& j, size_t i) {
    return j[i];
}

const std::string* stringOrNull(const Json& j, const char* expected) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) throw FieldError(std::string("expected ") + expected + ", found " + jsonTypeName(j));
    return &j.get_ref<const std::string&>();
}

float readFloat(const Json& j) {
    if (!j.is_number()) throw FieldError("expected a number, found " + jsonTypeName(j));
    return numberAs<float>(j);
}

// The loop follows the keys in `j`, so a field the content leaves out keeps the value `dst`
// already had. A throw partway leaves the earlier fields written.
void readDescribed(void* dst, const std::vector<FieldInfo>& fields, const Json& j, FieldResolver& r,
                   std::initializer_list<std::string_view> skipped) {
    if (!j.is_object()) throw FieldError("expected an object, found " + jsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(skipped.begin(), skipped.end(), it.key()) != skipped.end()) continue;
        const FieldInfo* found = nullptr;
        for (const FieldInfo& f : fields)
            if (f.name == it.key()) {
                found = &f;
                break;
            }
        if (!found) throw FieldError("unknown field " + quote(it.key()));
        try {
            found->read(dst, it.value(), r);
        } catch (const FieldError& e) {
            // Prefixes pile up from the inside out: a string as the third element of a float list
            // "points" reads "points: [2]: expected a number, found a string".
            throw FieldError(it.key() + ": " + e.what());
        }
    }
}

// Both pointers must be to the type the table was built for, since the stored functions cast them
// from void* unchecked.
void copyDescribed(void* dst, const void* src, const std::vector<FieldInfo>& fields, const CloneMap& map) {
    for (const FieldInfo& f : fields) f.copy(dst, src, map);
}

const FieldInfo* ComponentType::field(std::string_view fieldName) const {
    if (!fields) return nullptr;
    for (const FieldInfo& f : *fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

namespace {
// `out` needs room for `max` floats. Elements the list lacks are left alone, so the caller's
// initial values serve as defaults.
void readFloats(const Json& j, float* out, size_t min, size_t max, const char* what) {
    if (!j.is_array() || j.size() < min || j.size() > max)
        throw FieldError(std::string("expected ") + what + ", found " + jsonTypeName(j));
    for (size_t i = 0; i < j.size(); ++i) out[i] = readFloat(j[i]);
}
}  // namespace

void FieldCodec<Vec2>::read(const Json& j, Vec2& out, FieldResolver&) {
    float v[2] = {0, 0};
    readFloats(j, v, 2, 2, "[x, y]");
    out = {v[0], v[1]};
}

void FieldCodec<Vec3>::read(const Json& j, Vec3& out, FieldResolver&) {
    float v[3] = {0, 0, 0};
    readFloats(j, v, 2, 3, "[x, y] or [x, y, z]");
    out = {v[0], v[1], v[2]};
}

void FieldCodec<Color>::read(const Json& j, Color& out, FieldResolver&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        // strtol stops quietly at a bad digit, so every character after the # is checked before
        // any is converted.
        for (size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i]));
        if (!ok) throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + quote(s));
        // "#ff8000" gives 255/255 = 1, 128/255 = about 0.5 and 0, with alpha 1 as there is no
        // fourth pair.
        auto channel = [&](size_t at) { return std::strtol(s.substr(at, 2).c_str(), nullptr, 16) / 255.0f; };
        out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        return;
    }
    // List channels are taken as written, neither divided by 255 nor clamped; three numbers leave
    // alpha at 1.
    float v[4] = {1, 1, 1, 1};
    readFloats(j, v, 3, 4, "[r, g, b] or [r, g, b, a] or \"#rrggbb\"");
    out = {v[0], v[1], v[2], v[3]};
}

}  // namespace engine
