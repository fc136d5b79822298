// Program start-up on a headless application: the order of the entry sequence, the window
// attributes, the preloader's states, the root's screen set-up and the game reload.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/KettrinPreloader.h"
#include "app/ManifestResources.h"
#include "app/Universal.h"
#include "engine/Config.h"
#include "engine/graphics/ScaleMode.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Preloader.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/events/UncaughtErrorEvent.h"
#include "platform/runtime/Embedded.h"
#include "platform/runtime/Json.h"
#include "platform/runtime/Log.h"

using kettrin::Config;
using platform::parseJson;

namespace {

// Gives an empty string if the configuration is not embedded, so a test that edits the text then
// fails at its search instead of reading through an empty result.
std::string shippedConfig() {
  auto text = platform::embedded::find("config_game_config_json");
  return text ? std::string(*text) : std::string();
}

// A headless application whose frames do not wait, on a display of a given size; a frame
// service ends the loop should the start-up never finish.
class StartupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests replace steps of this walk, and it is shared by the whole program, so a copy is kept
    // for TearDown to put back.
    savedWalk = ApplicationMain::resetWalk();
    platform::log::setEnabled(true);
    // Cuts each line after its first ": " to drop the prefix the log puts in front. Later colons
    // stay, so a message such as "Game Width: 568" arrives whole, and a line without a separator
    // is kept as it is.
    platform::log::setSink([this](const std::string& line, bool) {
      size_t sep = line.find(": ");
      logLines.push_back(sep == std::string::npos ? line : line.substr(sep + 2));
    });
    // The factory runs inside main(), not here, so a test can still change displayWidth and
    // displayHeight before it starts the application.
    ApplicationMain::makeApplication = [this] {
      std::unique_ptr<platform::Application> app = platform::Application::headless(1136, 640);
      // The clock stands at 0 and the wait does nothing, so the loop's frames follow each other at
      // once.
      app->frameTimer() = platform::FrameTimer([] { return 0.0; }, [](double) {});
      app->stage()->setFullScreenSize(displayWidth, displayHeight);
      platform::Application* raw = app.get();
      // Status 99 differs from the codes the tests ask for, so a start-up that hangs shows up as a
      // wrong exit status and not as an endless run. The raw pointer stays valid after the return
      // because the service belongs to the application it points to.
      app->addFrameService([this, raw] {
        if (++frames > 100) raw->exit(99);
      });
      platform::Stage* stage = app->stage();
      resizeListener = platform::makeListener([this](platform::Event&) { events.push_back("resize"); });
      stage->addEventListener(platform::Event::RESIZE, resizeListener);
      events.push_back("application");
      return app;
    };
    // Records what is already settled when the controls are loaded: the logging state and the
    // stage width. A width of 568 shows that the configuration was read before this call.
    Config::reactions.loadInputConfig = [this] {
      events.push_back(std::string("input ") + (platform::log::enabled() ? "logging" : "silent") + " " +
                       std::to_string(Config::stageWidth));
    };
  }

  void TearDown() override {
    // Goes first because the application's frame service and resize listener refer to this fixture
    // and must be gone before it is destroyed.
    ApplicationMain::shutdown();
    ApplicationMain::makeApplication = [] { return std::make_unique<platform::Application>(); };
    ApplicationMain::reloadListeners.clear();
    // Everything from the factory to the log sink is static state that outlives the fixture. Left
    // in place, it would carry over into the next test or call into a destroyed object.
    ApplicationMain::resetWalk() = savedWalk;
    Universal::createEngine = {};
    Config::clear();
    platform::Assets::unregisterLibrary("default");
    // The sink captured this fixture, so it must be dropped before the fixture goes away.
    platform::log::setSink({});
    platform::log::setEnabled(true);
  }

  // Runs the entry sequence; the engine's creation ends the loop with `code`.
  int start(int code = 0) {
    // Stands in for the engine and notes when it is made: whether the preloader was still attached
    // and whether it was given the current root. Asking for exit here makes main() return `code`,
    // which proves that the sequence got this far.
    Universal::createEngine = [this, code](Universal& root) {
      KettrinPreloader* shown = ApplicationMain::preloader();
      events.push_back(std::string("engine") + (shown && shown->parent() ? " under the preloader" : "") +
                       (&root == ApplicationMain::universal ? " on the root" : " elsewhere"));
      engineRoots.push_back(&root);
      ApplicationMain::app->exit(code);
    };
    return ApplicationMain::main();
  }

  // Filled in SetUp and put back in TearDown. A test may also assign it midway to remove its own
  // reset steps.
  std::vector<ApplicationMain::ResetStep> savedWalk;
  // The size reported as the full-screen size. It is read when the application is made, so changes
  // after start() have no effect.
  int displayWidth = 1920, displayHeight = 1080;
  int frames = 0;
  platform::ListenerPtr resizeListener;
  std::vector<std::string> events;
  std::vector<std::string> logLines;
  // One entry for each engine made, in order, so a reload shows up as a second entry.
  std::vector<Universal*> engineRoots;
};

}  // namespace

