/*
 * Turns the JSON configuration text into one merged object and copies its fields into typed
 * statics. A load parses the text, merges it into a fresh map with the matching platform sections
 * lifted to the top level, stores that map in `data`, and then derives the statics from it. When a
 * configuration was already loaded, the old and new maps are compared key by key, changes are
 * logged, and the reactions registered by other subsystems are called. The order matters: the
 * statics are read from `data`, and reactions run only once both are up to date.
 */
#include "engine/Config.h"

#include <SDL2/SDL_version.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/graphics/ScaleMode.h"
#include "engine/utils/Utils.h"
#include "platform/runtime/Json.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Log.h"

namespace kettrin {

bool Config::landscape = false;
bool Config::autorotate = false;
int32_t Config::scaleMode = 0;
int32_t Config::stageWidth = 0;
int32_t Config::stageHeight = 0;
int32_t Config::initSceneID = 0;
int32_t Config::physicsMode = 0;
double Config::gameScale = 0.0;
bool Config::forceHiResAssets = false;
bool Config::antialias = false;
bool Config::pixelsnap = false;
bool Config::startInFullScreen = false;
bool Config::disposeImages = false;
Config::KeyMap Config::keys;
std::optional<std::vector<const graphics::Scale*>> Config::scales;
std::optional<std::string> Config::toolsetInterfaceHost;
Config::Object Config::toolsetInterfacePort;
Config::Object Config::buildConfig;
bool Config::adPositionBottom = false;
bool Config::testAds = false;
bool Config::releaseMode = false;
bool Config::useGciLogging = false;
bool Config::showConsole = false;
bool Config::debugDraw = false;
bool Config::disableBackButton = false;
Config::Object Config::data;
Config::Reactions Config::reactions;

// Ad-unit and portal identifiers: settings with their values, read by nothing, never logged.
const std::string APIKeys::whirlID = "";
const std::string APIKeys::whirlID1 = "ca-app-pub-0000000000000000/0000000000";
const std::string APIKeys::ioswhirlID = "";
const std::string APIKeys::ioswhirlID1 = "";
const std::string APIKeys::cpmstarID = "";
const std::string APIKeys::newgroundsID = "";
const std::string APIKeys::newgroundsKey = "";

namespace {

constexpr std::string_view kConfigPath = "config/game-config.json";
constexpr std::string_view kSectionPrefix = "config-";

// Two steps are needed: # does not expand its argument, so KETTRIN_STR2 alone would yield the text
// "SDL_MAJOR_VERSION" instead of the number.
#define KETTRIN_STR2(x) #x
#define KETTRIN_STR(x) KETTRIN_STR2(x)

Config::Object parseObject(std::string_view text) {
  Config::Object parsed = platform::parseJson(text);
  if (!parsed.isMap()) throw std::runtime_error("The configuration text is not a JSON object");
  return parsed;
}

// Returns a pointer into the object's own map, so it must not be kept once that object is changed.
// A value that is not a map counts as having no fields.
const Config::Object* field(const Config::Object& object, std::string_view name) {
  if (!object.isMap()) return nullptr;
  return object.map()->find(name);
}

// Only a real JSON boolean counts; a missing key, a number or the text "true" all read as false.
bool readBool(const Config::Object& d, std::string_view name) {
  const Config::Object* v = field(d, name);
  return v && v->isBool() && v->boolValue();
}

// Missing or non-numeric values read as 0, and a fractional number goes through platform::toInt.
int32_t readInt(const Config::Object& d, std::string_view name) {
  const Config::Object* v = field(d, name);
  if (!v || !v->isNumber()) return 0;
  return v->isInt() ? v->intValue() : platform::toInt(v->floatValue());
}

double readFloat(const Config::Object& d, std::string_view name) {
  const Config::Object* v = field(d, name);
  if (!v || !v->isNumber()) return 0.0;
  return v->number();
}

// Unlike the other readers this accepts any type and converts it to text; only a missing key gives
// nullopt.
std::optional<std::string> readText(const Config::Object& d, std::string_view name) {
  const Config::Object* v = field(d, name);
  if (!v) return std::nullopt;
  return v->toString();
}

int32_t physicsModeFromString(std::string_view name) {
  if (name == "SIMPLE_PHYSICS") return 1;
  if (name == "MINIMAL_PHYSICS") return 2;
  // Unknown names fall back to mode 0, the same value used when the key is absent.
  return 0;
}

// Keys whose values are credentials: a change is logged without the values.
bool isSecretKey(std::string_view key) {
  static constexpr std::array<std::string_view, 7> kIdentifiers = {
      "whirlID", "whirlID1", "ioswhirlID", "ioswhirlID1", "cpmstarID", "newgroundsID", "newgroundsKey"};
  for (std::string_view id : kIdentifiers) {
    if (key == id) return true;
  }
  for (std::string_view suffix : {std::string_view("Key"), std::string_view("Token"), std::string_view("Secret"),
                                  std::string_view("Password")}) {
    // The key must be longer than the suffix, which also keeps the subtraction from wrapping. The
    // match is case-sensitive and at the end only: "apiToken" matches, while "keys" does not and
    // is logged with its values.
    if (key.size() > suffix.size() && key.substr(key.size() - suffix.size()) == suffix) return true;
  }
  return false;
}

// The strongest reload asked for so far; Game takes precedence over Screen.
enum class Reload { None, Screen, Game };

}  // namespace

// The table is built on the first call and shared afterwards. Its names decide which "config-"
// sections are merged, so adding or removing one changes the resulting configuration.
const std::vector<Config::Define>& Config::defines() {
  static const std::vector<Define> table = {
      {"desktop", "1"},
      {"mac", "1"},
      {"macos", "1"},
      {"native", "1"},
      {"sys", "1"},
      {"sdl2", KETTRIN_STR(SDL_MAJOR_VERSION) "." KETTRIN_STR(SDL_MINOR_VERSION) "." KETTRIN_STR(SDL_PATCHLEVEL)},
      {"nlohmann-json", KETTRIN_STR(NLOHMANN_JSON_VERSION_MAJOR) "." KETTRIN_STR(NLOHMANN_JSON_VERSION_MINOR) "." KETTRIN_STR(
                            NLOHMANN_JSON_VERSION_PATCH)},
      {"pugixml", KETTRIN_STR(PUGIXML_VERSION)},
      {"gcc", __VERSION__},
  };
  return table;
}

bool Config::isDefined(std::string_view name) {
  for (const Define& d : defines()) {
    if (d.first == name) return true;
  }
  return false;
}

void Config::load() {
  std::optional<std::string> text = utils::Utils::getConfigText(kConfigPath);
  if (!text) throw std::runtime_error("The configuration text " + std::string(kConfigPath) + " is not compiled in");
  loadFromString(*text);
}

void Config::loadFromString(std::string_view text, bool reactToChanges) {
  // Parsing comes before anything is modified, so malformed text throws with `data` and the
  // statics untouched.
  Object parsed = parseObject(text);
  // With nothing to compare against, or when reactions are not wanted, the values are simply
  // replaced: nothing is logged and no reaction runs.
  if (!reactToChanges || data.isNull()) {
    Object merged = Object::newMap();
    loadMap(parsed, merged);
    data = std::move(merged);
    setStaticFields();
    return;
  }

  // The old map is moved out before `data` is replaced, since the comparison below needs both.
  Object previous = std::move(data);
  Object merged = Object::newMap();
  loadMap(parsed, merged);
  data = std::move(merged);
  setStaticFields();

  // Every key of either configuration: the previous ones in their order, then the new ones.
  std::vector<std::string> names = previous.map()->keys();
  // Removed keys must be noticed as well as added ones: with a, b before and b, c now, the names
  // become a, b, c.
  for (const auto& entry : *data.map()) {
    if (!previous.map()->contains(entry.first)) names.push_back(entry.first);
  }

  static const Object kNull;
  Reload reload = Reload::None;
  for (const std::string& key : names) {
    const Object* before = field(previous, key);
    const Object* after = field(data, key);
    // Values are compared by their text, which also covers lists and nested objects. A missing key
    // is treated as null, so dropping a key that was explicitly null is no change.
    std::string oldText = (before ? *before : kNull).toString();
    std::string newText = (after ? *after : kNull).toString();
    if (oldText == newText) continue;
    if (isSecretKey(key)) KLOG("value of " + key + " changed");
    else KLOG("value of " + key + " changed: " + oldText + " -> " + newText);

    if (key == "debugDraw") {
      if (reactions.setDebugDraw) reactions.setDebugDraw(debugDraw);
    } else if (key == "disposeImages" || key == "physicsMode") {
      reload = Reload::Game;
    } else if (key == "antialias" || key == "forceHiResAssets" || key == "gameScale" || key == "scaleMode" ||
               key == "scales" || key == "stageHeight" || key == "stageWidth") {
      // Must not weaken a Game reload already requested by an earlier key; if disposeImages and
      // then stageWidth changed, the result stays Game.
      if (reload == Reload::None) reload = Reload::Screen;
    } else if (key == "keys") {
      if (reactions.loadInputConfig) reactions.loadInputConfig();
    } else if (key == "releaseMode" || key == "useGciLogging") {
      // Either key leads here, but the argument depends on releaseMode alone.
      if (reactions.setupTracing) reactions.setupTracing(!releaseMode);
    } else if (key == "showConsole") {
      if (reactions.setStatsVisible) reactions.setStatsVisible(showConsole);
    }
  }

  // Reloads wait until all keys are compared, so several changed keys cause at most one, after the
  // smaller reactions have run.
  if (reload == Reload::Game) {
    if (reactions.reloadGame) reactions.reloadGame();
  } else if (reload == Reload::Screen) {
    if (reactions.reloadScreen) reactions.reloadScreen();
  }
}

// Fields are applied in source order and a later one replaces an earlier one of the same name. On
// a build defining "mac", stageWidth 480 followed by a "config-mac" section with stageWidth 960
// ends as 960.
Config::Object& Config::loadMap(const Object& source, Object& target) {
  if (!source.isMap()) return target;
  if (!target.isMap()) target = Object::newMap();
  for (const auto& [name, value] : *source.map()) {
    if (name.compare(0, kSectionPrefix.size(), kSectionPrefix) == 0) {
      // The section's content is merged into the same target, so its fields land at the top level
      // and sections nested inside it are resolved too. A section that is not a map adds nothing.
      if (isDefined(std::string_view(name).substr(kSectionPrefix.size()))) loadMap(value, target);
      continue;
    }
    target.map()->set(name, value);
  }
  return target;
}

// Assigns every setting anew from `data`, so a key missing from the new text returns to its
// default instead of keeping the value of the previous load.
void Config::setStaticFields() {
  const Object& d = data;
  landscape = readBool(d, "landscape");
  autorotate = readBool(d, "autorotate");
  {
    const Object* v = field(d, "scaleMode");
    // Only text is looked up; a number or a missing key means no scaling.
    scaleMode = v && v->isText() ? graphics::ScaleMode::fromString(v->text()) : graphics::ScaleMode::NO_SCALING;
  }
  stageWidth = readInt(d, "stageWidth");
  stageHeight = readInt(d, "stageHeight");
  initSceneID = readInt(d, "initSceneID");
  {
    const Object* v = field(d, "physicsMode");
    physicsMode = v && v->isText() ? physicsModeFromString(v->text()) : 0;
  }
  gameScale = readFloat(d, "gameScale");
  forceHiResAssets = readBool(d, "forceHiResAssets");
  antialias = readBool(d, "antialias");
  pixelsnap = readBool(d, "pixelsnap");
  startInFullScreen = readBool(d, "startInFullScreen");
  disposeImages = readBool(d, "disposeImages");
  adPositionBottom = readBool(d, "adPositionBottom");
  testAds = readBool(d, "testAds");
  releaseMode = readBool(d, "releaseMode");
  showConsole = readBool(d, "showConsole");
  debugDraw = readBool(d, "debugDraw");
  disableBackButton = readBool(d, "disableBackButton");
  useGciLogging = readBool(d, "useGciLogging");

  keys.clear();
  const Object* keysValue = field(d, "keys");
  // asMap returns its own copy, which the loop keeps alive, so iterating is fine even when the
  // argument is a temporary.
  for (auto& [control, names] : asMap(keysValue ? *keysValue : Object())) {
    std::vector<std::string> keyNames;
    // A control whose value is not a list is still kept, with no key names.
    if (names.isList()) {
      for (const Object& n : *names.list()) keyNames.push_back(n.toString());
    }
    keys.emplace_back(control, std::move(keyNames));
  }

  // Reset first, so an absent or empty list leaves nullopt rather than an empty vector. The vector
  // stores only the addresses of the scales that fromString returns and owns none of them.
  scales.reset();
  const Object* scalesValue = field(d, "scales");
  if (scalesValue && scalesValue->isList() && !scalesValue->list()->empty()) {
    std::vector<const graphics::Scale*> list;
    for (const Object& n : *scalesValue->list()) list.push_back(&graphics::Scale::fromString(n.toString()));
    scales = std::move(list);
  }

  toolsetInterfaceHost = readText(d, "toolsetInterfaceHost");
  const Object* port = field(d, "toolsetInterfacePort");
  toolsetInterfacePort = port ? *port : Object();
  const Object* build = field(d, "buildConfig");
  buildConfig = build ? *build : Object();
}

Config::FieldMap Config::asMap(const Object& object) {
  FieldMap map;
  if (!object.isMap()) return map;
  for (const auto& [name, value] : *object.map()) map.emplace_back(name, value);
  return map;
}

// Leaves `reactions` registered. Because `data` becomes null, the next load counts as a first one
// and triggers none of them.
void Config::clear() {
  landscape = autorotate = false;
  scaleMode = stageWidth = stageHeight = initSceneID = physicsMode = 0;
  gameScale = 0.0;
  forceHiResAssets = antialias = pixelsnap = startInFullScreen = disposeImages = false;
  keys.clear();
  scales.reset();
  toolsetInterfaceHost.reset();
  toolsetInterfacePort = Object();
  buildConfig = Object();
  adPositionBottom = testAds = releaseMode = useGciLogging = showConsole = debugDraw = disableBackButton = false;
  data = Object();
}

}  // namespace kettrin
