// The scripting interface by name, as any script may use it: on the engine started with the
// tests' fixture game (scene 0 with two actor layers), the input is a program (see
// ScriptingProgram.h) that makes objects of every registered class by name, reads and writes
// their fields and the classes' statics with values of every kind, calls their members and
// statics, and steps the engine. The runtime's errors (ScriptError, platform::Error) are what
// the interface answers bad input with and are caught; anything else escapes and is a finding.
//
// Each input runs on an engine of its own, and the statics of a run are reset after it, so
// that an input does what it did when it was found. Web requests all go to a proxy on the
// loopback address that refuses them, and links open nowhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <string>
#include <vector>

#include "ScriptingProgram.h"
#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/G.h"
#include "engine/models/Actor.h"
#include "engine/models/Font.h"
#include "engine/models/GameModel.h"
#include "engine/models/Joystick.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/CollisionPoint.h"
#include "engine/models/collision/CollisionInfo.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/utils/Utils.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/display/Stage.h"
#include "platform/events/UncaughtErrorEvent.h"
#include "platform/net/Links.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflected.h"
#include "platform/system/Clock.h"
#include "tests/support/scenario/RunStatics.h"
#include "tests/engine/engine_Support.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/SceneFixture.h"

namespace {

using platform::Value;
using namespace scriptingfuzz;

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return pos_ >= size_; }
  uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
  uint32_t u32() { return static_cast<uint32_t>(u16()) | (static_cast<uint32_t>(u16()) << 16); }
  uint64_t u64() { return static_cast<uint64_t>(u32()) | (static_cast<uint64_t>(u32()) << 32); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// The values the program holds: results and what the engine passed to its functions.
struct Held {
  std::vector<Value> values;
  size_t next = 0;
  void hold(const Value& v) {
    if (v.isNull()) return;
    if (values.size() < HELD_COUNT) {
      values.push_back(v);
    } else {
      values[next] = v;
      next = (next + 1) % HELD_COUNT;
    }
  }
  Value at(uint8_t slot) const { return values.empty() ? Value() : values[slot % values.size()]; }
};

Held* held = nullptr;
int32_t now = 1000;

const ClassEntry& entryOf(const platform::ClassInfo& info) {
  static std::map<const platform::ClassInfo*, ClassEntry> entries;
  auto it = entries.find(&info);
  if (it == entries.end()) it = entries.emplace(&info, describe(info)).first;
  return it->second;
}

Value make(const ClassEntry& c, std::span<const Value> args) {
  std::unique_ptr<platform::Reflected> made = c.info->create(args);
  return made ? Value(std::shared_ptr<platform::Reflected>(std::move(made))) : Value();
}

Value readValue(Reader& in, int depth, const Value& self, bool plain);

std::vector<Value> readArgs(Reader& in, const Value& self) {
  std::vector<Value> args(in.u8() % (MAX_ARGS + 1));
  for (Value& v : args) v = readValue(in, 0, self, false);
  return args;
}

Value readValue(Reader& in, int depth, const Value& self, bool plain) {
  const uint8_t kind = in.u8() % KIND_COUNT;
  switch (kind) {
    case NUL:
      return Value();
    case FALSE_:
      return Value(false);
    case TRUE_:
      return Value(true);
    case SMALL_INT:
      return Value(static_cast<int32_t>(static_cast<int8_t>(in.u8())));
    case INT:
      return Value(static_cast<int32_t>(in.u32()));
    case SPECIAL:
      return Value(specialNumbers()[in.u8() % specialNumbers().size()]);
    case FLOAT: {
      const uint64_t bits = in.u64();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return Value(d);
    }
    case TEXT: {
      std::string s(in.u8() % 33, '\0');
      for (char& ch : s) ch = static_cast<char>(in.u8());
      return Value(std::move(s));
    }
    case NAME:
      return Value(names()[in.u16() % names().size()]);
    case LIST: {
      const int n = in.u8() % 7;
      Value list = Value::newList();
      if (depth < MAX_DEPTH) {
        for (int i = 0; i < n; ++i) list.list()->push_back(readValue(in, depth + 1, self, plain));
      }
      return list;
    }
    case MAP: {
      const int n = in.u8() % 6;
      Value map = Value::newMap();
      if (depth < MAX_DEPTH) {
        for (int i = 0; i < n; ++i) {
          const std::string& key = names()[in.u16() % names().size()];
          map.map()->set(key, readValue(in, depth + 1, self, plain));
        }
      }
      return map;
    }
    case FUNCTION: {
      // A function keeps only plain values, so that no object holds itself through one.
      Value result = depth < MAX_DEPTH ? readValue(in, depth + 1, self, true) : Value();
      return Value::function([result](std::span<const Value> args) {
        if (held) {
          for (const Value& a : args) held->hold(a);
        }
        return result;
      });
    }
    case HELD:
      return plain ? Value(static_cast<int32_t>(in.u8())) : held->at(in.u8());
    case SELF:
      return plain ? Value() : self;
    case FRESH: {
      const ClassEntry& c = classes()[in.u16() % classes().size()];
      return plain ? Value(c.info->name()) : make(c, {});
    }
    default:
      return Value();
  }
}

// Runs one operation; the runtime's errors end it and are the interface's answer.
void runOp(Reader& in, platform::Stage& stage) {
  const uint8_t op = in.u8() % OP_COUNT;
  const auto& all = classes();
  try {
    switch (op) {
      case MAKE: {
        const ClassEntry& c = all[in.u16() % all.size()];
        std::vector<Value> args = readArgs(in, Value());
        held->hold(make(c, args));
        break;
      }
      case GET:
      case SET:
      case CALL: {
        const Value target = held->at(in.u8());
        const uint16_t index = in.u16();
        auto* object = target.as<platform::Reflected>();
        const ClassEntry* c = object ? &entryOf(object->classInfo()) : nullptr;
        if (op == GET) {
          if (c && !c->fields.empty()) held->hold(object->getField(c->fields[index % c->fields.size()]));
        } else if (op == SET) {
          Value v = readValue(in, 0, target, false);
          if (c && !c->fields.empty()) object->setField(c->fields[index % c->fields.size()], v);
        } else {
          std::vector<Value> args = readArgs(in, target);
          if (c && !c->methods.empty()) {
            std::optional<Value> out = object->callMember(c->methods[index % c->methods.size()], args);
            if (out) held->hold(*out);
          }
        }
        break;
      }
      case GET_STATIC:
      case SET_STATIC:
      case CALL_STATIC: {
        const ClassEntry& c = all[in.u16() % all.size()];
        const uint16_t index = in.u16();
        if (op == GET_STATIC) {
          if (!c.statics.empty()) held->hold(c.info->getStatic(c.statics[index % c.statics.size()]));
        } else if (op == SET_STATIC) {
          Value v = readValue(in, 0, Value(), false);
          if (c.staticFieldCount > 0) c.info->setStatic(c.statics[index % c.staticFieldCount], v);
        } else {
          std::vector<Value> args = readArgs(in, Value());
          const size_t methods = c.statics.size() - c.staticFieldCount;
          if (methods > 0) {
            Value fn = c.info->getStatic(c.statics[c.staticFieldCount + index % methods]);
            if (fn.isFunction()) held->hold(fn.call(args));
          }
        }
        break;
      }
      case STEP: {
        const int frames = 1 + in.u8() % 4;
        const int ms = in.u8();
        for (int i = 0; i < frames; ++i) {
          now += ms;
          stage.handleEnterFrame();
        }
        break;
      }
      case CALL_HELD: {
        const Value fn = held->at(in.u8());
        std::vector<Value> args = readArgs(in, Value());
        if (fn.isFunction()) held->hold(fn.call(args));
        break;
      }
      default:
        break;
    }
  } catch (const platform::ScriptError&) {
  } catch (const platform::Error&) {
  }
}


kettrin::testing::FixtureGame* game = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Saves go to a folder of this process; sound goes nowhere; every web request is refused by
  // a proxy that is not there.
  const std::string data = (std::filesystem::temp_directory_path() / ("kettrin-fuzz-scripting-" + std::to_string(::getpid()))).string();
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const char* var : {"ALL_PROXY", "all_proxy", "http_proxy", "HTTPS_PROXY", "https_proxy"}) setenv(var, "http://127.0.0.1:9", 1);
  unsetenv("NO_PROXY");
  unsetenv("no_proxy");
  platform::setUrlOpener([](const std::string&) { return true; });
  platform::log::setSink([](const std::string&, bool) {});
  platform::setTimeSource([] { return now; });
  game = new kettrin::testing::FixtureGame();
  // The fixture's folder and the saves go when the process ends.
  static std::string saves;
  saves = data;
  std::atexit([] {
    delete game;
    game = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(saves, ignored);
  });
  kettrin::testing::writeScene(*game, kettrin::testing::startScene());
  kettrin::testing::writeScene(*game, kettrin::testing::levelScene());
  (void)classes();
  (void)names();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kettrin;
  Held values;
  held = &values;
  now = 1000;
  {
    platform::Stage stage{1136, 640};
    // An error that escapes a listener during a frame reaches the stage; only the runtime's
    // own errors are answers.
    stage.uncaughtErrors().addEventListener(platform::UncaughtErrorEvent::UNCAUGHT_ERROR, platform::makeListener([](platform::Event&) {
      std::exception_ptr e = std::current_exception();
      if (!e) return;
      try {
        std::rethrow_exception(e);
      } catch (const platform::ScriptError&) {
      } catch (const platform::Error&) {
      } catch (const std::exception& other) {
        std::fprintf(stderr, "escaped a frame: %s\n", other.what());
        std::abort();
      } catch (...) {
        std::abort();
      }
    }));
    testing::TestRoot root;
    Config::initSceneID = 0;
    Config::physicsMode = 0;
    Engine::stage = &stage;
    Engine::SCALE = 1.0;
    Engine::IMG_BASE = "1x";
    auto engine = std::make_unique<Engine>(root);
    Reader in(data, size);
    while (!in.done()) runOp(in, stage);
    values.values.clear();
    engine.reset();
    kettrin::testing::resetRunStatics();
  }
  held = nullptr;
  return 0;
}