TEST_F(StartupFixture, EntrySequenceRunsInOrderAndEndsWithTheEngineOnTheRoot) {
  // A code other than 0 shows that the application's exit status is handed through main()
  // unchanged.
  ASSERT_EQ(start(7), 7);
  const std::vector<std::string> expected = {
      "input logging 568",  // configuration loaded, logging still forced on
      "application",        // then the application...
      "engine on the root", // ...the preloader removed before the engine is made
      "resize",             // the root announces the screen once the engine exists
  };
  // The whole list is compared, so an extra or repeated step fails as well as a wrong order.
  EXPECT_EQ(events, expected);
  EXPECT_FALSE(platform::log::enabled()) << "release mode silences the log after the configuration";

  platform::Application& app = *ApplicationMain::app;
  const std::vector<std::pair<std::string, std::string>> meta = {
      {"build", "2"},       {"company", "Kettrin"},
      {"file", "Brellow"},  {"name", "Brellow"},
      {"packageName", "com.kettrin.brellow"}, {"version", "1.3.0"}};
  EXPECT_EQ(app.meta.entries(), meta);

  platform::Stage& stage = *app.stage();
  EXPECT_EQ(stage.stageWidth(), 1136);
  EXPECT_EQ(stage.stageHeight(), 640);
  EXPECT_EQ(stage.frameRate(), 65);

  // The root sits in the current root container, scaled for the shipped configuration.
  Universal* root = ApplicationMain::universal;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->parent(), &platform::currentRoot());
  EXPECT_EQ(root->stage(), &stage);
  // The window is 1136 wide for a 568 wide stage and the assets are 1x, so the root carries the
  // full factor of 2.
  EXPECT_EQ(root->scaleX(), 2);
  EXPECT_EQ(root->scaleY(), 2);
  EXPECT_EQ(Universal::engineStatics.IMG_BASE, "1x");
  EXPECT_EQ(Universal::engineStatics.SCALE, 1);
  EXPECT_EQ(Universal::engineStatics.stage, &stage);
  EXPECT_EQ(Universal::logicalWidth, 568);
  EXPECT_EQ(Universal::logicalHeight, 320);

  // The preloader stays reachable after it has left the display list, so its final state can be
  // checked here.
  KettrinPreloader* shown = ApplicationMain::preloader();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->ready);
  EXPECT_TRUE(shown->removed());
  EXPECT_EQ(shown->parent(), nullptr);
  EXPECT_TRUE(KettrinPreloader::loaderInfo.complete);

  // The library "default" is registered before the preload list is applied, and handed to the
  // preloader as an object.
  ASSERT_EQ(ManifestResources::preloadLibraries.size(), 1u);
  EXPECT_EQ(ManifestResources::preloadLibraries[0], platform::Assets::getLibrary("default"));
  EXPECT_TRUE(ManifestResources::preloadLibraryNames.empty());
  EXPECT_EQ(ManifestResources::rootPath, "");
}

