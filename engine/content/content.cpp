/*
 * Turns parsed JSON documents into registered assets, stored template trees and one stored
 * container per scene, which buildScene later clones into the world. Loading runs in stages:
 * section loaders, then an index of all assets and templates, then asset fields, templates and
 * scenes. Entity trees are built in two passes, structure first and component fields second, so a
 * field can refer to an entity that comes later in the file. A template is built when something
 * first names it, or in a final sweep, and its state tells a finished one from one still in
 * progress. The passes hand each other pointers into the parsed JSON, so the documents must stay
 * in place while loading runs.
 */
#include "engine/content/content.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/io/files.h"
#include "engine/io/json_nesting.h"
#include "engine/io/log.h"
#include "engine/io/printable.h"

namespace engine {

namespace fs = std::filesystem;

// ---- Assets and registry ----------------------------------------------------------------

void Assets::add(std::type_index type, const std::string& id, std::shared_ptr<void> asset) {
    Table& t = byType_[type];
    // Checked before anything is stored, so a duplicate leaves the first asset and its position
    // untouched. Ids need to be unique within one type; two types may share an id.
    if (t.index.count(id)) throw ContentError("two assets of one kind share the id " + quote(id));
    // The index holds a position in `ordered`, so it must be taken before the append below.
    t.index[id] = t.ordered.size();
    t.ordered.emplace_back(id, std::move(asset));
}

const void* Assets::find(std::type_index type, std::string_view id) const {
    auto it = byType_.find(type);
    if (it == byType_.end()) return nullptr;
    auto at = it->second.index.find(std::string(id));
    return at == it->second.index.end() ? nullptr : it->second.ordered[at->second].second.get();
}

std::string Assets::idOf(std::type_index type, const void* asset) const {
    auto it = byType_.find(type);
    if (it == byType_.end()) return {};
    // Searches by address through all assets of the type, so the cost grows with their number,
    // unlike find().
    for (const auto& [id, a] : it->second.ordered)
        if (a.get() == asset) return id;
    return {};
}

const ComponentType* ContentRegistry::findComponent(std::string_view name) const {
    auto it = components_.find(name);
    return it == components_.end() ? nullptr : it->second;
}

const ContentRegistry::AssetType* ContentRegistry::findAsset(std::string_view name) const {
    auto it = assetTypes_.find(name);
    // Points into a std::map node, which stays put when further types are registered; load() keeps
    // such pointers until the fields are read.
    return it == assetTypes_.end() ? nullptr : &it->second;
}

Json parseContentJson(std::string_view text, const std::string& file) {
    // Entities and fields are read recursively: a document nested past any real file would
    // run the stack out.
    if (auto deep = jsonNestingProblem(text, /*comments=*/true))
        throw ContentError(printable(file, kMaxLongChars) + ": " + *deep);
    try {
        // The third argument makes the parser throw on bad input instead of returning a discarded
        // value, which the catch below depends on.
        return Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {  // a syntax error, or a number too large (1e999)
        std::string what = e.what();
        // Drop nlohmann's "[json.exception.parse_error.101] " prefix; keep "parse error at line ...".
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        // What the parser read is quoted in its message: outside bytes.
        throw ContentError(printable(file, kMaxLongChars) + ": " + printable(what, kMaxLongChars));
    }
}

// ---- Loader -----------------------------------------------------------------------------

namespace {

struct Document {
    std::string file;
    Json json;
};

// A component waiting for its fields, read once every entity of its tree exists.
struct PendingFields {
    Component* component;
    // Points into a document or into Impl::expanded, not at a copy, so both must outlive the
    // reading of the fields.
    const Json* entry;
    // Where the entity sits, such as "Boss/Turret"; used in error messages.
    std::string path;
};

}  // namespace

struct Content::Impl {
    World& world;
    const ContentRegistry& registry;
    Assets& assets;

    // Waiting is indexed but not started. Building is set for the whole of build(), so that a
    // template met again on the way can be recognised. Done means structure and fields are both
    // in.
    enum class State { Waiting, Building, Done };
    struct TemplateSource {
        std::string file;
        const Json* json = nullptr;
        // Set once the structure stands, before the fields are read.
        Entity* root = nullptr;
        State state = State::Waiting;
    };
    std::vector<Document> documents;
    std::map<std::string, TemplateSource, std::less<>> templates;
    std::map<std::string, Entity*, std::less<>> scenes;
    // Entities the game's keys expanded; kept for the loader's life, as pending fields point
    // into them.
    std::deque<Json> expanded;

    Impl(World& w, const ContentRegistry& r, Assets& a) : world(w), registry(r), assets(a) {}

    [[noreturn]] static void fail(const std::string& file, const std::string& where,
                                  const std::string& what) {
        // Gives "file: where: what", or "file: what" for an empty `where`. `what` goes in as it
        // is, so callers quote the outside text they put there. As this doesn't return, functions
        // with a result can end in it.
        throw ContentError(printable(file, kMaxLongChars) + ": " +
                           (where.empty() ? "" : printable(where, kMaxLongChars) + ": ") + what);
    }

    struct Resolver : FieldResolver {
        Impl& impl;
        // The tree that plain paths are looked up in; null while data assets are read, which
        // leaves them just the "@id" form.
        Entity* root;
        Resolver(Impl& i, Entity* r) : impl(i), root(r) {}
        Entity* resolveEntity(std::string_view path) override {
            // This may build the named template on the spot, in the middle of reading another's
            // fields.
            if (path.starts_with("@")) return impl.templateRoot(path.substr(1));
            if (!root) throw FieldError(quote(path) + " is not a template (\"@id\")");
            Transform* t = root->transform().find(path);
            if (!t) throw FieldError("no entity at " + quote(path));
            return &t->entity();
        }
        const void* resolveAsset(std::type_index type, std::string_view id) override {
            const void* a = impl.assets.find(type, id);
            // Throwing here means a field reader gets a real asset or no answer at all, not a null
            // to check.
            if (!a) throw FieldError("no asset \"" + std::string(id) + "\" of this kind");
            return a;
        }
    };

    Entity* templateRoot(std::string_view id) {
        auto it = templates.find(id);
        if (it == templates.end()) throw FieldError("no template " + quote(id));
        // A template in the Building state is accepted here, unlike in finishedTemplate(), because
        // a reference needs just the root's address. So when A's fields name "@B" and B's fields
        // name "@A", B gets A's root although A is still being read.
        if (it->second.state == State::Waiting) build(it->first, it->second);
        return it->second.root;
    }

    // A template ready to be instanced inside another: built with all its fields.
    Entity& finishedTemplate(const std::string& file, const std::string& where, const std::string& id) {
        auto it = templates.find(id);
        if (it == templates.end()) fail(file, where, "no template " + quote(id));
        // A clone needs the complete tree, so an unfinished template can't be used. If A has an
        // instance of B and B one of A, building A starts B, which finds A still Building and
        // stops here instead of recursing without end.
        if (it->second.state == State::Building) fail(file, where, "template \"" + id + "\" contains itself");
        if (it->second.state == State::Waiting) build(it->first, it->second);
        return *it->second.root;
    }

    void build(const std::string& id, TemplateSource& source) {
        // Must come before buildEntity(), which can lead back to this same template.
        source.state = State::Building;
        // Each template has its own list, since its paths are resolved from its own root and a
        // nested build must not mix its entries into the outer one.
        std::vector<PendingFields> pending;
        // The root is stored before readFields() runs, so that references back to this template
        // can find it.
        source.root = &buildEntity(*source.json, nullptr, id, source.file, pending, true);
        readFields(pending, source.root, source.file);
        source.state = State::Done;
    }

    static Vec3 readVec3(const Json& j, const std::string& file, const std::string& where, const char* key) {
        // With [x, y] the z value keeps what Vec3 starts with; the scale code in buildEntity()
        // sets its own z for that reason.
        Vec3 v;
        if (!j.is_array() || j.size() < 2 || j.size() > 3)
            fail(file, where, std::string(key) + ": expected [x, y] or [x, y, z], found " + jsonTypeName(j));
        float* parts[3] = {&v.x, &v.y, &v.z};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) fail(file, where, std::string(key) + ": expected numbers");
            *parts[i] = number(j[i], file, where, key);
        }
        return v;
    }

