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
};

// One behaviour of the data. Entries are made per behaviour id, so two of them may carry the same
// class name.
struct DataClass {
  int id;
  std::string className;
  std::shared_ptr<kettrin::behavior::Behavior> definition;
};

class WorldClasses : public ::testing::Test {
 protected:
  // A failed ASSERT here ends the set-up and keeps the test body from running, but TearDown still
  // runs.
  void SetUp() override {
    platform::Assets::setRoot(kettrin::testing::standInWorld().string());
    std::vector<tools::SourceError> errors;
    tools::Source source = tools::readSource(BRELLOW_GAME_DIR, errors);
    ASSERT_TRUE(errors.empty());
    kettrin::Data* data = kettrin::Data::get();
    ASSERT_NE(data, nullptr);
    // The ids come from the source and the definitions from the loaded data, so a behaviour that
    // the source has and the data lacks fails here by its id.
    for (const auto& [id, def] : source.behaviors) {
      auto b = data->behaviors->get(id);
      ASSERT_TRUE(b) << "behaviour " << id;
      classes.push_back({id, b->classname, b});
    }
  }
  // Clears the state shared through statics, so that the next test starts from its own root. The
  // definitions in the list are shared pointers and live until the fixture is destroyed.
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
    // Being found is not enough: a class that cannot be created, or is no Script, counts as
    // missing too.
    const bool registered = cls != nullptr && cls->creatable() && cls->derivesFrom(kettrin::behavior::Script::staticClass());
    if (!registered && !kExpectedMissing.count(c.className)) missing.push_back(c.className);
    if (registered && kExpectedMissing.count(c.className)) noLongerMissing.push_back(c.className);
  }
  EXPECT_TRUE(missing.empty()) << "named by the data but not registered: " << ::testing::PrintToString(missing);
  EXPECT_TRUE(noLongerMissing.empty()) << "registered now, so take them off the expected-missing list: "
                                       << ::testing::PrintToString(noLongerMissing);
  // An entry that no behaviour names any more fails as well, so the list cannot keep stale names.
  for (const std::string& name : kExpectedMissing) EXPECT_TRUE(named.count(name)) << name << " is not named by the data";

  std::vector<std::string> unused;
  for (const std::string& name : platform::ClassRegistry::names()) {
    // Searching backwards from position 0 can match only at the start: "scripts.A" is held to be
    // used, "com.scripts.A" is not.
    if (name.rfind("scripts.", 0) == 0 && !named.count(name)) unused.push_back(name);
  }
  EXPECT_TRUE(unused.empty()) << "registered but named by no data: " << ::testing::PrintToString(unused);
}

TEST_F(WorldClasses, EveryAttributeOfTheDataNamesAFieldOfItsClass) {
  const platform::Value args[] = {platform::Value(0), platform::Value(), platform::Value()};
  int checked = 0;
  for (const DataClass& c : classes) {
    // Skipped because the test above already reports unregistered classes.
    if (platform::ClassRegistry::find(c.className) == nullptr) continue;
    std::unique_ptr<platform::Reflected> made = platform::ClassRegistry::create(c.className, args);
    // Null both when nothing was made and when the object is no Script.
    auto* script = dynamic_cast<kettrin::behavior::Script*>(made.get());
    ASSERT_NE(script, nullptr) << c.className;
    for (const auto& [key, attribute] : c.definition->attributes) {
      // Only the pair of type and field name is exempt; an actor attribute under another field
      // name is still checked.
      if (attribute->type == "actor" && attribute->fieldName == "actor") continue;
      const std::string field = script->toInternalName(attribute->fieldName);
      EXPECT_TRUE(script->hasField(field)) << c.className << ": the data's attribute \"" << attribute->fullName
                                           << "\" (" << attribute->fieldName << ") has no field " << field;
      ++checked;
    }
  }
  // Without this the test would pass with nothing compared, for instance if every class were
  // skipped.
  EXPECT_GT(checked, 0);
}

}  // namespace
