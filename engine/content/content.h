#pragma once
// The content loader: JSON files under content/ (comments allowed) become data assets,
// templates (stored entity trees to clone) and scenes. Everything is loaded and checked at
// start; a bad file raises ContentError naming the file, the entry and the field.
//
// content/<section>/*.json   read by a section loader a module registered (art, sound, ...)
// content/assets/*.json      {"assets": [{"type": "PowerUp", "id": "wide_shot", ...fields}]}
// content/templates/*.json   {"templates": [{"id": "bullet_needle", ...entity}]}
// content/scenes/<Name>.json {"entities": [entity, ...]}
//
// An entity: {"name", "tag", "layer" (number or layer name), "active", "position": [x, y(, z)],
//   "rotation": degrees, "scale": number or [x, y(, z)],
//   "components": [{"type": "Bullet", "enabled": true, ...fields}], "children": [entity, ...]}
// or an instance of a template: {"template": "id", ...the same keys}, where "components"
// entries set fields on the template's component of that type (or add one) and "children"
// are added to the template's own.
// The game may add keys of its own to entities (ContentRegistry::entityKey), which expand
// into plain entities before they are built; a type may check its values once they are all
// read (ContentChecked in fields.h).
// References: "Child/Grandchild" within the template or scene (from its root; "." is the
// root itself), "@id" for the root of another template; assets by id.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace engine {

struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Loaded assets by type and id, in load order. Owns them.
class Assets {
public:
    void add(std::type_index type, const std::string& id, std::shared_ptr<void> asset);
    template <class T>
    T& add(const std::string& id, std::unique_ptr<T> asset) {
        T& ref = *asset;
        add(typeid(T), id, std::shared_ptr<void>(std::move(asset)));
        return ref;
    }
    const void* find(std::type_index type, std::string_view id) const;
    template <class T>
    const T* find(std::string_view id) const {
        return static_cast<const T*>(find(typeid(T), id));
    }
    template <class T>
    std::vector<const T*> all() const {
        std::vector<const T*> out;
        auto it = byType_.find(typeid(T));
        if (it != byType_.end())
            for (const auto& entry : it->second.ordered)
                out.push_back(static_cast<const T*>(entry.second.get()));
        return out;
    }
    // The id an asset was loaded under, or "" for one that is not here.
    std::string idOf(std::type_index type, const void* asset) const;

private:
    struct Table {
        std::vector<std::pair<std::string, std::shared_ptr<void>>> ordered;
        std::unordered_map<std::string, size_t> index;
    };
    std::unordered_map<std::type_index, Table> byType_;
};

// Reads the files of one content folder into assets (art recipes, sound recipes, settings).
// Throw FieldError or ContentError; the loader adds the file name.
using SectionLoader = std::function<void(const Json& document, const std::string& file)>;

// What content may name: component types, data asset types, sections, layer names.
class ContentRegistry {
public:
    template <class T>
    void component() {
        const ComponentType& type = componentType<T>();
        components_[type.name] = &type;
    }
    // A data asset: a record with kTypeName, describe and a default constructor. A record
    // with a string member `id` is given the id it is loaded under.
    template <class T>
    void asset() {
        AssetType a;
        a.type = typeid(T);
        a.fields = &fieldsOf<T>();
        a.create = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
        if constexpr (ContentChecked<T>)
            a.check = [](const void* asset) { T::checkContent(*static_cast<const T*>(asset)); };
        if constexpr (requires(T t) { t.id = std::string(); })
            a.setId = [](void* asset, const std::string& id) { static_cast<T*>(asset)->id = id; };
        assetTypes_[T::kTypeName] = a;
    }
    // Sections load in the order registered, before assets and templates.
    void section(std::string folder, SectionLoader loader) {
        sections_.emplace_back(std::move(folder), std::move(loader));
    }
    void layerName(std::string name, int layer) { layers_[std::move(name)] = layer; }
    // A key of the game's own in entity objects: an entity that has it is handed to `expand`,
    // which returns the plain entity to build in its place (a formation becomes its ships).
    // Throw FieldError for a bad value; the loader names the file, the entity and the key.
    using EntityExpander = std::function<Json(const Json& entity)>;
    void entityKey(std::string key, EntityExpander expand) { expanders_[std::move(key)] = std::move(expand); }
    const std::map<std::string, EntityExpander>& entityKeys() const { return expanders_; }

    const ComponentType* findComponent(std::string_view name) const;
    struct AssetType {
        std::type_index type = typeid(void);
        const std::vector<FieldInfo>* fields = nullptr;
        std::function<std::shared_ptr<void>()> create;
        std::function<void(const void*)> check;  // the type's checkContent, if any
        std::function<void(void* asset, const std::string& id)> setId;  // or none
    };
    const AssetType* findAsset(std::string_view name) const;
    const std::vector<std::pair<std::string, SectionLoader>>& sections() const { return sections_; }
    const std::map<std::string, int>& layers() const { return layers_; }

private:
    std::map<std::string, const ComponentType*, std::less<>> components_;
    std::map<std::string, AssetType, std::less<>> assetTypes_;
    std::vector<std::pair<std::string, SectionLoader>> sections_;
    std::map<std::string, int> layers_;
    std::map<std::string, EntityExpander> expanders_;
};

// Parses JSON with comments; a syntax error names the file and line.
Json parseContentJson(std::string_view text, const std::string& file);

class Content {
public:
    Content(World& world, const ContentRegistry& registry, Assets& assets);
    ~Content();

    // Loads every file under `root`. Throws ContentError.
    void loadFolder(const std::string& root);
    // The same from documents in memory (tests): file name -> text, names as under root.
    void loadDocuments(const std::map<std::string, std::string>& files);

    // A template's stored root, to clone; null when there is none.
    Entity* findTemplate(std::string_view id) const;
    bool hasScene(std::string_view name) const;
    // Clones a scene's entities into the world (the world's scene builder calls this).
    void buildScene(const std::string& name);
    std::vector<std::string> sceneNames() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
