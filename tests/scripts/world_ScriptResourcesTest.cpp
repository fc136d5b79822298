// What the data builder knows of the resources each script class makes and plays from its own
// code (checks.json "scriptResources", by which it checks the scenes' atlases) agrees with what
// the classes declare beside their code (what a scene's load reads and prepares for them).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/behavior/CreatedTypes.h"
#include "tools/builder/Source.h"

namespace {

std::set<int> ids(const tools::Json& o, const char* key) {
  std::set<int> out;
  if (!o.is_object() || !o.contains(key)) return out;
  for (const tools::Json& x : o.at(key)) out.insert(x.get<int>());
  return out;
}

std::string listed(const std::set<int>& s) {
  std::ostringstream out;
  out << "[";
  for (int id : s) out << (id == *s.begin() ? "" : ", ") << id;
  out << "]";
  return out.str();
}

}  // namespace

TEST(WorldScriptResources, TheBuildersTableIsWhatEachClassDeclares) {
  std::vector<tools::SourceError> errors;
  const tools::Source source = tools::readSource(BRELLOW_GAME_DIR, errors);
  ASSERT_TRUE(errors.empty());
  const tools::Json& table = source.checks.at("scriptResources");
  std::set<std::string> classes;
  for (const auto& [id, def] : source.behaviors) classes.insert(def.className);
  for (auto it = table.begin(); it != table.end(); ++it)
    EXPECT_TRUE(classes.count(it.key())) << it.key() << " is no class of the data";
  for (const std::string& c : classes) {
    const tools::Json none = tools::Json::object();
    const tools::Json& row = table.contains(c) ? table.at(c) : none;
    std::set<int> made = ids(row, "creates");
    const std::set<int> queued = ids(row, "queues");
    made.insert(queued.begin(), queued.end());
    const auto& declaredTypes = kettrin::behavior::createdTypesOf(c);
    const auto& declaredSounds = kettrin::behavior::playedSoundsOf(c);
    EXPECT_EQ(made, std::set<int>(declaredTypes.begin(), declaredTypes.end()))
        << c << ": the class declares the types " << listed({declaredTypes.begin(), declaredTypes.end()});
    EXPECT_EQ(ids(row, "plays"), std::set<int>(declaredSounds.begin(), declaredSounds.end()))
        << c << ": the class declares the sounds " << listed({declaredSounds.begin(), declaredSounds.end()});
  }
}
