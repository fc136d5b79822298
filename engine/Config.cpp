#include "engine/Config.h"

#include <SDL2/SDL_version.h>
#include <pugixml.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/graphics/ScaleMode.h"
#include "platform/runtime/Embedded.h"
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

#define KETTRIN_STR2(x) #x
#define KETTRIN_STR(x) KETTRIN_STR2(x)

// The compiled-in text of a path: "/", "." and "-" become "_" to form the resource's name.
std::optional<std::string> getConfigText(std::string_view path) {
  std::string flat(path);
  for (char& c : flat) {
    if (c == '/' || c == '.' || c == '-') c = '_';
  }
  std::optional<std::string_view> found = platform::embedded::find(flat);
  if (!found) return std::nullopt;
  return std::string(*found);
}

Config::Object parseObject(std::string_view text) {
  Config::Object parsed = Config::Object::parse(text.begin(), text.end());
  if (!parsed.is_object()) throw std::runtime_error("The configuration text is not a JSON object");
  return parsed;
}

const Config::Object* field(const Config::Object& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// Int the way the runtime truncates: toward zero, NaN and infinities 0, outside the Int
// range the low 32 bits of the 64-bit truncation.
int32_t toInt(double v) {
  if (!std::isfinite(v)) return 0;
  double t = std::trunc(v);
  if (t >= -2147483648.0 && t <= 2147483647.0) return static_cast<int32_t>(t);
  if (std::fabs(t) >= 9223372036854775808.0) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(t))));
}

bool readBool(const Config::Object& d, std::string_view name) {
  const Config::Object* v = field(d, name);
  return v && v->is_boolean() && v->get<bool>();
}

int32_t readInt(const Config::Object& d, std::string_view name) {
  const Config::Object* v = field(d, name);
  if (!v || !v->is_number()) return 0;
  if (v->is_number_integer()) {
    if (v->is_number_unsigned()) return static_cast<int32_t>(static_cast<uint32_t>(v->get<uint64_t>()));
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v->get<int64_t>())));
  }
  return toInt(v->get<double>());
}

double readFloat(const Config::Object& d, std::string_view name) {
  const Config::Object* v = field(d, name);
  if (!v || !v->is_number()) return 0.0;
  return v->get<double>();
}

std::optional<std::string> readText(const Config::Object& d, std::string_view name) {
  const Config::Object* v = field(d, name);
  if (!v) return std::nullopt;
  return Config::textOf(*v);
}

int32_t physicsModeFromString(std::string_view name) {
  if (name == "SIMPLE_PHYSICS") return 1;
  if (name == "MINIMAL_PHYSICS") return 2;
  return 0;
}

std::string floatText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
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
    if (key.size() > suffix.size() && key.substr(key.size() - suffix.size()) == suffix) return true;
  }
  return false;
}

enum class Reload { None, Screen, Game };

}  // namespace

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
  std::optional<std::string> text = getConfigText(kConfigPath);
  if (!text) throw std::runtime_error("The configuration text " + std::string(kConfigPath) + " is not compiled in");
  loadFromString(*text);
}

