// Stores of a kind that bounds its file's size: a larger file is moved aside unread and the
// store starts empty; a file at the bound, and the stores of other kinds, are read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/store/LocalStore.h"
#include "platform/runtime/Log.h"

namespace store_size_limit_test {

namespace fs = std::filesystem;
using platform::LocalStore;
using platform::Value;

TEST(LocalStoreSizeLimit, AFileOverItsKindsBoundIsMovedAsideUnread) {
  const char* base = std::getenv("BRELLOW_TEST_TMP");
  const fs::path root = fs::path(base ? base : "/tmp") / ("localstore-limit-" + std::to_string(::getpid()));
  fs::remove_all(root);
  ::setenv("XDG_DATA_HOME", root.c_str(), 1);
  fs::create_directories(LocalStore::folder());
  std::vector<std::string> errors;
  platform::log::setSink([&errors](const std::string& line, bool error) {
    if (error) errors.push_back(line);
  });
  // Two kinds, one within the other: the smaller bound counts.
  LocalStore::limitFileSize("limitA-", 200);
  LocalStore::limitFileSize("limitA-small-", 100);
  platform::ValueMap fields;
  fields.set("text", Value(std::string(120, 't')));
  const std::string text = LocalStore::encode(fields);
  ASSERT_GT(text.size(), 120u);
  ASSERT_LT(text.size(), 200u);
  struct Row {
    const char* name;
    bool read;
  };
  for (const Row& r : {Row{"limitA-one", true}, Row{"limitA-small-one", false}, Row{"other", true}}) {
    SCOPED_TRACE(r.name);
    errors.clear();
    const fs::path file = LocalStore::folder() / (std::string(r.name) + ".json");
    { std::ofstream(file, std::ios::binary) << text; }
    LocalStore& store = LocalStore::open(r.name);
    EXPECT_EQ(store.data().find("text") != nullptr, r.read);
    EXPECT_EQ(store.onDisk(), r.read);
    EXPECT_EQ(fs::exists(file), r.read);
    if (r.read) {
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find("Save store \"limitA-small-one\": " + file.string() + " cannot be read (it is " +
                               std::to_string(text.size()) + " bytes, more than the 100 a store of its kind may take)"),
                std::string::npos)
          << errors[0];
    }
  }
  // At the bound itself the file is read.
  errors.clear();
  LocalStore::limitFileSize("limitB-", text.size());
  { std::ofstream(LocalStore::folder() / "limitB-one.json", std::ios::binary) << text; }
  EXPECT_NE(LocalStore::open("limitB-one").data().find("text"), nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
  platform::log::setSink({});
  fs::remove_all(root);
}

}  // namespace store_size_limit_test
