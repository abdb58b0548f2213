#pragma once
// Field tables: each component type (and each nested record) declares its authored fields
// once, in a static `describe`, and the same table loads them from content and copies them
// when an entity tree is cloned.
//
//   struct Bullet : engine::Component {
//       static constexpr const char* kTypeName = "Bullet";
//       float speed = 10;
//       engine::EntityRef target;
//       static void describe(engine::Fields<Bullet>& f) {
//           f.field("speed", &Bullet::speed);
//           f.field("target", &Bullet::target);
//       }
//   };
//
// Supported field types: bool, integers, float, double, std::string, enums (integers, or
// names where EnumNames<E> is specialised), Vec2, Vec3, Color, std::vector of any of these,
// Ref<Entity> and Ref<SomeComponent> (paths inside the tree being loaded, or "@template"),
// `const T*` to a data asset or other loaded asset (by id), and any struct with a describe.
//
// Only the JSON library's declarations are read here: a field's reading goes through the
// functions below that take the value by reference and are defined with the library, so a
// component's describe compiles without it. A file that looks into JSON values includes
// <nlohmann/json.hpp> itself.
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {

using Json = nlohmann::json;

// A content value that does not fit its field; the loader adds file and entity path.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A JSON number as M: a whole number for an integer type, any number for a floating one.
// FieldError for another kind of value or one M cannot hold (a cast out of range would be
// undefined, or would wrap). For files that include the JSON library (J is any of its types).
template <class M, class J = Json>
M numberAs(const J& j) {
    if constexpr (std::is_integral_v<M>) {
        if (!j.is_number_integer())
            throw FieldError("expected a whole number, found " + j.dump().substr(0, 40));
        if (j.is_number_unsigned()) {
            auto value = j.template get<uint64_t>();
            if (!std::in_range<M>(value)) throw FieldError(j.dump() + " is out of range");
            return static_cast<M>(value);
        }
        auto value = j.template get<int64_t>();
        if (!std::in_range<M>(value)) throw FieldError(j.dump() + " is out of range");
        return static_cast<M>(value);
    } else {
        static_assert(std::is_floating_point_v<M>);
        if (!j.is_number()) throw FieldError("expected a number, found " + j.dump().substr(0, 40));
        auto value = j.template get<double>();
        if (!(std::abs(value) <= static_cast<double>(std::numeric_limits<M>::max())))
            throw FieldError(j.dump() + " is out of range");
        return static_cast<M>(value);
    }
}

// Maps the entities of a cloned tree onto their copies.
struct CloneMap {
    std::unordered_map<const Entity*, Entity*> entities;
    Entity* map(Entity* source) const {
        auto it = entities.find(source);
        return it == entities.end() ? source : it->second;
    }
};

// What a field needs from the loader to resolve references; implemented by engine/content.
class FieldResolver {
public:
    virtual ~FieldResolver() = default;
    // "Child/Grandchild" within the tree being loaded ("." is its root), or "@id" for the
    // root of another template. Throws FieldError when nothing is there.
    virtual Entity* resolveEntity(std::string_view path) = 0;
    // A loaded asset of the given type by id; throws FieldError when there is none.
    virtual const void* resolveAsset(std::type_index type, std::string_view id) = 0;
};

// Names of an enumeration's values, in order from 0, for content that spells them.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

template <class T>
class Fields;

template <class T>
concept Describable = requires(Fields<T>& f) {
    T::describe(f);
};

// A type may check its values once content has set them all, for limits no single field
// shows (a list long enough for a count, a speed a delay divides by):
//   static void checkContent(const T& self);  // throws FieldError("field: problem")
// The loader names the file and the entry and puts the type's name before the field.
template <class T>
concept ContentChecked = requires(const T& t) {
    T::checkContent(t);
};

struct FieldInfo {
    std::string name;
    std::function<void(void* dst, const void* src, const CloneMap&)> copy;
    std::function<void(void* dst, const Json&, FieldResolver&)> read;
};

template <class M>
struct FieldCodec;

// How a content error names the kind of a value: "a string", "a list", "true/false" ...
std::string jsonTypeName(const Json& j);

// The readers the codecs below hand a value to, defined beside the JSON library.
// A bool, an integer, a float or double, or a std::string; FieldError when `j` is not one
// or does not fit.
template <class M>
void readScalar(const Json& j, M& out);
bool isWholeNumber(const Json& j);
// The index of the name `j` spells among `names` (count of them, as EnumNames spells them);
// FieldError for another name or a value that is not a string.
size_t enumIndexByName(const Json& j, const char* const* names, size_t count);
size_t enumIndexByName(const Json& j, const std::string_view* names, size_t count);
[[noreturn]] void throwNotAnEnumValue(const Json& j);
// A list's length and elements; FieldError when `j` is not a list.
size_t listSize(const Json& j);
const Json& listElement(const Json& j, size_t i);
// The string `j` holds, or null for a JSON null; FieldError naming `expected` (a path, an
// id) for anything else. Points into `j`.
const std::string* stringOrNull(const Json& j, const char* expected);

template <class T>
class Fields {
public:
    template <class M>
    Fields& field(std::string name, M T::*member) {
        FieldInfo info;
        info.name = std::move(name);
        info.copy = [member](void* dst, const void* src, const CloneMap& map) {
            FieldCodec<M>::copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, map);
        };
        info.read = [member](void* dst, const Json& j, FieldResolver& r) {
            FieldCodec<M>::read(j, static_cast<T*>(dst)->*member, r);
        };
        list.push_back(std::move(info));
        return *this;
    }
    std::vector<FieldInfo> list;
};