    static float number(const Json& j, const std::string& file, const std::string& where, const char* key) {
        try {
            // numberAs reports a bad value without saying where it is, so the error is raised
            // again with file, entity and key.
            return numberAs<float>(j);
        } catch (const FieldError& e) {
            fail(file, where, std::string(key) + ": " + e.what());
        }
    }

    int readLayer(const Json& j, const std::string& file, const std::string& where) {
        if (j.is_number_integer()) {
            if (!j.is_number_unsigned() && j.get<int64_t>() < 0) fail(file, where, "layer: expected 0 to 31");
            // The range is tested at 64 bits before narrowing to int: 4294967297 is refused here,
            // where a 32-bit int would have turned it into 1.
            if (j.get<uint64_t>() > 31) fail(file, where, "layer: expected 0 to 31");
            int layer = j.get<int>();
            return layer;
        }
        if (j.is_string()) {
            auto it = registry.layers().find(j.get<std::string>());
            if (it == registry.layers().end())
                fail(file, where, "layer: unknown layer " + quote(j.get<std::string>()));
            return it->second;
        }
        fail(file, where, "layer: expected a number or a layer name");
    }

    // Builds an entity's structure (entities and components); fields come later.
    Entity& buildEntity(const Json& j, Transform* parent, const std::string& path, const std::string& file,
                        std::vector<PendingFields>& pending, bool isTemplateRoot) {
        if (!j.is_object()) fail(file, path, "expected an entity object");
        // The first game key found, in the map's sorted order, replaces the whole entity, and
        // building starts again on the result. An expansion may therefore hold other game keys,
        // which get their turn in the next call.
        for (const auto& [key, expand] : registry.entityKeys()) {
            if (!j.contains(key)) continue;
            Json plain;
            try {
                plain = expand(j);
            } catch (const FieldError& e) {
                fail(file, path, key + ": " + e.what());
            } catch (const Json::exception& e) {
                fail(file, path, key + ": " + e.what());
            }
            // The same key in the result would be expanded again on every call, without end.
            if (plain.is_object() && plain.contains(key)) fail(file, path, key + ": did not expand");
            // A deque keeps references to its elements valid when it grows at the end. That
            // matters here, as `j` may itself be an earlier element and pending fields point into
            // others.
            expanded.push_back(std::move(plain));
            return buildEntity(expanded.back(), parent, path, file, pending, isTemplateRoot);
        }
        // The check runs after expansion, so an expander has to remove its own keys from what it
        // returns. "id" is accepted on a template's root entity alone.
        static const std::set<std::string> keys{"id",         "name",     "tag",      "layer",
                                                "active",     "position", "rotation", "scale",
                                                "components", "children", "template"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!keys.count(it.key()) || (it.key() == "id" && !isTemplateRoot))
                fail(file, path, "unknown key " + quote(it.key()));

        Entity* e;
        // An instance starts as a clone of the finished template, with that template's field
        // values already in place; the keys read below then override or add to them.
        if (auto t = j.find("template"); t != j.end()) {
            if (!t->is_string()) fail(file, path, "template: expected a template id");
            Entity& source = finishedTemplate(file, path, t->get<std::string>());
            CloneDef def;
            def.parent = parent;
            // The clone becomes part of a stored tree, so it is made a prototype like the other
            // entities here.
            def.asPrototype = true;
            e = &world.clone(source, def);
        } else {
            // The last part of the path: "Boss/Turret" gives "Turret". Without a slash, rfind
            // gives npos, and npos + 1 wraps to 0, which keeps the whole path.
            std::string name = path.substr(path.rfind('/') + 1);
            e = parent ? &world.createEntity(name, parent) : &world.createPrototype(name);
        }
        // get<>() throws type_error on a value of the wrong type, so one handler covers all three
        // keys.
        try {
            if (auto v = j.find("name"); v != j.end()) e->setName(v->get<std::string>());
            if (auto v = j.find("tag"); v != j.end()) e->setTag(v->get<std::string>());
            if (auto v = j.find("active"); v != j.end()) e->setActive(v->get<bool>());
        } catch (const Json::type_error&) {
            fail(file, path, "name and tag must be strings, active true or false");
        }
        if (auto v = j.find("layer"); v != j.end()) e->setLayer(readLayer(*v, file, path));
        Transform& tr = e->transform();
        if (auto v = j.find("position"); v != j.end())
            tr.setLocalPosition(readVec3(*v, file, path, "position"));
        if (auto v = j.find("rotation"); v != j.end()) {
            if (!v->is_number()) fail(file, path, "rotation: expected degrees");
            tr.setLocalRotation(number(*v, file, path, "rotation"));
        }
        if (auto v = j.find("scale"); v != j.end()) {
            if (v->is_number()) {
                // One number scales all three axes: 2 gives (2, 2, 2).
                float scale = number(*v, file, path, "scale");
                tr.setLocalScale({scale, scale, scale});
            } else {
                Vec3 s = readVec3(*v, file, path, "scale");
                // A flat scale leaves depth alone: [2, 3] becomes (2, 3, 1).
                if (v->size() == 2) s.z = 1;
                tr.setLocalScale(s);
            }
        }
        if (auto list = j.find("components"); list != j.end()) {
            if (!list->is_array()) fail(file, path, "components: expected a list");
            for (const Json& entry : *list) {
                if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                    fail(file, path, "a component needs \"type\"");
                std::string typeName = entry["type"].get<std::string>();
                const ComponentType* type = registry.findComponent(typeName);
                if (!type) fail(file, path, "unknown component type " + quote(typeName));
                // A component of the same type already on the entity is reused, which is how an
                // instance changes its template's values. It also means that a second entry of one
                // type in the same list sets the first one's component again.
                Component* c = nullptr;
                for (const auto& existing : e->components())
                    if (&existing->type() == type) c = existing.get();
                if (!c) {
                    // Tested just when a new component is needed: a type without `create` can
                    // still have its fields set where the entity already has one.
                    if (!type->create) fail(file, path, typeName + " cannot be made from content");
                    c = &e->addComponent(*type);
                }
                if (auto en = entry.find("enabled"); en != entry.end()) {
                    if (!en->is_boolean()) fail(file, path, typeName + ".enabled: expected true or false");
                    // Applied at once, as it needs no other entity; readFields() skips the key.
                    c->setEnabled(en->get<bool>());
                }
                // Fields wait until the caller has built the whole tree, so that a path to a later
                // sibling can be resolved.
                pending.push_back({c, &entry, path});
            }
        }
        if (auto children = j.find("children"); children != j.end()) {
            if (!children->is_array()) fail(file, path, "children: expected a list");
            for (size_t i = 0; i < children->size(); ++i) {
                const Json& child = (*children)[i];
                // A child is called by its own name, else by its template's id, else "Entity".
                // This goes into the path, which serves both error messages and the name of a
                // newly created entity.
                std::string name =
                    child.is_object() && child.contains("name") && child["name"].is_string()
                        ? child["name"].get<std::string>()
                        : (child.is_object() && child.contains("template") && child["template"].is_string()
                               ? child["template"].get<std::string>()
                               : "Entity");
                buildEntity(child, &tr, path + "/" + name, file, pending, false);
            }
        }
        return *e;
    }

