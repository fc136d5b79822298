// The actor event scripts that do nothing of their own, or only keep their actor simulating
// while it is off screen: one class, registered once per row of the table below under the
// class name of its actor type. Each row names the attributes it declares (none, set A or
// set B) and whether its start code keeps the actor simulating.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"

namespace scripts::minor {

namespace {

// Builds a family of near-empty scripts from data. The registration at the end pairs kRows with
// describeRow, and a row's attribute set picks the list that declared() returns. That list is read
// in two places: describeRow registers its fields for the row's class, and the constructor maps
// display names to field names for each instance. The row's simulate flag matters only in init.
enum class Attributes { None, SetA, SetB };

struct Row {
  const char* className;
  Attributes attributes;
  bool alwaysSimulate;
};

constexpr Attributes N = Attributes::None;
constexpr Attributes A = Attributes::SetA;
constexpr Attributes B = Attributes::SetB;

// Instances keep a reference to their row, so the table must stay in static storage. For example,
// ActorEvents_518 has no attributes and keeps its actor simulating; ActorEvents_992 has set A and
// does not.
constexpr Row kRows[] = {
    {"scripts.ActorEvents_504", N, false},  {"scripts.ActorEvents_518", N, true},
    {"scripts.ActorEvents_523", N, true},   {"scripts.ActorEvents_536", N, false},
    {"scripts.ActorEvents_563", A, false},  {"scripts.ActorEvents_571", N, false},
    {"scripts.ActorEvents_581", N, false},  {"scripts.ActorEvents_583", N, false},
    {"scripts.ActorEvents_585", N, false},  {"scripts.ActorEvents_587", N, false},
    {"scripts.ActorEvents_591", N, false},  {"scripts.ActorEvents_593", N, false},
    {"scripts.ActorEvents_595", N, false},  {"scripts.ActorEvents_597", N, false},
    {"scripts.ActorEvents_599", N, false},  {"scripts.ActorEvents_601", N, false},
    {"scripts.ActorEvents_603", N, false},  {"scripts.ActorEvents_605", N, false},
    {"scripts.ActorEvents_607", N, false},  {"scripts.ActorEvents_609", N, false},
    {"scripts.ActorEvents_611", N, false},  {"scripts.ActorEvents_613", N, false},
    {"scripts.ActorEvents_627", B, false},  {"scripts.ActorEvents_644", N, false},
    {"scripts.ActorEvents_648", N, false},  {"scripts.ActorEvents_650", N, false},
    {"scripts.ActorEvents_654", N, false},  {"scripts.ActorEvents_659", N, false},
    {"scripts.ActorEvents_675", N, false},  {"scripts.ActorEvents_685", N, true},
    {"scripts.ActorEvents_707", N, false},  {"scripts.ActorEvents_709", B, false},
    {"scripts.ActorEvents_711", N, false},  {"scripts.ActorEvents_715", N, false},
    {"scripts.ActorEvents_723", N, false},  {"scripts.ActorEvents_725", B, false},
    {"scripts.ActorEvents_729", N, false},  {"scripts.ActorEvents_731", N, false},
    {"scripts.ActorEvents_749", N, false},  {"scripts.ActorEvents_751", N, false},
    {"scripts.ActorEvents_759", N, false},  {"scripts.ActorEvents_761", N, false},
    {"scripts.ActorEvents_765", N, false},  {"scripts.ActorEvents_767", N, false},
    {"scripts.ActorEvents_769", N, false},  {"scripts.ActorEvents_771", N, false},
    {"scripts.ActorEvents_773", N, false},  {"scripts.ActorEvents_778", B, false},
    {"scripts.ActorEvents_867", N, false},  {"scripts.ActorEvents_869", N, false},
    {"scripts.ActorEvents_871", N, false},  {"scripts.ActorEvents_875", N, true},
    {"scripts.ActorEvents_880", B, false},  {"scripts.ActorEvents_882", N, false},
    {"scripts.ActorEvents_890", N, false},  {"scripts.ActorEvents_896", N, false},
    {"scripts.ActorEvents_951", N, false},  {"scripts.ActorEvents_963", N, false},
    {"scripts.ActorEvents_965", B, false},  {"scripts.ActorEvents_967", N, true},
    {"scripts.ActorEvents_987", N, false},  {"scripts.ActorEvents_992", A, false},
    {"scripts.ActorEvents_1024", N, false}, {"scripts.ActorEvents_1026", N, false},
    {"scripts.ActorEvents_1040", N, false}, {"scripts.ActorEvents_1044", N, false},
    {"scripts.ActorEvents_1047", N, false},
};

// Named ahead because Attr holds pointers to its members, while its own declared() returns Attr.
class MinorActorEvents;

// One declared attribute: display name, field name and the member (a flag or a number).
struct Attr {
  const char* display;
  const char* field;
  // Exactly one of flag and number is set in each entry. describeRow tests flag and takes number
  // when it is null, so an entry with neither would register a null member pointer.
  bool MinorActorEvents::*flag;
  double MinorActorEvents::*number;
};

class MinorActorEvents final : public kettrin::behavior::ActorScript {
 public:
  MinorActorEvents(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args);
  // The class of the row, which tells apart instances that share this one C++ type.
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}
  void init() override {
    if (row_.alwaysSimulate && actor != nullptr) actor->makeAlwaysSimulate();
  }