void Config::loadFromString(std::string_view text, bool reactToChanges) {
  Object parsed = parseObject(text);
  if (!reactToChanges || data.is_null()) {
    Object merged = Object::object();
    loadMap(parsed, merged);
    data = std::move(merged);
    setStaticFields();
    return;
  }

  Object previous = std::move(data);
  Object merged = Object::object();
  loadMap(parsed, merged);
  data = std::move(merged);
  setStaticFields();

  // Every key of either configuration: the previous ones in their order, then the new ones.
  std::vector<std::string> names;
  for (auto it = previous.begin(); it != previous.end(); ++it) names.push_back(it.key());
  for (auto it = data.begin(); it != data.end(); ++it) {
    if (!previous.contains(it.key())) names.push_back(it.key());
  }

  static const Object kNull;
  Reload reload = Reload::None;
  for (const std::string& key : names) {
    const Object* before = field(previous, key);
    const Object* after = field(data, key);
    std::string oldText = textOf(before ? *before : kNull);
    std::string newText = textOf(after ? *after : kNull);
    if (oldText == newText) continue;
    if (isSecretKey(key)) KLOG("value of " + key + " changed");
    else KLOG("value of " + key + " changed: " + oldText + " -> " + newText);

    if (key == "debugDraw") {
      if (reactions.setDebugDraw) reactions.setDebugDraw(debugDraw);
    } else if (key == "disposeImages" || key == "physicsMode") {
      reload = Reload::Game;
    } else if (key == "antialias" || key == "forceHiResAssets" || key == "gameScale" || key == "scaleMode" ||
               key == "scales" || key == "stageHeight" || key == "stageWidth") {
      if (reload == Reload::None) reload = Reload::Screen;
    } else if (key == "keys") {
      if (reactions.loadInputConfig) reactions.loadInputConfig();
    } else if (key == "releaseMode" || key == "useGciLogging") {
      if (reactions.setupTracing) reactions.setupTracing(!releaseMode);
    } else if (key == "showConsole") {
      if (reactions.setStatsVisible) reactions.setStatsVisible(showConsole);
    }
  }

  if (reload == Reload::Game) {
    if (reactions.reloadGame) reactions.reloadGame();
  } else if (reload == Reload::Screen) {
    if (reactions.reloadScreen) reactions.reloadScreen();
  }
}

Config::Object& Config::loadMap(const Object& source, Object& target) {
  if (!source.is_object()) return target;
  if (!target.is_object()) target = Object::object();
  for (auto it = source.begin(); it != source.end(); ++it) {
    const std::string& name = it.key();
    if (name.compare(0, kSectionPrefix.size(), kSectionPrefix) == 0) {
      if (isDefined(std::string_view(name).substr(kSectionPrefix.size()))) loadMap(it.value(), target);
      continue;
    }
    target[name] = it.value();
  }
  return target;
}

void Config::setStaticFields() {
  const Object& d = data;
  landscape = readBool(d, "landscape");
  autorotate = readBool(d, "autorotate");
  {
    const Object* v = field(d, "scaleMode");
    scaleMode = v && v->is_string() ? graphics::ScaleMode::fromString(v->get<std::string>()) : graphics::ScaleMode::NO_SCALING;
  }
  stageWidth = readInt(d, "stageWidth");
  stageHeight = readInt(d, "stageHeight");
  initSceneID = readInt(d, "initSceneID");
  {
    const Object* v = field(d, "physicsMode");
    physicsMode = v && v->is_string() ? physicsModeFromString(v->get<std::string>()) : 0;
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
  for (auto& [control, names] : asMap(keysValue ? *keysValue : Object())) {
    std::vector<std::string> keyNames;
    if (names.is_array()) {
      for (const Object& n : names) keyNames.push_back(textOf(n));
    }
    keys.emplace_back(control, std::move(keyNames));
  }

  scales.reset();
  const Object* scalesValue = field(d, "scales");
  if (scalesValue && scalesValue->is_array() && !scalesValue->empty()) {
    std::vector<const graphics::Scale*> list;
    for (const Object& n : *scalesValue) list.push_back(&graphics::Scale::fromString(textOf(n)));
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
  if (!object.is_object()) return map;
  for (auto it = object.begin(); it != object.end(); ++it) map.emplace_back(it.key(), it.value());
  return map;
}

std::string Config::textOf(const Object& value) {
  switch (value.type()) {
    case Object::value_t::null:
      return "null";
    case Object::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Object::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    case Object::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case Object::value_t::number_float:
      return floatText(value.get<double>());
    case Object::value_t::string:
      return value.get<std::string>();
    case Object::value_t::array: {
      std::string out = "[";
      bool first = true;
      for (const Object& e : value) {
        if (!first) out += ",";
        first = false;
        out += textOf(e);
      }
      return out + "]";
    }
    case Object::value_t::object: {
      std::string out = "{";
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        out += first ? " " : ", ";
        first = false;
        out += it.key() + " : " + textOf(it.value());
      }
      return out + (first ? "}" : " }");
    }
    default:
      return "";
  }
}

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
