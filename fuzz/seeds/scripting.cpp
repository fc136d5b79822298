// Writes the seed corpus of the fuzz target over the scripting interface by name into the folder
// given: one program per registered class (make it with no arguments and with two
// Ints, read each field, write each back, call each member, read and call each static, and
// step), and a few programs through the fixture game's actors.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "../ScriptingProgram.h"

namespace seedwriters::scripting {

namespace {

using namespace scriptingfuzz;

class Program {
 public:
  Program& u8(uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  Program& u16(size_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
  Program& op(Op o) { return u8(o); }
  Program& null() { return u8(NUL); }
  Program& smallInt(int8_t i) { return u8(SMALL_INT).u8(static_cast<uint8_t>(i)); }
  Program& name(const std::string& n) {
    const auto& all = names();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] == n) return u8(NAME).u16(i);
    }
    return null();
  }
  Program& step(uint8_t frames, uint8_t ms) { return op(STEP).u8(frames).u8(ms); }
  std::vector<uint8_t> bytes;
};

size_t classIndex(const std::string& name) {
  const auto& all = classes();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].info->name() == name) return i;
  }
  return 0;
}

size_t staticIndex(const ClassEntry& c, const std::string& name) {
  for (size_t i = 0; i < c.statics.size(); ++i) {
    if (c.statics[i] == name) return i >= c.staticFieldCount ? i - c.staticFieldCount : i;
  }
  return 0;
}

// The object made first is slot 0 while fewer than HELD_COUNT values are held; the member
// lists are cut short so that every seed stays small.
Program classProgram(size_t index) {
  const ClassEntry& c = classes()[index];
  Program p;
  p.op(MAKE).u16(index).u8(0);
  p.op(MAKE).u16(index).u8(2).smallInt(3).smallInt(2);
  const size_t fields = std::min<size_t>(c.fields.size(), 20);
  for (size_t f = 0; f < fields; ++f) p.op(GET).u8(0).u16(f);
  for (size_t f = 0; f < fields; ++f) p.op(SET).u8(0).u16(f).u8(HELD).u8(static_cast<uint8_t>(1 + f));
  const size_t methods = std::min<size_t>(c.methods.size(), 20);
  for (size_t m = 0; m < methods; ++m) p.op(CALL).u8(0).u16(m).u8(1).smallInt(1);
  for (size_t s = 0; s < c.staticFieldCount && s < 20; ++s) p.op(GET_STATIC).u16(index).u16(s);
  const size_t statics = std::min<size_t>(c.statics.size() - c.staticFieldCount, 20);
  for (size_t s = 0; s < statics; ++s) p.op(CALL_STATIC).u16(index).u16(s).u8(1).smallInt(1);
  p.step(2, 10);
  return p;
}

bool write(const std::string& folder, const std::string& name, const Program& p) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(p.bytes.data()), static_cast<std::streamsize>(p.bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int writeCorpus(const std::string& folder) {
  const auto& all = classes();
  for (size_t i = 0; i < all.size(); ++i) {
    if (!write(folder, "class-" + all[i].info->name(), classProgram(i))) return 1;
  }
  // The fixture's hero made through the scripting interface, its fields and members used, and
  // the engine stepped with it in the scene.
  const size_t script = classIndex("com.kettrin.behavior.Script");
  const ClassEntry& s = all[script];
  Program hero;
  hero.op(CALL_STATIC).u16(script).u16(staticIndex(s, "getActorType")).u8(1).smallInt(20);
  hero.op(CALL_STATIC).u16(script).u16(staticIndex(s, "createActor")).u8(4).u8(HELD).u8(0).smallInt(10).smallInt(20).smallInt(0);
  hero.step(3, 10);
  for (size_t f = 0; f < 40; ++f) hero.op(GET).u8(1).u16(f);
  for (size_t m = 0; m < 60; ++m) hero.op(CALL).u8(1).u16(m).u8(0);
  hero.step(4, 16);
  if (!write(folder, "hero", hero)) return 1;
  return 0;
}

}  // namespace seedwriters::scripting
