#pragma once
// The program form of the fuzz target over the scripting interface by name, shared by the
// target and the writer of its seeds.
//
// A program is a sequence of operations, each an operation byte and its operands. Classes,
// members and names are picked by number, modulo the count of the tables below, which are made
// from the class registry at run time (sorted, so that the target and the seed writer, linked
// from the same libraries, number them alike):
//
//   MAKE        class:u16 argc:u8 value...          an object of the class by its name
//   GET         slot:u8 field:u16                   read a field of a held object
//   SET         slot:u8 field:u16 value             write it
//   CALL        slot:u8 member:u16 argc:u8 value... call a member of a held object
//   GET_STATIC  class:u16 static:u16                read a static variable (or operation)
//   SET_STATIC  class:u16 static:u16 value          write a static variable
//   CALL_STATIC class:u16 static:u16 argc:u8 value... call a static operation
//   STEP        frames:u8 ms:u8                     run 1-4 frames, each 0-255 ms later
//   CALL_HELD   slot:u8 argc:u8 value...            call a held function value
//
// Every result that is not null is held (at most HELD values, the oldest given up first), and
// so is every argument the engine passes to a function the program made. A value is a kind
// byte and its operands (see Kind); lists and maps nest at most MAX_DEPTH deep.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/ClassRegistry.h"

namespace scriptingfuzz {

enum Op : uint8_t { MAKE, GET, SET, CALL, GET_STATIC, SET_STATIC, CALL_STATIC, STEP, CALL_HELD, OP_COUNT };

enum Kind : uint8_t {
  NUL,          // null
  FALSE_,       // false
  TRUE_,        // true
  SMALL_INT,    // i8
  INT,          // i32, little-endian
  SPECIAL,      // u8: one of specialNumbers()
  FLOAT,        // f64, little-endian bits
  TEXT,         // len:u8 (modulo 33) bytes
  NAME,         // u16: one of the names table
  LIST,         // n:u8 (modulo 7) value...
  MAP,          // n:u8 (modulo 6) (key:u16 from the names table, value)...
  FUNCTION,     // value: what the function gives back (plain values only)
  HELD,         // slot:u8 a held value
  SELF,         // the object the operation is on (null for statics)
  FRESH,        // class:u16 a new object of the class made with no arguments
  KIND_COUNT
};

constexpr int HELD_COUNT = 48;
constexpr int MAX_DEPTH = 3;
constexpr int MAX_ARGS = 6;

// Numbers at the edges of the Int and Float ranges and of the engine's sizes.
inline const std::vector<double>& specialNumbers() {
  static const std::vector<double> numbers = {
      0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.0, 10.0, 16.0, 24.0, 100.0, 255.0, 256.0, 1000.0, 65535.0, 65536.0,
      2147483647.0, -2147483648.0, 2147483648.0, 4294967296.0, 1e15, 1e300, -1e300, 5e-324, 1e-9,
      __builtin_inf(), -__builtin_inf(), __builtin_nan(""), 3.14159265358979, 0.1, 1e7, -1e7};
  return numbers;
}

// The operations that end the program by design (the game's quit): left out, since the fuzzer
// counts a program's end as a finding.
inline bool endsTheProgram(const std::string& member) { return member == "exitGame"; }

// One class reachable by name: its members, the inherited ones included, each named once.
struct ClassEntry {
  const platform::ClassInfo* info = nullptr;
  std::vector<std::string> fields;
  std::vector<std::string> methods;
  std::vector<std::string> statics;  // static variables first, then static operations
  size_t staticFieldCount = 0;
};

inline ClassEntry describe(const platform::ClassInfo& info) {
  ClassEntry e;
  e.info = &info;
  std::set<std::string> seenFields, seenMethods;
  for (const platform::ClassInfo* c = &info; c; c = c->base()) {
    for (const auto& f : c->ownFields()) {
      if (seenFields.insert(f.name).second) e.fields.push_back(f.name);
    }
    for (const auto& m : c->ownMethods()) {
      if (seenMethods.insert(m.name).second) e.methods.push_back(m.name);
    }
  }
  for (const auto& f : info.ownStaticFields()) e.statics.push_back(f.name);
  e.staticFieldCount = e.statics.size();
  for (const auto& m : info.ownStaticMethods()) {
    if (!endsTheProgram(m.name)) e.statics.push_back(m.name);
  }
  return e;
}

// Every registered class, by name.
inline const std::vector<ClassEntry>& classes() {
  static const std::vector<ClassEntry> all = [] {
    std::vector<std::string> names = platform::ClassRegistry::names();
    std::sort(names.begin(), names.end());
    std::vector<ClassEntry> out;
    for (const std::string& n : names) {
      if (const platform::ClassInfo* info = platform::ClassRegistry::find(n)) out.push_back(describe(*info));
    }
    return out;
  }();
  return all;
}

// Texts that mean something by name: every class and member name, and the fixture game's own
// names (its actor types, animations, layers, scenes, behaviours and groups).
inline const std::vector<std::string>& names() {
  static const std::vector<std::string> all = [] {
    std::set<std::string> s = {"Hero", "Coin", "Broken", "Idle", "Walk", "Front", "Back", "Main", "Start", "Level 1",
                               "Score", "Walking", "Jumping", "Enemies", "Pickups", "Ground", "Sky", "Hills", "Late",
                               "Extra", "", "mySave", "true", "null", "0", "-1", "1e999", "Speed"};
    for (const ClassEntry& c : classes()) {
      s.insert(c.info->name());
      s.insert(c.fields.begin(), c.fields.end());
      s.insert(c.methods.begin(), c.methods.end());
      s.insert(c.statics.begin(), c.statics.end());
    }
    return std::vector<std::string>(s.begin(), s.end());
  }();
  return all;
}

}  // namespace scriptingfuzz
