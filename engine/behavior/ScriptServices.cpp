// The static scripting interface over save data, random numbers, atlas requests, texts for
// the bitmap fonts, the program, colour filters and the outside services this platform lacks.
#include <cstdio>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Atlas.h"
#include "engine/models/GameModel.h"
#include "engine/utils/ColorMatrix.h"
#include "engine/utils/Utils.h"
#include "physics/dynamics/KpDebugDraw.h"
#include "physics/dynamics/KpDebugGraphics.h"
#include "platform/store/LocalStore.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/net/Links.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Log.h"
#include "platform/system/Random.h"

namespace kettrin::behavior {

using platform::Value;

// ---- save data ----

namespace {

// Values a store can keep: no engine objects or functions, also not inside lists and maps.
bool isData(const Value& v, int depth = 0) {
  // The limit also ends the walk through a list or map that contains itself, which would otherwise
  // recurse without end. Such a value is reported as no data.
  if (depth > platform::LocalStore::kMaxDepth) return false;
  switch (v.kind()) {
    case Value::Kind::Object:
    case Value::Kind::Function:
      return false;
    case Value::Kind::List:
      for (const Value& item : *v.list()) {
        // One unsuitable item rejects the whole container, so a list is saved complete or not at
        // all.
        if (!isData(item, depth + 1)) return false;
      }
      return true;
    case Value::Kind::Map:
      for (const auto& [key, item] : *v.map()) {
        if (!isData(item, depth + 1)) return false;
      }
      return true;
    // Numbers, Bools, texts and null end up here.
    default:
      return true;
  }
}

// Numbers (Int or Float), Bools, texts, lists and maps are each a kind of their own.
int kindClass(const Value& v) {
  // A saved Int 3 may load into an attribute declared as 3.5, since both are in class 1, but the
  // text "3" is in class 3 and may not. Null, objects and functions share class 0.
  switch (v.kind()) {
    case Value::Kind::Int:
    case Value::Kind::Float:
      return 1;
    case Value::Kind::Bool:
      return 2;
    case Value::Kind::Text:
      return 3;
    case Value::Kind::List:
      return 4;
    case Value::Kind::Map:
      return 5;
    default:
      return 0;
  }
}

// The store answers in a later step, once its writer is done. By then the scene that saved may
// have ended and its scripts with it: a completion for an earlier scene is not called.
void flush(platform::LocalStore& store, Script::FlushCallback onComplete) {
  // Without a completion there is nothing to guard, so the store is flushed with no callback at
  // all.
  if (!onComplete) {
    utils::Utils::flushSharedObject(store, nullptr);
    return;
  }
  // A scene's timed-task list is made anew at each load of a scene.
  Engine* const asked = Script::engine;
  // The list serves as the identity of the scene. The callback holds it weakly, so a pending save
  // neither keeps an ended scene's list alive nor mistakes a new list at the same address for it.
  std::shared_ptr<Engine::TaskList> tasks = asked != nullptr ? asked->tasks : nullptr;
  std::weak_ptr<Engine::TaskList> scene = tasks;
  const bool inScene = tasks != nullptr;
  utils::Utils::flushSharedObject(store, [asked, scene, inScene, onComplete = std::move(onComplete)](bool written) {
    // This check comes first because asked may be dereferenced only once it is known to be the
    // current engine.
    if (Script::engine != asked) return;
    // When there was no task list at the time of the request, inScene is false and the engine
    // check alone decides.
    if (inScene && (scene.expired() || asked->tasks != scene.lock())) return;
    onComplete(written);
  });
}

}  // namespace

void Script::saveGame(const std::string& fileName, FlushCallback onComplete) {
  platform::LocalStore& store = platform::LocalStore::open(fileName);
  if (engine != nullptr) {
    for (const auto& [name, value] : engine->gameAttributes) {
      // An attribute that cannot be stored is logged and skipped, so a single engine object among
      // the attributes does not stop the rest of the save.
      if (!isData(value)) {
        KLOG("Not saving game attribute " + name + ": it holds no data");
        continue;
      }
      utils::Utils::saveToSharedObject(store, name, value);
    }
  }
  // Runs without an engine too, so the completion is still answered through the store.
  flush(store, std::move(onComplete));
}

void Script::loadGame(const std::string& fileName, FlushCallback onComplete) {
  platform::LocalStore& store = platform::LocalStore::open(fileName);
  // Nothing has been saved under this name yet. The completion is called at once with false and
  // the attributes stay as they are.
  if (!store.onDisk()) {
    if (onComplete) onComplete(false);
    return;
  }
  // The attributes the game declares, used below as the list of permitted names and kinds. Without
  // a game model it is null and each saved value is skipped.
  const platform::MapPtr known = models::GameModel::get() != nullptr ? models::GameModel::get()->gameAttributes : nullptr;
  if (engine != nullptr) {
    // Walks the names in the save, so an attribute that the save does not mention keeps its
    // current value.
    for (const std::string& name : store.data().keys()) {
      const Value* model = known ? known->find(name) : nullptr;
      if (model == nullptr) {
        KLOG("Not loading saved value " + name + ": the game has no such attribute");
        continue;
      }
      Value saved = utils::Utils::loadFromSharedObject(store, name);
      // The comparison is with the declared value and not with the engine's current one. A null on
      // either side has no kind to compare, so it passes: an attribute declared as null accepts a
      // value of any kind.
      if (!model->isNull() && !saved.isNull() && kindClass(saved) != kindClass(*model)) {
        // A damaged or edited save: the attribute keeps its value, and the player learns why.
        KLOG_ERROR("Save \"" + fileName + "\": not loading saved value " + name +
                   ": it is of another kind than the attribute");
        continue;
      }
      engine->gameAttributes.set(name, saved);
    }
  }
  // True means that the save existed and was read, even if some of its values were skipped above.
  // Unlike the completion of a save, this one is called before the method returns.
  if (onComplete) onComplete(true);
}

void Script::saveData(const std::string& fileName, const std::string& key, const Value& value, FlushCallback onComplete) {
  platform::LocalStore& store = platform::LocalStore::open(fileName);
  // Changes one key in the store and then flushes, leaving the game attributes out of it.
  utils::Utils::saveToSharedObject(store, key, value);
  flush(store, std::move(onComplete));
}

Value Script::loadData(const std::string& fileName, const std::string& key, FlushCallback onComplete) {
  platform::LocalStore& store = platform::LocalStore::open(fileName);
  Value v = utils::Utils::loadFromSharedObject(store, key);
  // The completion runs before the value is returned, so it cannot rely on what the caller does
  // with the result.
  if (onComplete) onComplete(true);
  return v;
}

bool Script::checkData(const std::string& fileName, const std::string& key) {
  const Value* v = platform::LocalStore::open(fileName).data().find(key);
  // A key stored with null counts as absent, so true means that there is a value to load.
  return v != nullptr && !v->isNull();
}

// ---- random numbers and atlases ----

double Script::randomFloat() { return platform::Random::next(); }

double Script::randomFloatBetween(double a, double b) {
  // The bounds may come in either order: for 5 and 2, a draw of 0.5 gives 2 + 3 * 0.5 = 3.5.
  double lo = std::min(a, b), hi = std::max(a, b);
  return lo + (hi - lo) * randomFloat();
}

int32_t Script::randomInt(int32_t a, int32_t b) {
  int64_t lo = std::min(a, b), hi = std::max(a, b);
  // Both bounds can be drawn, hence the + 1. For 1 and 6 a draw of 0.5 gives 1 + floor(0.5 * 6) =
  // 4. The sums are done in 64 bits because the span of two int32 values may not fit in 32.
  return static_cast<int32_t>(lo + static_cast<int64_t>(std::floor(randomFloat() * static_cast<double>(hi - lo + 1))));
}

// Records a request in the engine's set and loads nothing itself. The set is keyed by the ID, so
// asking twice leaves one entry.
void Script::loadAtlas(int32_t atlasID) {
  if (engine == nullptr) return;
  if (!engine->atlasesToLoad) engine->atlasesToLoad = std::make_shared<Engine::IntSet>();
  (*engine->atlasesToLoad)[atlasID] = atlasID;
}

void Script::unloadAtlas(int32_t atlasID) {
  if (engine == nullptr) return;
  if (!engine->atlasesToUnload) engine->atlasesToUnload = std::make_shared<Engine::IntSet>();
  (*engine->atlasesToUnload)[atlasID] = atlasID;
}

bool Script::atlasIsLoaded(int32_t atlasID) {
  models::GameModel* model = models::GameModel::get();
  if (model == nullptr) return false;
  auto it = model->atlases.find(atlasID);
  // An atlas that is known to the game but not active counts as not loaded.
  return it != model->atlases.end() && it->second && it->second->active;
}

// ---- links ----

void Script::openURLInBrowser(const std::string& url) { platform::openUrl(url); }

void Script::simpleTweet(const std::string& message, const std::string& url) {
  // Message and link are joined before encoding, so the space between them is encoded as well.
  platform::openUrl(std::string(TWEET_ADDRESS) + platform::urlEncode(message + " " + url));
}

// ---- text and program ----

std::string Script::convertToPseudoUnicode(const std::string& text) {
  std::string out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0, n = text.size();
  while (i < n) {
    unsigned char lead = bytes[i];
    // The lead byte gives the length of the UTF-8 sequence. A stray continuation byte, 128 to 191,
    // and a lead of 248 or more are taken as single characters.
    std::size_t len = lead < 192 ? 1 : lead < 224 ? 2 : lead < 240 ? 3 : lead < 248 ? 4 : 1;
    // A sequence cut off at the end, or a wrong continuation byte below, returns the whole input
    // unchanged instead of a half converted text.
    if (i + len > n) return text;
    // The mask strips the length bits from the lead byte. For the bytes C3 A9 it is 0x1F, which
    // leaves 3, and the loop then gives (3 << 6) | 0x29 = 233.
    uint32_t code = len == 1 ? lead : (lead & (0x7F >> len));
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char b = bytes[i + k];
      if ((b & 0xC0) != 0x80) return text;
      code = (code << 6) | (b & 0x3F);
    }
    if (code >= 128) {
      char buf[16];
      // Four digits are the minimum and not a fixed width: 233 becomes ~x00E9, while a code beyond
      // FFFF takes five or six digits.
      std::snprintf(buf, sizeof buf, "~x%04X", code);
      out += buf;
    } else {
      out += static_cast<char>(code);
    }
    i += len;
  }
  return out;
}