template <class T>
const std::vector<FieldInfo>& fieldsOf() {
    static const std::vector<FieldInfo> fields = [] {
        Fields<T> f;
        if constexpr (Describable<T>) T::describe(f);
        return f.list;
    }();
    return fields;
}

// Reads a JSON object into a described record; unknown members are errors.
// `skipped`: members of `j` that are not fields (an asset entry's "type" and "id").
void readDescribed(void* dst, const std::vector<FieldInfo>& fields, const Json& j, FieldResolver& r,
                   std::initializer_list<std::string_view> skipped = {});
void copyDescribed(void* dst, const void* src, const std::vector<FieldInfo>& fields, const CloneMap& map);

template <class M>
struct FieldCodec {
    static void read(const Json& j, M& out, FieldResolver& r) {
        if constexpr (std::is_arithmetic_v<M> || std::is_same_v<M, std::string>) {
            readScalar(j, out);
        } else if constexpr (std::is_enum_v<M>) {
            if (isWholeNumber(j)) {
                std::underlying_type_t<M> value;
                readScalar(j, value);
                out = static_cast<M>(value);
                return;
            }
            if constexpr (NamedEnum<M>) {
                const auto& names = EnumNames<M>::names;
                out = static_cast<M>(enumIndexByName(j, names, std::size(names)));
            } else {
                throwNotAnEnumValue(j);
            }
        } else if constexpr (Describable<M>) {
            readDescribed(&out, fieldsOf<M>(), j, r);
        } else {
            static_assert(sizeof(M) == 0, "no FieldCodec for this field type");
        }
    }
    static void copy(M& dst, const M& src, const CloneMap& map) {
        if constexpr (Describable<M>)
            copyDescribed(&dst, &src, fieldsOf<M>(), map);
        else
            dst = src;
    }
};

float readFloat(const Json& j);