// The shipped preload list is applied at start-up: every file it lists (with the asset scale's
// folder) is read into the byte cache before the engine, and so the first scene, is made.
TEST_F(StartupFixture, ThePreloadListsFilesAreLoadedBeforeTheFirstScene) {
  // Files cached by an earlier test would count as loaded here even if this start-up never read
  // them.
  platform::Assets::clearCache();
  auto text = platform::embedded::find("config_preloadPaths_txt");
  ASSERT_TRUE(text);
  std::vector<std::string> listed, missing;
  // Replaces the engine hook that start() would install, because the cache has to be examined at
  // the very moment the engine is made. That is also why main() is called directly below.
  Universal::createEngine = [&](Universal&) {
    const std::string folder = Universal::engineStatics.IMG_BASE;
    const std::string list(*text);
    // Walks the list line by line. A last line without a newline ends at the text's size, and
    // `start` then passes the end and stops the loop.
    for (size_t start = 0; start < list.size();) {
      size_t end = list.find('\n', start);
      if (end == std::string::npos) end = list.size();
      std::string path = list.substr(start, end - start);
      start = end + 1;
      if (path.empty()) continue;
      // Replaces every placeholder in the path. The search resumes at the replaced spot without
      // stepping over it, which ends because the folder name does not itself contain the
      // placeholder; 8 is the placeholder's length.
      for (size_t at = path.find("IMG_BASE"); at != std::string::npos; at = path.find("IMG_BASE", at)) {
        path.replace(at, 8, folder);
      }
      listed.push_back(path);
      if (!platform::Assets::isCached(path)) missing.push_back(path);
    }
    ApplicationMain::app->exit(0);
  };
  ASSERT_EQ(ApplicationMain::main(), 0);
  // Keeps the test from passing on an empty list, where nothing could be missing.
  EXPECT_GT(listed.size(), 100u) << "the shipped list names the game's sprites, tiles, fonts and sounds";
  EXPECT_TRUE(missing.empty()) << missing.size() << " of " << listed.size() << " not loaded, first "
                               << (missing.empty() ? "" : missing.front());
  ASSERT_NE(ApplicationMain::platformPreloader(), nullptr);
  // The preloader counted exactly the non-empty lines, so no entry was dropped or added on the
  // way.
  EXPECT_EQ(ApplicationMain::platformPreloader()->total(), static_cast<int>(listed.size()));
  // Empties the byte cache again so that later tests do not find these files already loaded.
  platform::Assets::clearCache();
}

TEST_F(StartupFixture, AnErrorEscapingTheEntryPrintsItAndGivesStatus255) {
  testing::internal::CaptureStdout();
  // The return type is written out because a body that only throws would otherwise make the lambda
  // return void.
  int status = ApplicationMain::processEntry([]() -> int { throw std::runtime_error("bad configuration"); });
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 255);
  EXPECT_EQ(out, "Error : bad configuration\n");
  // A negative result is reported as 255, the same status as an escaped error, while a small
  // positive one such as 3 passes unchanged.
  EXPECT_EQ(ApplicationMain::processEntry([] { return -1; }), 255);
  EXPECT_EQ(ApplicationMain::processEntry([] { return 3; }), 3);
}

TEST_F(StartupFixture, WindowAttributesAndTheirOverrides) {
  Config::antialias = false;
  platform::WindowAttributes a = ApplicationMain::windowAttributes();
  EXPECT_EQ(a.width, 1136);
  EXPECT_EQ(a.height, 640);
  EXPECT_EQ(a.title, "Brellow");
  EXPECT_EQ(a.frameRate, 65);
  EXPECT_FALSE(a.resizable);
  EXPECT_FALSE(a.borderless);
  EXPECT_FALSE(a.allowHighDPI);
  // No position is set, which is different from a position of 0.
  EXPECT_FALSE(a.x.has_value());
  EXPECT_TRUE(a.context.vsync);
  EXPECT_TRUE(a.context.depth);
  EXPECT_TRUE(a.context.stencil);
  EXPECT_EQ(a.context.colorDepth, 32);
  EXPECT_EQ(a.context.background, 0u);
  EXPECT_EQ(a.context.antialiasing, 0);
  Config::antialias = true;
  EXPECT_EQ(ApplicationMain::windowAttributes().context.antialiasing, 2);
  Config::antialias = false;

  struct Row {
    const char* overrides;
    int width;
    bool vsync;
    std::string title;
    int antialiasing;
  };
  // Unknown keys are skipped, and a value of the wrong type leaves its attribute alone without
  // stopping the others: with "width": "wide" the width stays 1136 while antialiasing still
  // becomes 2. A number too large for an int, 1e300, gives 0.
  const Row rows[] = {
      {R"({"width": 800})", 800, true, "Brellow", 0},
      {R"({"vsync": false})", 1136, false, "Brellow", 0},
      {R"({"bogus": 1, "title": "Other"})", 1136, true, "Other", 0},
      {R"({"antialiasing": 2, "width": "wide"})", 1136, true, "Brellow", 2},
      {R"({"width": 1e300})", 0, true, "Brellow", 0},
      {"{}", 1136, true, "Brellow", 0},
  };
  for (const Row& r : rows) {
    // Made afresh for each row, since applyOverrides changes the attributes in place and one row's
    // values would leak into the next.
    platform::WindowAttributes w = ApplicationMain::windowAttributes();
    ApplicationMain::applyOverrides(w, parseJson(r.overrides));
    EXPECT_EQ(w.width, r.width) << r.overrides;
    EXPECT_EQ(w.context.vsync, r.vsync) << r.overrides;
    EXPECT_EQ(w.title, r.title) << r.overrides;
    EXPECT_EQ(w.context.antialiasing, r.antialiasing) << r.overrides;
  }
}

