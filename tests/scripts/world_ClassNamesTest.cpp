// The game's script classes against the stand-in world's data: every class that the data
// names is registered, every registered game script class is named by the data, and every
// attribute the data gives a behaviour names a field of its class.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/behavior/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/models/GameModel.h"
#include "platform/assets/Assets.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Reflected.h"
#include "support/scenario/Scenario.h"
#include "tools/builder/Source.h"

namespace {

// The classes whose scripts are still to be written; the list shrinks to empty as they land.
const std::set<std::string> kExpectedMissing = {
    "scripts.ActorEvents_480", "scripts.ActorEvents_484",
    "scripts.ActorEvents_506",
    "scripts.ActorEvents_520",
    "scripts.ActorEvents_534", "scripts.ActorEvents_544",
    "scripts.ActorEvents_546", "scripts.ActorEvents_549", "scripts.ActorEvents_551",
    "scripts.ActorEvents_625",
    "scripts.ActorEvents_635", "scripts.ActorEvents_652", "scripts.ActorEvents_657",
    "scripts.ActorEvents_663", "scripts.ActorEvents_665", "scripts.ActorEvents_667",
    "scripts.ActorEvents_669", "scripts.ActorEvents_671", "scripts.ActorEvents_673",
    "scripts.ActorEvents_687", "scripts.ActorEvents_689", "scripts.ActorEvents_691",
    "scripts.ActorEvents_693", "scripts.ActorEvents_697", "scripts.ActorEvents_701",
    "scripts.ActorEvents_703", "scripts.ActorEvents_705",
    "scripts.ActorEvents_737",
    "scripts.ActorEvents_776",
    "scripts.ActorEvents_780", "scripts.ActorEvents_784", "scripts.ActorEvents_786",
    "scripts.ActorEvents_788", "scripts.ActorEvents_792", "scripts.ActorEvents_794",
    "scripts.ActorEvents_796", "scripts.ActorEvents_798", "scripts.ActorEvents_800",
    "scripts.ActorEvents_802", "scripts.ActorEvents_804", "scripts.ActorEvents_806",
    "scripts.ActorEvents_808", "scripts.ActorEvents_810", "scripts.ActorEvents_812",
    "scripts.ActorEvents_814", "scripts.ActorEvents_816", "scripts.ActorEvents_818",
    "scripts.ActorEvents_820", "scripts.ActorEvents_832", "scripts.ActorEvents_835",
    "scripts.ActorEvents_843", "scripts.ActorEvents_845", "scripts.ActorEvents_851",
    "scripts.ActorEvents_853", "scripts.ActorEvents_859", "scripts.ActorEvents_863",
    "scripts.ActorEvents_865", "scripts.ActorEvents_873", "scripts.ActorEvents_877",
    "scripts.ActorEvents_886", "scripts.ActorEvents_888", "scripts.ActorEvents_892",
    "scripts.ActorEvents_898", "scripts.ActorEvents_902", "scripts.ActorEvents_906",
    "scripts.ActorEvents_908", "scripts.ActorEvents_924", "scripts.ActorEvents_928",
    "scripts.ActorEvents_932", "scripts.ActorEvents_934", "scripts.ActorEvents_940",
    "scripts.ActorEvents_943", "scripts.ActorEvents_945", "scripts.ActorEvents_947",
    "scripts.ActorEvents_949", "scripts.ActorEvents_953", "scripts.ActorEvents_955",
    "scripts.ActorEvents_957", "scripts.ActorEvents_959", "scripts.ActorEvents_961",
    "scripts.ActorEvents_973", "scripts.ActorEvents_977", "scripts.ActorEvents_979", "scripts.ActorEvents_981",
    "scripts.ActorEvents_983", "scripts.ActorEvents_985", "scripts.ActorEvents_1032", "scripts.ActorEvents_1034", "scripts.ActorEvents_1036",
    "scripts.ActorEvents_1038", "scripts.ActorEvents_1042", "scripts.ActorEvents_1049",
    "scripts.ActorEvents_1051", "scripts.ActorEvents_1054", "scripts.ActorEvents_1056",
    "scripts.ActorEvents_1058", "scripts.ActorEvents_1060", "scripts.ActorEvents_1062",
    "scripts.ActorEvents_1064", "scripts.ActorEvents_1068", "scripts.ActorEvents_1070",
    "scripts.Design_232_232_KnifeThrow",
    "scripts.Design_247_247_RidePlatformskorvath3",
    "scripts.Design_248_248_PlatformMotionkorvath3",
    "scripts.Design_288_288_OneWayPlatform",
    "scripts.Design_290_290_OneWayPlatform2",
    "scripts.Design_298_298_PlatformMotionkorvath32",
};

struct DataClass {
  int id;
  std::string className;
  std::shared_ptr<kettrin::behavior::Behavior> definition;
};

class WorldClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Assets::setRoot(kettrin::testing::standInWorld().string());
    std::vector<tools::SourceError> errors;
    tools::Source source = tools::readSource(BRELLOW_GAME_DIR, errors);
    ASSERT_TRUE(errors.empty());
    kettrin::Data* data = kettrin::Data::get();
    ASSERT_NE(data, nullptr);
    for (const auto& [id, def] : source.behaviors) {
      auto b = data->behaviors->get(id);
      ASSERT_TRUE(b) << "behaviour " << id;
      classes.push_back({id, b->classname, b});
    }
  }
  void TearDown() override {
    kettrin::models::GameModel::resetStatics();
    kettrin::Data::resetStatics();
    platform::Assets::setRoot("");
  }
  std::vector<DataClass> classes;
};