    void readFields(const std::vector<PendingFields>& pending, Entity* root, const std::string& file) {
        Resolver resolver(*this, root);
        // Entries are read in the order they were found, so where two set the same field of one
        // component, the later one wins.
        for (const PendingFields& p : pending) {
            const ComponentType& type = p.component->type();
            for (auto it = p.entry->begin(); it != p.entry->end(); ++it) {
                if (it.key() == "type" || it.key() == "enabled") continue;
                const FieldInfo* field = type.field(it.key());
                if (!field) fail(file, p.path, type.name + "." + it.key() + ": unknown field");
                try {
                    field->read(p.component, it.value(), resolver);
                } catch (const FieldError& e) {
                    fail(file, p.path, type.name + "." + it.key() + ": " + e.what());
                } catch (const Json::exception& e) {
                    fail(file, p.path, type.name + "." + it.key() + ": " + e.what());
                }
            }
        }
        // Limits across fields, once every value of the tree is in.
        for (const PendingFields& p : pending) {
            const ComponentType& type = p.component->type();
            if (!type.check) continue;
            try {
                type.check(*p.component);
            } catch (const FieldError& e) {
                // Just a dot is put between the type and the message, so a check's message should
                // begin with the field's name.
                fail(file, p.path, type.name + "." + e.what());
            }
        }
    }