TEST_F(StartupFixture, ManifestAndPreloadListGoToTheRegisteredLibrary) {
  // The application has not been started here, so no library "default" is registered yet and init
  // has to provide one.
  ManifestResources::init(parseJson(R"({"rootPath": "pack/"})"));
  EXPECT_EQ(ManifestResources::rootPath, "pack/");
  EXPECT_EQ(platform::Assets::defaultRootPath(), "pack/");
  // The manifest path is built on the root path: "pack/" plus "manifest/default.json".
  EXPECT_EQ(platform::Assets::libraryPath("default"), std::optional<std::string>("pack/manifest/default.json"));
  // Without a library "default" the platform is given one, the asset root.
  ASSERT_EQ(ManifestResources::preloadLibraries.size(), 1u);
  EXPECT_EQ(ManifestResources::preloadLibraries[0], platform::Assets::getLibrary("default"));
  EXPECT_TRUE(ManifestResources::preloadLibraryNames.empty());

  // One the platform has already is the one used.
  auto library = std::make_shared<platform::AssetLibrary>("default");
  platform::Assets::registerLibrary(library);
  // Without a configuration the root path goes back to empty, so nothing of the earlier "pack/"
  // remains. The library list is replaced, not extended, which is why it still holds one entry.
  ManifestResources::init(std::nullopt);
  ASSERT_EQ(ManifestResources::preloadLibraries.size(), 1u);
  EXPECT_EQ(ManifestResources::preloadLibraries[0], library);
  EXPECT_EQ(ManifestResources::rootPath, "");
  ASSERT_EQ(ManifestResources::preloadLibraries.size(), 1u);
  EXPECT_TRUE(ManifestResources::preloadLibraryNames.empty());

  // The text covers three cases: a placeholder in the middle of a path, two in one path, and none
  // at all. Blank lines between entries must not become empty paths.
  ApplicationMain::applyPreloadText(
      "assets/graphics/IMG_BASE/sprite-1025-0.png\n\n\nassets/IMG_BASE/IMG_BASE.png\nassets/sfx/sound-3.ogg\n", "2x");
  const std::vector<std::pair<std::string, bool>> expected = {{"assets/graphics/2x/sprite-1025-0.png", true},
                                                              {"assets/2x/2x.png", true},
                                                              {"assets/sfx/sound-3.ogg", true}};
  // Entries keep the order of the list, and each is marked true.
  EXPECT_EQ(library->preload(), expected);

  // A list with only empty lines, or none, enters nothing.
  auto other = std::make_shared<platform::AssetLibrary>("default");
  // The list is set by hand so that the text is applied to a library with no entries yet. The
  // earlier one already holds three, which would hide an unwanted addition.
  ManifestResources::preloadLibraries = {other};
  ApplicationMain::applyPreloadText("\n\n", "1x");
  ApplicationMain::applyPreloadText("", "1x");
  EXPECT_TRUE(other->preload().empty());
}