std::string Script::gameURL() { return ""; }

void Script::exitGame() {
  // A save under way reaches the disk first.
  platform::LocalStore::finishWrites();
  // std::exit runs the destructors of static objects but not those of objects on the stack, so
  // callers must not count on cleanup in their own scope.
  std::exit(0);
}

namespace {

void setDebugDrawing(bool on) {
  Engine::DEBUG_DRAW = on;
  // Cleared when switching on as well as off, so shapes from earlier drawing do not stay on the
  // screen. Without physics just the flag changes.
  if (!Engine::NO_PHYSICS && Engine::debugDrawer != nullptr && Engine::debugDrawer->getSprite() != nullptr) {
    Engine::debugDrawer->getSprite()->clear();
  }
}

}  // namespace

void Script::enableDebugDrawing() { setDebugDrawing(true); }
void Script::disableDebugDrawing() { setDebugDrawing(false); }

// ---- colour filters ----

namespace {

Script::Filter filterOf(const std::vector<double>& values) { return std::make_shared<platform::ColorMatrixFilter>(values); }

}  // namespace

Script::Filter Script::createGrayscaleFilter() {
  // The 20 values are four rows, for red, green, blue and alpha, each with four factors and an
  // offset. The colour rows are equal, so the channels come out equal: 200, 100, 0 gives 150 in
  // each. The last row keeps alpha as it is.
  return filterOf({0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 0});
}