    void load() {
        // Sections first: they make the sprites, clips and settings everything else names.
        // Each file's time goes to the log: art and sound are made here, at start-up.
        using Clock = std::chrono::steady_clock;
        std::string times;
        auto since = [](Clock::time_point t) {
            char text[32];
            std::snprintf(text, sizeof text, " %.3f s", std::chrono::duration<double>(Clock::now() - t).count());
            return std::string(text);
        };
        // Sections run in the order they were registered, and within one the documents keep their
        // sorted order. The slash keeps a section "art" from taking a folder "artwork".
        for (const auto& [folder, loader] : registry.sections())
            for (const Document& d : documents)
                if (d.file.starts_with(folder + "/")) {
                    const Clock::time_point start = Clock::now();
                    try {
                        loader(d.json, d.file);
                    } catch (const ContentError&) {
                        // A ContentError passes unchanged; other standard exceptions are given the
                        // file's name below.
                        throw;
                    } catch (const std::exception& e) {
                        fail(d.file, "", e.what());
                    }
                    times += (times.empty() ? "" : ", ") + d.file + since(start);
                }
        // Everything after the sections is timed as one entry, since assets and templates can pull
        // each other in and have no separate spans.
        const Clock::time_point rest = Clock::now();

        struct PendingAsset {
            const Document* doc;
            const Json* entry;
            void* object;
            const ContentRegistry::AssetType* type;
            std::string id;
        };
        // All assets are created and registered before any of their fields are read, so one asset
        // can name another whatever the order of entries and files.
        std::vector<PendingAsset> assetFields;
        for (const Document& d : documents) {
            if (d.file.starts_with("assets/")) {
                auto list = d.json.find("assets");
                if (!d.json.is_object() || list == d.json.end() || !list->is_array())
                    fail(d.file, "", "expected {\"assets\": [...]}");
                for (const Json& entry : *list) {
                    if (!entry.is_object() || !entry.contains("type") || !entry.contains("id") ||
                        !entry["type"].is_string() || !entry["id"].is_string())
                        fail(d.file, "", "an asset needs \"type\" and \"id\"");
                    std::string id = entry["id"].get<std::string>();
                    const auto* type = registry.findAsset(entry["type"].get<std::string>());
                    if (!type)
                        fail(d.file, id, "unknown asset type " + quote(entry["type"].get<std::string>()));
                    // `assets` shares ownership from add() on, which keeps the bare pointer stored
                    // in assetFields valid after this local goes.
                    auto object = type->create();
                    if (type->setId) type->setId(object.get(), id);
                    try {
                        assets.add(type->type, id, object);
                    } catch (const ContentError& e) {
                        fail(d.file, id, e.what());
                    }
                    assetFields.push_back({&d, &entry, object.get(), type, id});
                }
            } else if (d.file.starts_with("templates/")) {
                auto list = d.json.find("templates");
                if (!d.json.is_object() || list == d.json.end() || !list->is_array())
                    fail(d.file, "", "expected {\"templates\": [...]}");
                for (const Json& entry : *list) {
                    if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string())
                        fail(d.file, "", "a template needs \"id\"");
                    std::string id = entry["id"].get<std::string>();
                    if (templates.count(id)) fail(d.file, id, "another template has this id");
                    // Just indexed here. Building waits until every asset and template is known,
                    // because a template may name one from a later file.
                    templates[id] = TemplateSource{d.file, &entry};
                }
            }
        }