TEST_F(WorldClasses, EveryClassTheDataNamesIsRegisteredAndEveryGameScriptIsUsed) {
  std::set<std::string> named;
  std::vector<std::string> missing, noLongerMissing;
  for (const DataClass& c : classes) {
    named.insert(c.className);
    const platform::ClassInfo* cls = platform::ClassRegistry::find(c.className);
    const bool registered = cls != nullptr && cls->creatable() && cls->derivesFrom(kettrin::behavior::Script::staticClass());
    if (!registered && !kExpectedMissing.count(c.className)) missing.push_back(c.className);
    if (registered && kExpectedMissing.count(c.className)) noLongerMissing.push_back(c.className);
  }
  EXPECT_TRUE(missing.empty()) << "named by the data but not registered: " << ::testing::PrintToString(missing);
  EXPECT_TRUE(noLongerMissing.empty()) << "registered now, so take them off the expected-missing list: "
                                       << ::testing::PrintToString(noLongerMissing);
  for (const std::string& name : kExpectedMissing) EXPECT_TRUE(named.count(name)) << name << " is not named by the data";

  std::vector<std::string> unused;
  for (const std::string& name : platform::ClassRegistry::names()) {
    if (name.rfind("scripts.", 0) == 0 && !named.count(name)) unused.push_back(name);
  }
  EXPECT_TRUE(unused.empty()) << "registered but named by no data: " << ::testing::PrintToString(unused);
}

TEST_F(WorldClasses, EveryAttributeOfTheDataNamesAFieldOfItsClass) {
  const platform::Value args[] = {platform::Value(0), platform::Value(), platform::Value()};
  int checked = 0;
  for (const DataClass& c : classes) {
    if (platform::ClassRegistry::find(c.className) == nullptr) continue;
    std::unique_ptr<platform::Reflected> made = platform::ClassRegistry::create(c.className, args);
    auto* script = dynamic_cast<kettrin::behavior::Script*>(made.get());
    ASSERT_NE(script, nullptr) << c.className;
    for (const auto& [key, attribute] : c.definition->attributes) {
      if (attribute->type == "actor" && attribute->fieldName == "actor") continue;
      const std::string field = script->toInternalName(attribute->fieldName);
      EXPECT_TRUE(script->hasField(field)) << c.className << ": the data's attribute \"" << attribute->fullName
                                           << "\" (" << attribute->fieldName << ") has no field " << field;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
