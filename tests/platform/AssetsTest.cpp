/*
 * These tests run the process-wide Assets functions and the Preloader against real files in a
 * temporary folder. The fixture builds the folder, makes its root subfolder the asset root and
 * collects log lines, so a test can check both what a lookup returns and what it logs. Cache,
 * root, registered libraries and log sink outlive a test, so teardown resets them. Tests of
 * pictures prepared on the worker wait for it before taking a result, since the outcome is not
 * settled earlier.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Preloader.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/Log.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A private asset root with a few files, and a file beside it that must stay out of reach.
class AssetRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("BRELLOW_TEST_TMP");
    // An unset or empty variable falls back to the system's temporary folder. The process id keeps
    // test processes running at the same time out of each other's files, and the removal below
    // clears what an earlier process with the same id may have left.
    base_ = fs::path(tmp && *tmp ? tmp : fs::temp_directory_path().string()) /
            ("assets-test-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    root_ = base_ / "root";
    fs::create_directories(root_ / "data");
    write(root_ / "data" / "a.txt", "alpha");
    write(base_ / "secret.txt", "secret");
    // Two pixels of opaque green; the picture tests read pixel (1, 0) back as 0xFF00FF00 to show
    // that the content survived encoding and decoding.
    BitmapData img(2, 1, true, 0xFF00FF00);
    auto png = img.encodePng();
    write(root_ / "data" / "img.png", std::string(png.begin(), png.end()));
    std::error_code ec;
    // With an error_code a failed link does not throw, so setup carries on; the inside.txt row of
    // the first test still needs its link to exist.
    fs::create_symlink(base_ / "secret.txt", root_ / "data" / "link.txt", ec);
    fs::create_symlink(root_ / "data" / "a.txt", root_ / "inside.txt", ec);
    Assets::setRoot(root_.string());
    Assets::clearCache();
    // The sink captures this fixture, so it must be taken away before the fixture is destroyed,
    // which TearDown does first.
    log::setSink([this](const std::string& line, bool) { logLines_.push_back(line); });
  }
  void TearDown() override {
    log::setSink(nullptr);
    Assets::setRoot("");
    Assets::clearCache();
    Assets::unregisterLibrary("default");
    fs::remove_all(base_);
  }
  // Binary mode keeps the PNG bytes from newline translation. The parent folder must already
  // exist, and the stream closes on return, so the file is complete for the caller.
  static void write(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
  }

  // base_ holds both root_ and secret.txt, so the secret really exists on disk and a refused
  // lookup cannot be explained by a missing file.
  fs::path base_, root_;
  std::vector<std::string> logLines_;
};

}  // namespace

TEST_F(AssetRoot, RefusedNamesCountAsNotFound) {
  // The explicit length 19 is 17 characters of valid name, one NUL and the x. Without it the
  // string would end at the NUL and become the readable name of the first row.
  const std::vector<std::pair<std::string, bool>> rows = {
      {"assets/data/a.txt", true},
      {"assets/inside.txt", true},  // a link that stays inside the root
      {"assets/data/../data/a.txt", false},
      {"assets/../secret.txt", false},
      {"assets/./data/a.txt", false},
      {"assets/data//a.txt", false},
      {"assets/data\\a.txt", false},
      {std::string("assets/data/a.txt\0x", 19), false},
      {"/etc/passwd", false},
      {"data/a.txt", false},
      {"assets/", false},
      {"assets/data", false},  // a folder is not an asset
      {"assets/data/link.txt", false},  // a link leading out of the root
      {"assets/data/missing.txt", false},
  };
  // The three lookups must agree on every name, so that none of them lets through what another
  // refuses.
  for (const auto& [name, found] : rows) {
    EXPECT_EQ(Assets::exists(name), found) << name;
    EXPECT_EQ(Assets::getBytes(name).has_value(), found) << name;
    EXPECT_EQ(Assets::getFileBytes(name) != nullptr, found) << name;
  }
  EXPECT_EQ(Assets::getText("assets/data/a.txt"), "alpha");
  // The expected path is made canonical too, because the temporary folder may itself be reached
  // through a link.
  EXPECT_EQ(Assets::getPath("assets/data/a.txt"), fs::canonical(root_ / "data" / "a.txt").string());
  EXPECT_TRUE(logLines_.empty());  // missing assets are silent

  // The byte cache cannot be used to make a refused name readable.
  Assets::cacheBytes("assets/../secret.txt", {1, 2, 3});
  EXPECT_FALSE(Assets::exists("assets/../secret.txt"));
}

TEST_F(AssetRoot, BitmapCacheSharesOneBitmapPerName) {
  auto a = Assets::getBitmapData("assets/data/img.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->getPixel32(1, 0), 0xFF00FF00u);
  EXPECT_EQ(Assets::getBitmapData("assets/data/img.png"), a);
  auto fresh = Assets::getBitmapData("assets/data/img.png", false);
  // These checks compare pointers, not pixels. Holding a keeps the first bitmap alive, so its
  // address cannot be reused and a different pointer proves a new object.
  EXPECT_NE(fresh, a);
  Assets::clearCache();
  EXPECT_NE(Assets::getBitmapData("assets/data/img.png"), a);
  EXPECT_EQ(Assets::getBitmapData("assets/data/none.png"), nullptr);
  EXPECT_EQ(Assets::getBitmapData("assets/data/a.txt"), nullptr);  // not an image: logged
  // One line for two failures: the missing none.png stays silent, while a.txt exists but does not
  // decode.
  ASSERT_EQ(logLines_.size(), 1u);
  EXPECT_NE(logLines_[0].find("Cannot decode image assets/data/a.txt: "), std::string::npos) << logLines_[0];
}

TEST_F(AssetRoot, PicturesPreparedAheadAreHandedOutOnceWithTheSamePixels) {
  // Decoded on the worker: taken once, then gone; a file that is no picture is never ready.
  Assets::preparePicture("assets/data/img.png");
  Assets::preparePicture("assets/data/a.txt");
  // Without this wait the worker might still be decoding, and the takes below would depend on
  // timing.
  Assets::waitForPreparedPictures();
  std::shared_ptr<BitmapData> taken = Assets::takePreparedPicture("assets/data/img.png");
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->width(), 2);
  EXPECT_EQ(taken->getPixel32(1, 0), 0xFF00FF00u);
  EXPECT_EQ(Assets::takePreparedPicture("assets/data/img.png"), nullptr) << "handed out once";
  EXPECT_EQ(Assets::takePreparedPicture("assets/data/a.txt"), nullptr);
  EXPECT_TRUE(logLines_.empty()) << "the worker logs nothing; the main thread's own decode does";

  // Pictures of another asset root are forgotten with it.
  fs::copy_file(root_ / "data" / "img.png", root_ / "data" / "img2.png");
  Assets::preparePicture("assets/data/img2.png");
  Assets::setRoot(base_.string());
  Assets::waitForPreparedPictures();
  // The first root is put back so the name means the same file again; a null result then shows
  // that the picture was dropped, not that its path failed to resolve.
  Assets::setRoot(root_.string());
  EXPECT_EQ(Assets::takePreparedPicture("assets/data/img2.png"), nullptr);
}

TEST_F(AssetRoot, PicturesPreparedForASetAreLetGoWhenTheNextSetLeavesThemOut) {
  fs::copy_file(root_ / "data" / "img.png", root_ / "data" / "b.png");
  fs::copy_file(root_ / "data" / "img.png", root_ / "data" / "c.png");
  struct Row {
    std::vector<std::string> first, second;
    std::vector<std::string> ready;  // handed out after the second set
  };
  // In the first row img.png and b.png are prepared, then only b.png is named, so img.png must be
  // gone. The last row keeps img.png across both sets and adds c.png.
  const std::vector<Row> rows = {
      {{"assets/data/img.png", "assets/data/b.png"}, {"assets/data/b.png"}, {"assets/data/b.png"}},
      {{"assets/data/img.png"}, {}, {}},
      {{"assets/data/img.png"}, {"assets/data/img.png", "assets/data/c.png"}, {"assets/data/img.png", "assets/data/c.png"}},
  };
  const std::vector<std::string> all = {"assets/data/img.png", "assets/data/b.png", "assets/data/c.png"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    Assets::prepareOnlyPictures(rows[i].first);
    Assets::waitForPreparedPictures();
    Assets::prepareOnlyPictures(rows[i].second);
    Assets::waitForPreparedPictures();
    // Every name is tried, not just those in ready, so a picture wrongly kept is caught as well as
    // one wrongly lost.
    for (const std::string& name : all) {
      const bool expected = std::find(rows[i].ready.begin(), rows[i].ready.end(), name) != rows[i].ready.end();
      EXPECT_EQ(Assets::takePreparedPicture(name) != nullptr, expected) << name;
    }
    // Empties the prepared set so that no row starts with pictures from the one before.
    Assets::prepareOnlyPictures({});
  }
  // A picture let go is decoded again when a later set names it.
  Assets::prepareOnlyPictures({"assets/data/img.png"});
  // There is no wait between these three calls, so img.png may be let go and named again before
  // the worker has finished with it.
  Assets::prepareOnlyPictures({});
  Assets::prepareOnlyPictures({"assets/data/img.png"});
  Assets::waitForPreparedPictures();
  EXPECT_NE(Assets::takePreparedPicture("assets/data/img.png"), nullptr);
}

TEST_F(AssetRoot, PreloaderFillsTheCacheAndCompletesOnceInALaterStep) {
  auto lib = std::make_shared<AssetLibrary>("default");
  lib->setPreload("assets/data/a.txt", true);
  lib->setPreload("assets/data/missing.bin", true);
  // Not marked for preloading, so it stays out of the total: progress counts to 2, not 3.
  lib->setPreload("assets/data/img.png", false);
  Assets::registerLibrary(lib);
  Preloader p;
  std::vector<std::pair<int, int>> progress;
  int completes = 0;
  p.onProgress.add([&](int loaded, int total) { progress.emplace_back(loaded, total); });
  p.onComplete.add([&] { ++completes; });
  p.addLibraryName("default");
  p.load();
  // Loading alone must not announce completion; that is left to a later step.
  EXPECT_EQ(completes, 0);
  p.step();
  p.step();
  EXPECT_EQ(completes, 1);
  // The missing file still counts as progress, so a failed asset cannot keep the preloader from
  // completing.
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
  EXPECT_EQ(logLines_.size(), 1u);  // the missing file
  // The bytes now come from the cache, even once the file is gone.
  fs::remove(root_ / "data" / "a.txt");
  EXPECT_EQ(Assets::getText("assets/data/a.txt"), "alpha");
  auto shared = Assets::getFileBytes("assets/data/a.txt");
  ASSERT_TRUE(shared);
  EXPECT_EQ(std::string(shared->data(), shared->data() + shared->size()), "alpha");

  // With nothing to load, completion still waits for a step, just as it does for a full list.
  Preloader empty;
  int emptyCompletes = 0;
  empty.onComplete.add([&] { ++emptyCompletes; });
  empty.load();
  EXPECT_EQ(emptyCompletes, 0);
  empty.step();
  EXPECT_EQ(emptyCompletes, 1);
  EXPECT_TRUE(empty.complete());

  Preloader unknown;
  unknown.addLibraryName("nothing-here");
  // A name with no registered library must not hold up completion either.
  unknown.load();
  unknown.step();
  EXPECT_TRUE(unknown.complete());
}

TEST_F(AssetRoot, LibrarySettingsAreKept) {
  Assets::setDefaultRootPath("");
  Assets::setLibraryPath("default", "manifest/default.json");
  EXPECT_EQ(Assets::libraryPath("default"), "manifest/default.json");
  EXPECT_FALSE(Assets::libraryPath("other").has_value());
  // Setting a library's path registers nothing by itself. This also relies on teardown having
  // removed the "default" library of the preloader test.
  EXPECT_EQ(Assets::getLibrary("default"), nullptr);
  Preloader p;
  p.addLibraryName("default");
  p.load();
  EXPECT_NE(Assets::getLibrary("default"), nullptr);  // the asset root, registered on use
}