        // Assets belong to no entity tree, so there is no root to resolve paths from.
        Resolver resolver(*this, nullptr);
        for (const PendingAsset& a : assetFields) {
            try {
                readDescribed(a.object, *a.type->fields, *a.entry, resolver, {"type", "id"});
                // Runs once all fields of this asset are in, so it can compare them with each
                // other.
                if (a.type->check) a.type->check(a.object);
            } catch (const FieldError& e) {
                fail(a.doc->file, a.id, (*a.entry)["type"].get<std::string>() + "." + e.what());
            }
        }

        // Templates already built because an asset or another template named them are Done by now
        // and are passed over.
        for (auto& [id, source] : templates)
            if (source.state == State::Waiting) build(id, source);

        for (const Document& d : documents) {
            if (!d.file.starts_with("scenes/")) continue;
            // The scene is named after the file without folder or extension: "scenes/Main.json"
            // becomes "Main".
            std::string name = fs::path(d.file).stem().string();
            auto list = d.json.find("entities");
            if (!d.json.is_object() || list == d.json.end() || !list->is_array())
                fail(d.file, "", "expected {\"entities\": [...]}");
            // A stored parent for the scene's top entities. It gives them a common root for paths,
            // and lets buildScene() copy them all in one clone.
            Entity& container = world.createPrototype(name);
            std::vector<PendingFields> pending;
            for (const Json& entity : *list) {
                std::string entityName =
                    entity.is_object() && entity.contains("name") && entity["name"].is_string()
                        ? entity["name"].get<std::string>()
                        : "Entity";
                buildEntity(entity, &container.transform(), entityName, d.file, pending, false);
            }
            // Runs after the last top-level entity is built, so they can refer to each other in
            // either direction.
            readFields(pending, &container, d.file);
            scenes[name] = &container;
        }
        world.log().info("content: " + times + (times.empty() ? "" : ", ") + "assets, templates and scenes" +
                         since(rest));
    }
};