Script::Filter Script::createSepiaFilter() {
  // The factors nearly average the channels and the offsets then warm the result: a grey of 100
  // becomes 130, 120, 100.
  return filterOf({0.34, 0.33, 0.33, 0, 30, 0.33, 0.34, 0.33, 0, 20, 0.33, 0.33, 0.34, 0, 0, 0, 0, 0, 1, 0});
}

Script::Filter Script::createNegativeFilter() {
  // Each colour channel becomes 255 minus itself, so 200 turns into 55, and alpha is kept.
  return filterOf({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0});
}

Script::Filter Script::createTintFilter(int32_t color, double amount) {
  utils::ColorMatrix m;
  // The amount is passed on as given, unlike the percentages that the saturation and brightness
  // filters divide by 100.
  m.colorize(color, amount);
  return m.getFilter();
}

Script::Filter Script::createHueFilter(double degrees) {
  utils::ColorMatrix m;
  m.adjustHue(degrees);
  // A saturation of 1 is the same value that createSaturationFilter passes for 100 percent.
  m.adjustSaturation(1);
  return m.getFilter();
}

Script::Filter Script::createSaturationFilter(double percent) {
  utils::ColorMatrix m;
  // Scripts give a percentage and the matrix takes a fraction, so 50 is passed as 0.5.
  m.adjustSaturation(percent / 100);
  return m.getFilter();
}