TEST(KettrinPreloaderTest, CompletesOnceWhateverTheAdvertDoes) {
  struct Row {
    const char* what;
    bool adPlaying;
    std::vector<std::string> calls;
    bool removedAtEnd;
    int completions;
  };
  // Removal needs both the load finished and no advert playing, in either order. In the waiting
  // row onLoaded finds the advert still playing and does nothing visible; the following row adds
  // adFinished, which then completes. Further calls after removal must not raise the count above
  // 1.
  const Row rows[] = {
      {"loaded, no advert", false, {"loaded"}, true, 1},
      {"loaded during an advert waits", true, {"loaded"}, false, 0},
      {"the advert's end then removes it", true, {"loaded", "adFinished"}, true, 1},
      {"an advert ending before the load only clears the flag", true, {"adFinished"}, false, 0},
      {"then the load removes it", true, {"adFinished", "loaded"}, true, 1},
      {"a late advert end after removal fires nothing more", false, {"loaded", "adFinished", "adFinished"}, true, 1},
      {"a second load report fires nothing more", false, {"loaded", "loaded"}, true, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    KettrinPreloader p;
    EXPECT_EQ(p.parent(), &platform::currentRoot()) << "on top of the root container";
    // The last child index is the topmost one, so the preloader covers whatever the root container
    // already holds.
    EXPECT_EQ(platform::currentRoot().getChildIndex(&p), platform::currentRoot().numChildren() - 1);
    int completions = 0;
    p.onComplete.add([&] { ++completions; });
    // Set after construction and before the calls, as it decides whether onLoaded may finish at
    // once.
    p.adPlaying = r.adPlaying;
    for (const std::string& c : r.calls) {
      if (c == "loaded") p.onLoaded();
      else p.adFinished();
    }
    EXPECT_EQ(completions, r.completions);
    EXPECT_EQ(p.parent() == nullptr, r.removedAtEnd);
    // A row that ends while still waiting leaves its preloader attached to the shared root
    // container. It has to be detached before `p` goes out of scope, or the container would keep a
    // child that no longer exists.
    if (p.parent()) p.parent()->removeChild(&p);
  }
  KettrinPreloader p;
  // The progress is kept in the static loaderInfo, so it is read through the class and not through
  // `p`.
  p.onUpdate(3, 10);
  EXPECT_EQ(KettrinPreloader::loaderInfo.bytesLoaded, 3);
  EXPECT_EQ(KettrinPreloader::loaderInfo.bytesTotal, 10);
  platform::currentRoot().removeChild(&p);
}

TEST_F(StartupFixture, TracingFollowsReleaseModeUnlessForced) {
  struct Row {
    bool releaseMode;
    bool force;
    bool enabled;
  };
  // Logging is on when it is forced or when release mode is off. Only release mode without force
  // silences it, the second row.
  const Row rows[] = {{true, true, true}, {true, false, false}, {false, false, true}, {false, true, true}};
  for (const Row& r : rows) {
    Config::releaseMode = r.releaseMode;
    Universal::setupTracing(r.force);
    EXPECT_EQ(platform::log::enabled(), r.enabled) << r.releaseMode << r.force;
  }
  // Silenced, ordinary lines are dropped but errors still get through.
  Config::releaseMode = true;
  // Called without an argument, which must mean not forced; otherwise the ordinary line below
  // would get through.
  Universal::setupTracing();
  logLines.clear();
  KLOG("ordinary");
  KLOG_ERROR("failure");
  EXPECT_EQ(logLines, std::vector<std::string>{"failure"});
}

TEST_F(StartupFixture, ScreenSetUpScalesTheRootAndDrawsTheBands) {
  ASSERT_EQ(start(), 0);
  Universal* root = ApplicationMain::universal;
  platform::Stage& stage = *ApplicationMain::app->stage();
  ASSERT_NE(root->maskLayer(), nullptr);
  EXPECT_TRUE(root->maskLayer()->graphics().empty()) << "no bands in a window";

  // Writing the field directly reloads nothing by itself. The new mode takes effect when
  // initScreen computes the screen again.
  Config::scaleMode = kettrin::graphics::ScaleMode::SCALE_TO_FIT_LETTERBOX;
  // The top byte is alpha. The bands are expected in 0x123456 with an alpha of 1, so only the
  // colour part is taken over.
  stage.setColor(0xFF123456);
  // Start-up in release mode silenced the log, so it is switched on again to collect what
  // initScreen prints.
  platform::log::setEnabled(true);
  logLines.clear();
  root->initScreen(true);
  EXPECT_EQ(stage.displayState(), platform::Stage::FULL_SCREEN_INTERACTIVE);
  // 1080 / 320 = 3.375 is the tighter fit on the 1920x1080 display. The game is then 568 * 3.375 =
  // 1917 wide, and half of the remaining 3 pixels gives x = 1.5.
  EXPECT_DOUBLE_EQ(root->scaleX(), 3.375);
  EXPECT_DOUBLE_EQ(root->x(), 1.5);
  EXPECT_DOUBLE_EQ(root->y(), 0);
  EXPECT_EQ(Universal::windowWidth, 1920);
  EXPECT_DOUBLE_EQ(Universal::engineStatics.screenScaleX, 3.375);

  const auto& commands = root->maskLayer()->graphics().commands();
  int rects = 0;
  // The drawing commands are a variant, so fills and rectangles are picked out by type and other
  // commands are passed over.
  for (const auto& c : commands) {
    if (const auto* fill = std::get_if<platform::gfx::SolidFill>(&c)) {
      EXPECT_EQ(fill->color, 0x123456u);
      EXPECT_EQ(fill->alpha, 1);
    }
    if (std::holds_alternative<platform::gfx::DrawRect>(c)) ++rects;
  }
  // All four bands are drawn, even though the top one has no height at this size.
  EXPECT_EQ(rects, 4);

  const std::vector<std::string> expectedLog = {
      "initScreen",           "Game Width: 568",        "Game Height: 320",
      "Game Scale: 2",        "Window Width: 1920",     "Window Height: 1080",
      "FullScreen Width: 1920", "FullScreen Height: 1080", "Enabled Scales: [1x]",
      "Scale Mode: SCALE_TO_FIT_LETTERBOX", "Theoretical Scale: 3", "Asset Scale: 1x",
      "Logical Width: 568",   "Logical Height: 320",    "Scale X: 3.375",
      "Scale Y: 3.375"};
  // The exact lines in their order. The theoretical scale is the stepped factor 3, not the 3.375
  // that the root really gets.
  EXPECT_EQ(logLines, expectedLog);

  // Back to a window: bands cleared, state normal.
  root->initScreen(false);
  EXPECT_EQ(stage.displayState(), platform::Stage::NORMAL);
  // The same mask layer is used again, so the old bands must be cleared or they would stay over
  // the windowed game.
  EXPECT_TRUE(root->maskLayer()->graphics().empty());
  EXPECT_EQ(root->scaleX(), 2);
}

TEST_F(StartupFixture, ReloadReplacesTheRootWhileEveryReloadListenerRuns) {
  ASSERT_EQ(start(), 0);
  Universal* first = ApplicationMain::universal;
  platform::Stage& stage = *ApplicationMain::app->stage();
  // Forgets the first start, so that `events` holds only what the reload causes.
  events.clear();

  std::vector<std::string> walk;
  for (const auto& step : ApplicationMain::resetWalk()) walk.push_back(step.className);
  const std::vector<std::string> expectedWalk = {
      "Script",    "G",         "Actor",         "Font",         "GameModel", "Joystick", "SoundChannel",
      "Animation", "Collision", "CollisionPoint", "CollisionInfo", "TileLayer", "TweenManager", "Utils",
      "Data",      "Input",     "Engine"};
  // The order matters, not just the names: resets run along this list, with Script first and
  // Engine last.
  EXPECT_EQ(walk, expectedWalk);

  std::vector<std::string> calls;
  bool added = false;
  Universal::addReloadListener([&] {
    calls.push_back("first");
    // Added during the walk: called in the same walk.
    if (!added) Universal::addReloadListener([&] { calls.push_back("added"); });
    // The flag keeps the listener from adding another one on each later reload, so the second walk
    // below has exactly one "added".
    added = true;
  });
  auto twice = [&] { calls.push_back("twice"); };
  // Registered twice on purpose: duplicates are kept, and each registration gets its own call.
  Universal::addReloadListener(twice);
  Universal::addReloadListener(twice);
  // Set in a different order from the walk, to show that the walk decides. The calls come out as
  // Script, Utils, Input, Engine.
  for (const char* name : {"Engine", "Script", "Input", "Utils"}) {
    // `name` is captured by value because the loop variable is gone by the time the reset runs.
    ASSERT_TRUE(ApplicationMain::setReset(name, [&, name] { calls.push_back(std::string("reset ") + name); }));
  }
  // A class name that is not in the walk is refused and adds no step.
  EXPECT_FALSE(ApplicationMain::setReset("Nobody", [] {}));

  // Leave full screen on the way: the new root applies the configured windowed start.
  stage.setDisplayState(platform::Stage::FULL_SCREEN_INTERACTIVE);
  Universal::reloadGame();

  const std::vector<std::string> expectedCalls = {"first",        "twice",       "twice",       "added",
                                                  "reset Script", "reset Utils", "reset Input", "reset Engine"};
  // The listeners all finish before the first reset, and the listener added during the walk runs
  // last among them.
  EXPECT_EQ(calls, expectedCalls);
  Universal* second = ApplicationMain::universal;
  // The addresses can be compared because the old root still exists after the reload; its parent
  // is read in the next check.
  EXPECT_NE(second, first);
  EXPECT_EQ(first->parent(), nullptr) << "the old root left the stage";
  EXPECT_EQ(second->parent(), &platform::currentRoot());
  EXPECT_EQ(stage.displayState(), platform::Stage::NORMAL);
  ASSERT_EQ(engineRoots.size(), 2u);
  EXPECT_EQ(engineRoots[1], second);
  // The controls are defined anew before the new root and engine are made.
  const std::vector<std::string> expectedEvents = {"input silent 568", "engine on the root", "resize"};
  // No "application" entry appears: the reload keeps the running application and replaces only the
  // root and engine. The controls are loaded silently because logging has been off since the first
  // start.
  EXPECT_EQ(events, expectedEvents);

  // A second reload calls every listener again (the one added during the first walk too).
  calls.clear();
  // Puts the original steps back, so the recording resets set above no longer add to `calls` and
  // only the listeners show.
  ApplicationMain::resetWalk() = savedWalk;
  ApplicationMain::reloadGame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "twice", "twice", "added"}));
}