Content::Content(World& world, const ContentRegistry& registry, Assets& assets)
    : impl_(std::make_unique<Impl>(world, registry, assets)) {}

// Defined here, where Impl is complete, because destroying the unique_ptr needs its full type.
Content::~Content() = default;

void Content::loadFolder(const std::string& root) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    // The error_code form returns false for a path that can't be examined, so that case gets this
    // message instead of a filesystem exception.
    if (!fs::is_directory(root, ec)) throw ContentError(quote(root) + ": no content folder here");
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         ++it) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // Forward slashes on each platform, as load() matches prefixes such as "assets/".
        std::string rel = fs::relative(it->path(), root).generic_string();
        auto text = readWholeFile(it->path().string());
        if (!text) throw ContentError("content/" + printable(rel, kMaxLongChars) + ": cannot be read");
        files[rel] = *text;
    }
    if (files.empty()) throw ContentError(quote(root) + ": this folder holds no content (no .json files)");
    loadDocuments(files);
}

void Content::loadDocuments(const std::map<std::string, std::string>& files) {
    // Sorted by name (std::map), so every load sees the files in one order.
    for (const auto& [name, text] : files)
        impl_->documents.push_back({"content/" + name, parseContentJson(text, "content/" + name)});
    // Removes "content/", 8 characters: "content/assets/a.json" becomes "assets/a.json". The
    // parser was given the full name because its errors are thrown outside the try below, which
    // puts the prefix back on those from load().
    for (Document& d : impl_->documents) d.file = d.file.substr(8);  // folder-relative for matching
    try {
        impl_->load();
    } catch (const ContentError& e) {
        throw ContentError(std::string("content/") + e.what());
    }
}

Entity* Content::findTemplate(std::string_view id) const {
    auto it = impl_->templates.find(id);
    // Null for an unknown id, and also for a template that is known but not built yet.
    return it == impl_->templates.end() ? nullptr : it->second.root;
}

bool Content::hasScene(std::string_view name) const {
    return impl_->scenes.count(std::string(name)) != 0;
}

std::vector<std::string> Content::sceneNames() const {
    std::vector<std::string> names;
    // The map is sorted, so the names come out in alphabetical order by byte value.
    for (const auto& [name, e] : impl_->scenes) names.push_back(name);
    return names;
}

void Content::buildScene(const std::string& name) {
    auto it = impl_->scenes.find(name);
    // An unknown name does nothing and reports nothing; hasScene() tells beforehand.
    if (it == impl_->scenes.end()) return;
    // One clone of the whole scene, so references between its root entities stay inside it.
    Entity& copy = impl_->world.clone(*it->second);
    // The list is taken before the loop, since each setParent(nullptr) takes a child away from the
    // container.
    auto children = copy.transform().children();
    for (Transform* child : children) child->setParent(nullptr, true);
    // The container was needed just for the cloning. Its children have to be moved out first, or
    // they would go with it.
    impl_->world.destroy(copy);
}

}  // namespace engine