Script::Filter Script::createBrightnessFilter(double percent) {
  utils::ColorMatrix m;
  m.adjustBrightness(percent / 100);
  return m.getFilter();
}

// ---- outside services ----

void Script::newgroundsShowAd() {}
void Script::newgroundsSetMedalPosition(int32_t, int32_t) {}
void Script::newgroundsUnlockMedal(const std::string&) {}
void Script::newgroundsSubmitScore(const std::string&, double) {}
void Script::newgroundsShowScore(const std::string&) {}
void Script::newgroundsHelper(const Value&) {}
void Script::kongregateInitAPI() {}
void Script::kongregateSubmitStat(const std::string&, double) {}
// The answers agree with each other: a guest, with the name "Guest" and the ID 0, so a script that
// checks for a login takes its path for players without one.
bool Script::kongregateIsGuest() { return true; }
std::string Script::kongregateGetUsername() { return "Guest"; }
int32_t Script::kongregateGetUserID() { return 0; }
void Script::initGooglePlayGames() {}
void Script::stopGooglePlayGames() {}
bool Script::getGPGConnectionInfo(int32_t) { return false; }
void Script::showGPGAchievements() {}
void Script::showGPGLeaderboards() {}
void Script::showGPGLeaderboard(const std::string&) {}
void Script::showGPGQuests() {}
void Script::unlockGPGAchievement(const std::string&) {}
void Script::incrementGPGAchievement(const std::string&, int32_t) {}
void Script::submitGPGScore(const std::string&, int32_t) {}
void Script::updateGPGEvent(const std::string&, int32_t) {}
// A new empty list instead of null, so a script can loop over the result without a check and may
// change it without affecting another caller.
platform::ListPtr Script::getCompletedGPGQuests() { return std::make_shared<platform::ValueList>(); }
void Script::gameCenterInitialize() {}
bool Script::gameCenterIsAuthenticated() { return false; }
std::string Script::gameCenterGetPlayerName() { return "None"; }
std::string Script::gameCenterGetPlayerID() { return "None"; }
void Script::gameCenterShowLeaderboard(const std::string&) {}
void Script::gameCenterShowAchievements() {}
void Script::gameCenterSubmitScore(double, const std::string&) {}
void Script::gameCenterSubmitAchievement(const std::string&, double) {}
void Script::gameCenterResetAchievements() {}
void Script::gameCenterShowBanner(const std::string&, const std::string&) {}
void Script::showAlert(const std::string&, const std::string&) {}
void Script::vibrate(double) {}
void Script::showKeyboard() {}
void Script::hideKeyboard() {}
void Script::setKeyboardText(const std::string&) {}
void Script::setIconBadgeNumber(int32_t) {}

}  // namespace kettrin::behavior