TEST_F(StartupFixture, ConfigurationReloadDrivesTheGameReloadAndTheScreen) {
  ASSERT_EQ(start(), 0);
  Universal* first = ApplicationMain::universal;
  std::string text = shippedConfig();

  // A screen key: the same root, scaled anew.
  std::string smaller = text;
  // 16 is the length of the text being replaced. If the shipped text no longer contained it, the
  // search would give npos and replace would throw, so the test cannot pass on an unchanged
  // configuration.
  smaller.replace(smaller.find(R"("gameScale": 2.0)"), 16, R"("gameScale": 1.5)");
  Config::loadFromString(smaller);
  EXPECT_EQ(ApplicationMain::universal, first);
  // The gameScale of 1.5 reaches both the root and the window: 568 * 1.5 = 852.
  EXPECT_EQ(first->scaleX(), 1.5);
  EXPECT_EQ(ApplicationMain::app->stage()->stageWidth(), 852);

  // A game key: a new root and a new engine.
  std::string simple = smaller;
  // Starts from the smaller text and not the shipped one, so the physics mode is the only
  // difference from the configuration in force and must be what causes the new root.
  simple.replace(simple.find("NORMAL_PHYSICS"), 14, "SIMPLE_PHYSICS");
  Config::loadFromString(simple);
  EXPECT_NE(ApplicationMain::universal, first);
  EXPECT_EQ(engineRoots.back(), ApplicationMain::universal);
  EXPECT_EQ(Config::physicsMode, 1);
}