  // The union of both sets: each instance carries all six fields, but only those in its row's set
  // are registered and named. They are public because the tables and describeRow, outside the
  // class, take or use their addresses.
  bool _Input = false;
  double _XOffset = 0;
  double _YOffset = 0;
  bool _Saving = false;
  bool _Respawning = false;
  bool _CanUse = false;

  // Defined further down, since the tables it returns take the addresses of members and so need
  // the finished class.
  static std::span<const Attr> declared(Attributes set);

 private:
  const platform::ClassInfo& cls_;
  // Held by reference, not owned: the row must outlive the instance.
  const Row& row_;
};

using M = MinorActorEvents;
const Attr kSetA[] = {
    {"Input", "_Input", &M::_Input, nullptr},
    {"X Offset", "_XOffset", nullptr, &M::_XOffset},
    {"Y Offset", "_YOffset", nullptr, &M::_YOffset},
    {"Respawning?", "_Respawning", &M::_Respawning, nullptr},
};
const Attr kSetB[] = {
    {"X Offset", "_XOffset", nullptr, &M::_XOffset},
    {"Y Offset", "_YOffset", nullptr, &M::_YOffset},
    {"Saving", "_Saving", &M::_Saving, nullptr},
    {"Respawning?", "_Respawning", &M::_Respawning, nullptr},
    {"Can Use?", "_CanUse", &M::_CanUse, nullptr},
};

// The span points into static arrays, so it stays valid after the call. None gives an empty one,
// and loops over it do nothing. A new enum value without a case here would be treated like None.
std::span<const Attr> MinorActorEvents::declared(Attributes set) {
  switch (set) {
    case Attributes::SetA: return kSetA;
    case Attributes::SetB: return kSetB;
    case Attributes::None: break;
  }
  return {};
}

// Set B, for example, maps "Can Use?" to "_CanUse". The field name is the same text describeRow
// registers, so a display name leads to a field that exists.
MinorActorEvents::MinorActorEvents(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
    : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {
  // Every field already holds its default (false or 0).
  for (const Attr& a : declared(row.attributes)) nameMap[a.display] = a.field;
}

void describeRow(platform::ClassBuilder<MinorActorEvents>& c, const Row& row) {
  for (const Attr& a : MinorActorEvents::declared(row.attributes)) {
    if (a.flag != nullptr) {
      c.field(a.field, a.flag);
    } else {
      c.field(a.field, a.number);
    }
  }
  // These two are registered for each row, with or without attributes.
  c.method("init", &MinorActorEvents::init);
  c.method("forwardMessage", &MinorActorEvents::forwardMessage);
}

}  // namespace

KETTRIN_FAMILY(MinorActorEvents, kettrin::behavior::ActorScript, kRows, &describeRow);

}  // namespace scripts::minor
