#pragma once
// The engine's configuration: the compiled-in JSON text "config/game-config.json", with the
// platform sections this build selects merged over the common keys, copied into typed statics.
// Loading the text again compares every key and reacts to the changed ones.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/graphics/Scale.h"
#include "platform/runtime/Value.h"

namespace kettrin {

class Config {
 public:
  // A configuration value; objects are maps with the key order of the text.
  using Object = platform::Value;
  // Text-keyed map in field order.
  using FieldMap = std::vector<std::pair<std::string, Object>>;
  // Control name to key names, in the order of the configuration.
  using KeyMap = std::vector<std::pair<std::string, std::vector<std::string>>>;
  using Define = std::pair<std::string_view, std::string_view>;

  static bool landscape;
  static bool autorotate;
  static int32_t scaleMode;
  static int32_t stageWidth;
  static int32_t stageHeight;
  static int32_t initSceneID;
  static int32_t physicsMode;
  static double gameScale;
  static bool forceHiResAssets;
  static bool antialias;
  static bool pixelsnap;
  static bool startInFullScreen;
  static bool disposeImages;
  static KeyMap keys;
  // The enabled asset scales (shared instances); none when the list is absent or empty.
  static std::optional<std::vector<const graphics::Scale*>> scales;
  static std::optional<std::string> toolsetInterfaceHost;
  static Object toolsetInterfacePort;
  static Object buildConfig;
  static bool adPositionBottom;
  static bool testAds;
  static bool releaseMode;
  static bool useGciLogging;
  static bool showConsole;
  static bool debugDraw;
  static bool disableBackButton;
  // The merged configuration object of the last load; null before the first.
  static Object data;
  // The build's defines, name to value. Only platform names are consulted, by the merge.
  static const std::vector<Define>& defines();

  // What a reload does beyond setting the statics. Each reaction is filled by the subsystem
  // that carries it out (the root object, the engine, input); an empty one is skipped.
  struct Reactions {
    std::function<void()> reloadGame;       // the whole game again
    std::function<void()> reloadScreen;     // screen scaling again
    std::function<void()> loadInputConfig;  // the controls from `keys`
    std::function<void(bool)> setupTracing; // logging forced on (true) or following releaseMode
    std::function<void(bool)> setDebugDraw; // physics debug drawing on or off
    std::function<void(bool)> setStatsVisible;
  };
  static Reactions reactions;

  // Reads "config/game-config.json" and loads it (a reload when a configuration is loaded).
  // Throws when the text is not compiled in or is not a JSON object.
  static void load();
  // A plain load when `reactToChanges` is false or nothing is loaded yet; otherwise a reload
  // that logs and reacts to every changed key. On an error the statics keep their values.
  static void loadFromString(std::string_view text, bool reactToChanges = true);
  // Merges `source` into `target`: "config-<define>" sections of this build's defines land at
  // the top level, other sections are skipped, other fields replace. Returns `target`.
  static Object& loadMap(const Object& source, Object& target);
  static void setStaticFields();
  static FieldMap asMap(const Object& object);

  // Whether this build has the define `name`.
  static bool isDefined(std::string_view name);
  // Every static back to its empty value, as before the first load (tests).
  static void clear();
};

// Identifiers of outside advertising and game-portal services. Nothing in the program reads
// them; they are kept as settings and never logged.
class APIKeys {
 public:
  static const std::string whirlID;
  static const std::string whirlID1;
  static const std::string ioswhirlID;
  static const std::string ioswhirlID1;
  static const std::string cpmstarID;
  static const std::string newgroundsID;
  static const std::string newgroundsKey;
};

}  // namespace kettrin