TEST_F(StartupFixture, AnEngineThatFailsToStartStillGetsTheResize) {
  ASSERT_EQ(start(), 0);
  platform::Stage& stage = *ApplicationMain::app->stage();
  std::vector<std::string> reported;
  auto onError = platform::makeListener([&](platform::Event& e) {
    // The cast holds because the listener is registered for UNCAUGHT_ERROR alone.
    reported.push_back(static_cast<platform::UncaughtErrorEvent&>(e).text);
    // Marks the error as handled, so that it does not go on to the default treatment.
    e.preventDefault();
  });
  stage.uncaughtErrors().addEventListener(platform::UncaughtErrorEvent::UNCAUGHT_ERROR, onError);
  // Installed after the normal start, so only the second engine creation, triggered below, throws.
  Universal::createEngine = [](Universal&) { throw std::runtime_error("no scene"); };
  events.clear();
  // Repeats the last step of start-up on the existing root. The exception must be reported through
  // the stage and not escape from this call, and the resize must still follow.
  ApplicationMain::universal->preloaderComplete();
  EXPECT_EQ(reported, std::vector<std::string>{"no scene"});
  EXPECT_EQ(events, std::vector<std::string>{"resize"});
  // The listener refers to the local `reported`, while the stage lives on until TearDown, so it is
  // removed before the test ends.
  stage.uncaughtErrors().removeEventListener(platform::UncaughtErrorEvent::UNCAUGHT_ERROR, onError);
}