template <>
struct FieldCodec<Vec2> {
    static void read(const Json& j, Vec2& out, FieldResolver&);
    static void copy(Vec2& d, const Vec2& s, const CloneMap&) { d = s; }
};
template <>
struct FieldCodec<Vec3> {
    static void read(const Json& j, Vec3& out, FieldResolver&);
    static void copy(Vec3& d, const Vec3& s, const CloneMap&) { d = s; }
};
template <>
struct FieldCodec<Color> {
    // [r, g, b(, a)] in 0..1, or "#rrggbb(aa)".
    static void read(const Json& j, Color& out, FieldResolver&);
    static void copy(Color& d, const Color& s, const CloneMap&) { d = s; }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static void read(const Json& j, std::vector<E>& out, FieldResolver& r) {
        const size_t size = listSize(j);
        out.clear();
        out.resize(size);
        for (size_t i = 0; i < size; ++i) {
            try {
                FieldCodec<E>::read(listElement(j, i), out[i], r);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
    static void copy(std::vector<E>& d, const std::vector<E>& s, const CloneMap& map) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<E>::copy(d[i], s[i], map);
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static void read(const Json& j, Ref<T>& out, FieldResolver& r) {
        const std::string* path = stringOrNull(j, "a path");
        if (!path) {
            out.reset();
            return;
        }
        Entity* e = r.resolveEntity(*path);
        if constexpr (std::is_same_v<T, Entity>) {
            out = Ref<Entity>(e);
        } else {
            T* c = e->getComponent<T>();
            if (!c) throw FieldError("\"" + *path + "\" has no such component");
            out = Ref<T>(c);
        }
    }
    static void copy(Ref<T>& d, const Ref<T>& s, const CloneMap& map);
};

// Points at an asset loaded by id (data assets, sprites, sound clips).
template <class T>
struct FieldCodec<const T*> {
    static void read(const Json& j, const T*& out, FieldResolver& r) {
        const std::string* id = stringOrNull(j, "an id");
        out = id ? static_cast<const T*>(r.resolveAsset(typeid(T), *id)) : nullptr;
    }
    static void copy(const T*& d, const T* const& s, const CloneMap&) { d = s; }
};

// Everything the world knows of a component type: how to make one, its fields, which
// callbacks it overrides.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    // The same made in place, at an address with room for `size` bytes, for a cloned tree's
    // block (null when `create` is).
    Component* (*construct)(void* at) = nullptr;
    size_t size = 0;
    const std::vector<FieldInfo>* fields = nullptr;
    uint32_t callbacks = 0;
    // The type's checkContent, when it has one; throws FieldError.
    std::function<void(const Component&)> check;
    const FieldInfo* field(std::string_view fieldName) const;
};

template <class T>
uint32_t overriddenCallbacks() {
    uint32_t bits = 0;
    if (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) bits |= kCallsUpdate;
    if (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>) bits |= kCallsLateUpdate;
    if (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>) bits |= kCallsPhysicsStep;
    if (!std::is_same_v<decltype(&T::onBecameVisible), void (Component::*)()> ||
        !std::is_same_v<decltype(&T::onBecameInvisible), void (Component::*)()>)
        bits |= kCallsVisibility;
    if (!std::is_same_v<decltype(&T::onPrefetch), void (Component::*)() const>) bits |= kCallsPrefetch;
    return bits;
}

template <class T>
const ComponentType& componentType() {
    static const ComponentType type = [] {
        ComponentType t;
        if constexpr (requires { T::kTypeName; })
            t.name = T::kTypeName;
        else
            t.name = typeid(T).name();
        t.type = typeid(T);
        if constexpr (std::is_default_constructible_v<T>) {
            static_assert(alignof(T) <= 64, "a component starts on a cache line in a cloned tree's block");
            t.create = [] { return std::make_unique<T>(); };
            t.construct = [](void* at) -> Component* { return ::new (at) T(); };
            t.size = sizeof(T);
        }
        t.fields = &fieldsOf<T>();
        t.callbacks = overriddenCallbacks<T>();
        if constexpr (ContentChecked<T>)
            t.check = [](const Component& c) { T::checkContent(static_cast<const T&>(c)); };
        return t;
    }();
    return type;
}

template <class T>
void FieldCodec<Ref<T>>::copy(Ref<T>& d, const Ref<T>& s, const CloneMap& map) {
    T* target = s.get();
    if (!target) {
        d.reset();
        return;
    }
    if constexpr (std::is_same_v<T, Entity>) {
        d = Ref<Entity>(map.map(target));
    } else {
        Entity* source = &target->entity();
        Entity* mapped = map.map(source);
        if (mapped == source) {
            d = s;
            return;
        }
        // The same component by position among its entity's components.
        const auto& from = source->components();
        const auto& to = mapped->components();
        for (size_t i = 0; i < from.size() && i < to.size(); ++i)
            if (from[i].get() == target) {
                d = Ref<T>(static_cast<T*>(to[i].get()));
                return;
            }
        d.reset();
    }
}

template <class T, class... Args>
T& Entity::addComponent(Args&&... args) {
    return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...), componentType<T>()));
}

}  // namespace engine
