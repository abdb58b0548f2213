/*
 * Feeds JSON documents written inline to Content and checks the entities, field values, references
 * and error messages that come out. ContentTest owns the world, assets and registry. A test calls
 * load, which builds a Content over them and hands it a map from path to text, or errorOf, which
 * does the same and turns a ContentError into a string to compare. The small types defined here
 * describe their fields by name, and those names are the keys the documents use. Scene tests need
 * one more step: the world must be given a builder that calls buildScene before loadSceneNow is
 * called.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"

using namespace engine;

namespace {

// An asset type, found by the "type" key through kTypeName. Its id is left out of describe because
// it is the entry's own key, not a field. A field the document omits keeps the default given here.
struct Stats {
    static constexpr const char* kTypeName = "Stats";
    std::string id;  // given by the loader
    int hp = 1;
    std::string caption;
    static void describe(Fields<Stats>& f) {
        f.field("hp", &Stats::hp);
        f.field("caption", &Stats::caption);
    }
};

enum class Mode { Calm, Angry };
}  // namespace

// A specialisation has to be declared in a namespace that encloses the template, so the unnamed
// namespace closes before it and opens again after. It must also come before the first use of Mode
// as a field. The names follow the order of the enumerators, and a document spells the value
// exactly as here.
template <>
struct engine::EnumNames<Mode> {
    static constexpr std::string_view names[] = {"Calm", "Angry"};
};

namespace {

// One component with a field of each kind the tests read: number, vector, enum, two entity
// references, an asset and a list.
struct Gun : Component {
    static constexpr const char* kTypeName = "Gun";
    float speed = 1;
    Vec2 offset;
    Mode mode = Mode::Calm;
    // Written as a path of names below the entity, such as "Barrel/Tip". After a clone it must
    // lead to the clone's own child.
    EntityRef muzzle;
    // Written with a leading "@", which names a template by id instead of a path. It points at the
    // stored template itself.
    EntityRef bullet;
    // Written as the id of an asset. The component only points at it and does not own it.
    const Stats* stats = nullptr;
    std::vector<int> pattern;
    static void describe(Fields<Gun>& f) {
        f.field("speed", &Gun::speed)
            .field("offset", &Gun::offset)
            .field("mode", &Gun::mode)
            .field("muzzle", &Gun::muzzle)
            .field("bullet", &Gun::bullet)
            .field("stats", &Gun::stats)
            .field("pattern", &Gun::pattern);
    }
};

// Global, because the components that write to it are made by the loader and cannot be handed a
// log. It outlives each test, so a test that compares it must clear it first.
std::vector<std::string> startLog;
struct Logger : Component {
    static constexpr const char* kTypeName = "Logger";
    std::string label;
    static void describe(Fields<Logger>& f) { f.field("label", &Logger::label); }
    void onCreated() override { startLog.push_back(label + ".created"); }
    void onEnabled() override { startLog.push_back(label + ".enabled"); }
    void onStarted() override { startLog.push_back(label + ".started"); }
};

// Registers the types and the layer name before any document is read. content is declared last and
// so is destroyed first, before the world, assets and registry it was built with.
class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        registry.component<Gun>();
        registry.component<Logger>();
        registry.asset<Stats>();
        registry.layerName("Enemy", 11);
    }
    // Replaces the Content but keeps the same world, assets and registry, so successive loads in
    // one test share them. The new Content is stored before the documents are read, so after an
    // error content is the one whose load failed.
    void load(std::map<std::string, std::string> files) {
        content = std::make_unique<Content>(world, registry, assets);
        content->loadDocuments(files);
    }
    // Catches ContentError alone, so any other exception escapes and fails the test. "no error"
    // doubles as the expected value where a document has to load.
    std::string errorOf(std::map<std::string, std::string> files) {
        try {
            load(std::move(files));
        } catch (const ContentError& e) {
            return e.what();
        }
        return "no error";
    }
    World world;
    Assets assets;
    ContentRegistry registry;
    std::unique_ptr<Content> content;
};

// turret points at bullet by id and at the asset "small", so it loads only together with kAssets.
// big_turret instances turret and restates just its scale and the gun's speed.
const char* kTemplates = R"({
    // comments are allowed
    "templates": [
        {"id": "bullet", "components": [{"type": "Gun", "speed": 9}]},
        {"id": "turret", "layer": "Enemy", "position": [1, 2],
         "components": [{"type": "Gun", "speed": 2.5, "offset": [0, 1], "mode": "Angry", "muzzle": "Barrel/Tip",
                         "bullet": "@bullet", "stats": "small", "pattern": [1, 2, 3]}],
         "children": [{"name": "Barrel", "children": [{"name": "Tip", "position": [0, 0.5]}]}]},
        {"id": "big_turret", "template": "turret", "scale": 2,
         "components": [{"type": "Gun", "speed": 5}]}
    ]})";
const char* kAssets = R"({"assets": [{"type": "Stats", "id": "small", "hp": 3, "caption": "小さい"}]})";

TEST_F(ContentTest, TemplatesLoadWithReferencesAssetsAndInstanceOverrides) {
    load({{"templates/t.json", kTemplates}, {"assets/a.json", kAssets}});
    Entity* turret = content->findTemplate("turret");
    ASSERT_NE(turret, nullptr);
    // Stored templates are kept inactive so that they take no part in the world. The live entity
    // is the clone made next.
    EXPECT_FALSE(turret->activeInHierarchy());
    Entity& copy = world.clone(*turret);
    Gun* gun = copy.getComponent<Gun>();
    ASSERT_NE(gun, nullptr);
    EXPECT_FLOAT_EQ(gun->speed, 2.5f);
    EXPECT_EQ(gun->offset, Vec2(0, 1));
    EXPECT_EQ(gun->mode, Mode::Angry);
    EXPECT_EQ(copy.layer(), 11);
    // The reference was set on the template, and cloning has to move it to the matching child of
    // the copy. Pointing at the template's own Tip would fail here.
    EXPECT_EQ(gun->muzzle.get(), &copy.transform().find("Barrel/Tip")->entity());
    EXPECT_EQ(gun->bullet.get(), content->findTemplate("bullet"));
    ASSERT_NE(gun->stats, nullptr);
    EXPECT_EQ(gun->stats->hp, 3);
    EXPECT_EQ(gun->stats->caption, "小さい");
    EXPECT_EQ(gun->stats->id, "small");
    EXPECT_EQ(gun->pattern, (std::vector<int>{1, 2, 3}));

    Entity* big = content->findTemplate("big_turret");
    ASSERT_NE(big, nullptr);
    Gun* bigGun = big->getComponent<Gun>();
    // The override merges field by field into the gun that came with turret: speed goes from 2.5
    // to 5 while the unmentioned fields stay.
    EXPECT_FLOAT_EQ(bigGun->speed, 5);
    EXPECT_EQ(bigGun->mode, Mode::Angry);  // kept from the template it instances
    EXPECT_EQ(bigGun->muzzle.get(), &big->transform().find("Barrel/Tip")->entity());
    // A single number for scale applies to all three axes.
    EXPECT_EQ(big->transform().localScale(), Vec3(2, 2, 2));
}

TEST_F(ContentTest, ErrorsNameFileEntryAndField) {
    // The expected text is the start of the message: file, then the entity's path within its
    // entry, then type and field, then the problem. In "a/Gun: Gun.sped" the first Gun is a
    // child's name and the second the component type. Comparing only the start leaves the JSON
    // parser free to add its own details after the line number.
    struct Case {
        const char* templates;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"templates": [{"id": "a", "components": [{"type": "Laser"}]}]})",
         "content/templates/t.json: a: unknown component type \"Laser\""},
        {R"({"templates": [{"id": "a", "children": [{"name": "Gun", "components": [{"type": "Gun", "sped": 1}]}]}]})",
         "content/templates/t.json: a/Gun: Gun.sped: unknown field"},
        {R"({"templates": [{"id": "a", "components": [{"type": "Gun", "speed": "fast"}]}]})",
         "content/templates/t.json: a: Gun.speed: expected a number, found a string"},
        {R"({"templates": [{"id": "a", "components": [{"type": "Gun", "muzzle": "Nowhere"}]}]})",
         "content/templates/t.json: a: Gun.muzzle: no entity at \"Nowhere\""},
        {R"({"templates": [{"id": "a", "components": [{"type": "Gun", "bullet": "@missing"}]}]})",
         "content/templates/t.json: a: Gun.bullet: no template \"missing\""},
        {R"({"templates": [{"id": "a", "components": [{"type": "Gun", "stats": "huge"}]}]})",
         "content/templates/t.json: a: Gun.stats: no asset \"huge\" of this kind"},
        {R"({"templates": [{"id": "a", "components": [{"type": "Gun", "mode": "Sleepy"}]}]})",
         "content/templates/t.json: a: Gun.mode: unknown value \"Sleepy\""},
        {R"({"templates": [{"id": "a", "template": "a"}]})",
         "content/templates/t.json: a: template \"a\" contains itself"},
        {R"({"templates": [{"id": "a", "colour": 1}]})",
         "content/templates/t.json: a: unknown key \"colour\""},
        {R"({"templates": [{"id": "a",]})", "content/templates/t.json: parse error at line 1"},
    };
    for (const Case& c : cases) {
        World fresh;
        std::string error = errorOf({{"templates/t.json", c.templates}});
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error;
    }
    // A fraction is refused for an int field; it is not cut down to 1.
    EXPECT_EQ(errorOf({{"assets/a.json", R"({"assets": [{"type": "Stats", "id": "x", "hp": 1.5}]})"}}),
              "content/assets/a.json: x: Stats.hp: expected a whole number, found a number");
}

// Files a fuzzer or a slip of the editor makes: refused with a message, never a crash.
TEST_F(ContentTest, HostileFilesAreRefusedWithTheirMessages) {
    // Depth counts brackets of both kinds. The wrapper opens three levels and each child adds two,
    // so 30 children make 63 levels, within the limit of 64, while 12000 make 24003.
    auto deepChildren = [](int depth) {
        std::string text = R"({"templates": [{"id": "a")";
        for (int i = 0; i < depth; ++i) text += R"(, "children": [{"name": "c")";
        for (int i = 0; i < depth; ++i) text += "}]";
        return text + "}]}";
    };
    // Makes a position of 100001 numbers, which is well formed JSON but neither of the two lengths
    // a position may have.
    std::string longPosition = R"({"templates": [{"id": "a", "position": [1)";
    for (int i = 0; i < 100000; ++i) longPosition += ",1";
    longPosition += "]}]}";
    struct Case {
        std::string file, text, expected;
    };
    // The numbers are picked by where they must be stopped. 1e999 exceeds a double, so the parser
    // refuses it; 1e300 fits a double but not a float, so the loader must. 4294967297 is 2^32 + 1
    // and would wrap to a plausible hp of 1 in 32 bits, and 4294967298 would wrap to layer 2, so
    // ranges have to be checked before narrowing.
    const Case cases[] = {
        {"templates/t.json", deepChildren(12000),
         "content/templates/t.json: nested deeper than 64 levels at line 1"},
        {"scenes/S.json", R"({"entities": [)" + std::string(5000, '[') + std::string(5000, ']') + "]}",
         "content/scenes/S.json: nested deeper than 64 levels at line 1"},
        {"assets/a.json",
         "{\"assets\":\n[{\"type\": \"Stats\", \"id\": \"x\", \"caption\": " + std::string(100, '[') +
             std::string(100, ']') + "}]}",
         "content/assets/a.json: nested deeper than 64 levels at line 2"},
        {"templates/t.json", longPosition,
         "content/templates/t.json: a: position: expected [x, y] or [x, y, z]"},
        {"templates/t.json", R"({"templates": [{"id": "a", "rotation": 1e999}]})",
         "content/templates/t.json: number overflow parsing '1e999'"},
        {"templates/t.json", R"({"templates": [{"id": "a", "rotation": 1e300}]})",
         "content/templates/t.json: a: rotation: 1e+300 is out of range"},
        {"assets/a.json", R"({"assets": [{"type": "Stats", "id": "big", "hp": 4294967297}]})",
         "content/assets/a.json: big: Stats.hp: 4294967297 is out of range"},
        {"templates/t.json", R"({"templates": [{"id": "a", "layer": 4294967298}]})",
         "content/templates/t.json: a: layer: expected 0 to 31"},
        {"templates/t.json", R"({"templates": [{"id": "a", "children": {"name": "b"}}]})",
         "content/templates/t.json: a: children: expected a list"},
        {"templates/t.json", R"({"templates": [{"id": "a", "components": [7]}]})",
         "content/templates/t.json: a: a component needs \"type\""},
        {"templates/t.json", R"({"templates": [{"id": "a", "name": ["b"]}]})",
         "content/templates/t.json: a: name and tag must be strings, active true or false"},
        {"templates/t.json", R"({"templates": {"id": "a"}})",
         "content/templates/t.json: expected {\"templates\": [...]}"},
        {"assets/a.json", R"({"assets": [{"type": "Stats", "id": "x", "hp": [1]}]})",
         "content/assets/a.json: x: Stats.hp: expected a whole number"},
    };
    for (const Case& c : cases) {
        std::string error = errorOf({{c.file, c.text}});
        // Some of these messages could quote very long input, so the failure output is cut to 200
        // characters.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error.substr(0, 200);
    }
    // Nesting as deep as the limit allows, and long lists, still load.
    EXPECT_EQ(errorOf({{"templates/t.json", deepChildren(30)}}), "no error");
    // 5001 children side by side add no depth: the limit is on nesting, not on how many entries a
    // list has.
    std::string wide = R"({"templates": [{"id": "a", "children": [{"name": "c"})";
    for (int i = 0; i < 5000; ++i) wide += R"(, {"name": "c"})";
    EXPECT_EQ(errorOf({{"templates/t.json", wide + "]}]}"}}), "no error");
}

TEST_F(ContentTest, SceneReferencesBetweenRootsPointIntoTheLoadedScene) {
    // Controller refers to a path under Stage, which comes after it in the list, so the reference
    // can be settled only once the later root exists. The path starts with the root's own name,
    // and it runs on into children that come from the turret template.
    load({{"templates/t.json", kTemplates}, {"assets/a.json", kAssets}, {"scenes/Main.json", R"({"entities": [
              {"name": "Controller", "tag": "GameController", "components": [{"type": "Gun", "muzzle": "Stage/Turret/Barrel"}]},
              {"name": "Stage", "children": [{"template": "turret", "name": "Turret"}]}
          ]})"}});
    // Must be set before loadSceneNow, which relies on it to fill the scene. The lambda reads
    // content when it is called, not when it is made.
    world.setSceneBuilder([this](World&, const std::string& name) { content->buildScene(name); });
    world.loadSceneNow("Main");
    Entity* controller = world.findWithTag("GameController");
    ASSERT_NE(controller, nullptr);
    // Entities listed in a scene become roots; nothing is wrapped around them.
    EXPECT_EQ(controller->transform().parent(), nullptr);
    Entity* barrel = controller->getComponent<Gun>()->muzzle.get();
    ASSERT_NE(barrel, nullptr);
    EXPECT_TRUE(barrel->activeInHierarchy());  // the live copy, not the stored one
    EXPECT_EQ(barrel->name(), "Barrel");
}

}  // namespace

namespace {
TEST_F(ContentTest, EveryComponentOfALoadedSceneIsCreatedBeforeAnyStarts) {
    load({{"scenes/Title.json", R"({"entities": [
              {"name": "A", "components": [{"type": "Logger", "label": "a"}]},
              {"name": "B", "children": [{"name": "C", "components": [{"type": "Logger", "label": "c"}]}]}
          ]})"}});
    world.setSceneBuilder([this](World&, const std::string& name) { content->buildScene(name); });
    // The log is cleared after the documents are loaded, so that only what the scene itself does
    // is compared.
    startLog.clear();
    world.loadSceneNow("Title");
    // The log is compared after one step, because the start calls belong to stepping the world.
    // Created and enabled come in pairs, component by component in document order, and both starts
    // follow.
    world.step(1 / 60.f);
    EXPECT_EQ(startLog, (std::vector<std::string>{"a.created", "a.enabled", "c.created", "c.enabled",
                                                  "a.started", "c.started"}));
}
}  // namespace

namespace {

// A component whose values must agree: a span needs its end above its start.
struct Span : Component {
    static constexpr const char* kTypeName = "Span";
    float from = 0, to = 1;
    static void describe(Fields<Span>& f) { f.field("from", &Span::from).field("to", &Span::to); }
    // Runs on the finished values, template and overrides together. For broken/Part, from is still
    // the template's 1 when to becomes 0, and 0 > 1 fails. Equal ends are refused as well, and so
    // is NaN, since the comparison is written as a negated "greater than". The loader puts file,
    // entity path and type in front of the thrown text.
    static void checkContent(const Span& s) {
        if (!(s.to > s.from)) throw FieldError("to: expected a number above from");
    }
};

TEST_F(ContentTest, GameKeysExpandIntoEntitiesAndTypesCheckTheirValuesOnceRead) {
    registry.component<Span>();
    // "row": {"count": N} becomes N children named "cell I".
    registry.entityKey("row", [](const Json& entity) {
        const Json& row = entity.at("row");
        // contains has to come first: on a const object, indexing a key that is not there is
        // undefined. It also gives false when row is not an object at all.
        if (!row.contains("count") || !row["count"].is_number_integer())
            throw FieldError("count: expected a number");
        Json plain = entity;
        // The key has done its work, so the entity returned holds only ordinary keys.
        plain.erase("row");
        // Indexing creates "children" when the entity has none, and push_back turns that null into
        // a list; existing children keep their place in front. With a count of 3 the last one is
        // "cell 2" at [2, 0]. A count of zero or less adds nothing.
        for (int i = 0; i < row["count"].get<int>(); ++i)
            plain["children"].push_back({{"name", "cell " + std::to_string(i)}, {"position", {i, 0}}});
        return plain;
    });
    load({{"templates/t.json", R"({"templates": [
        {"id": "strip", "row": {"count": 3}, "components": [{"type": "Span", "from": 1, "to": 2}]}]})"}});
    Entity* strip = content->findTemplate("strip");
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->transform().childCount(), 3u);
    EXPECT_EQ(strip->transform().child(2)->entity().name(), "cell 2");
    EXPECT_EQ(strip->transform().child(2)->localPosition(), Vec3(2, 0, 0));

    EXPECT_EQ(errorOf({{"templates/t.json", R"({"templates": [{"id": "bad", "row": {}}]})"}}),
              "content/templates/t.json: bad: row: count: expected a number");
    // Checked when every field is in: an instance that breaks its template's agreement.
    EXPECT_EQ(errorOf({{"templates/t.json", R"({"templates": [
        {"id": "ok", "components": [{"type": "Span", "from": 1, "to": 2}]},
        {"id": "broken", "children": [{"name": "Part", "template": "ok", "components": [{"type": "Span", "to": 0}]}]}]})"}}),
              "content/templates/t.json: broken/Part: Span.to: expected a number above from");
}

}  // namespace
