// Shader passes and transitions rendered for real: each colour effect against its formula on a
// small known picture, chains, fall-backs for shaders that cannot be used, and a crossfade
// caught half way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/shaders/BlurShader.h"
#include "engine/graphics/shaders/CSBShader.h"
#include "engine/graphics/shaders/ExternalShader.h"
#include "engine/graphics/shaders/GrayscaleShader.h"
#include "engine/graphics/shaders/HueShader.h"
#include "engine/graphics/shaders/InlineShader.h"
#include "engine/graphics/shaders/InvertShader.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/graphics/shaders/ScanlineShader.h"
#include "engine/graphics/shaders/SepiaShader.h"
#include "engine/graphics/shaders/TintShader.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/RenderTexture.h"
#include "platform/gl/Renderer.h"
#include "platform/runtime/Log.h"
#include "support/TestWindow.h"

using kettrin::Engine;
namespace sh = kettrin::graphics::shaders;

namespace {

// Draws small pictures through shader passes in a real window and compares the pixels read back
// with the same arithmetic done on the CPU. The fixture opens the window, paints a striped picture
// and collects log lines; a test builds its shaders, passes them to frame() for the pixels and
// hands those with a formula to expectStripes(). The engine's statics, the tween manager and the
// log sink are shared by the whole process, so SetUp sets them and TearDown puts back the sink,
// the stage and the tweens. Shaders are made after SetUp, once the window exists. The crossfade
// test skips frame() and renders into a texture of its own.
constexpr int kW = 64, kH = 32;
// Four vertical stripes of 16 pixels, opaque.
const uint32_t kStripes[4] = {0xFF336699, 0xFFC81E5A, 0xFFFFFFFF, 0xFF0AF080};

// Channels as fractions where 1 is full. A formula may return values outside 0 to 1; expectStripes
// clamps them.
struct Rgb {
  double r, g, b;
};
// Drops the alpha byte. 0xFF336699 gives 51/255, 102/255 and 153/255, that is 0.2, 0.4 and 0.6.
Rgb rgbOf(uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0};
}

class ShaderWindow : public ::testing::Test {
 protected:
  // If the window cannot be made, the fatal assertion leaves SetUp early; gtest then skips the
  // test body but still runs TearDown.
  void SetUp() override {
    platform::WindowAttributes a = kettrin::testing::testWindow(kW, kH, "shaders");
    a.context.background = 0x000000;
    ASSERT_NE(app.createWindow(a), nullptr);
    Engine::stage = app.stage();
    Engine::SCALE = 1;
    Engine::screenScaleX = Engine::screenScaleY = 1;
    // The clock test relies on this value: three frames of 15 add up to 45.
    Engine::elapsedTime = 15;
    kettrin::utils::motion::TweenManager::resetStatics();
    picture = std::make_shared<platform::BitmapData>(kW, kH);
    // Stripe s covers x from s * 16 to s * 16 + 15, so the four fill the 64 pixels exactly.
    for (int s = 0; s < 4; ++s) picture->fillRect(platform::Rectangle(s * 16, 0, 16, kH), kStripes[s]);
    view.setBitmapData(picture);
    // The sink holds a pointer to this fixture. It is installed last, so lines logged while the
    // window opens are not collected.
    platform::log::setSink([this](const std::string& line, bool) { log.push_back(line); });
  }
  void TearDown() override {
    // Must happen before the fixture is destroyed, or a later log line would be written to a dead
    // vector.
    platform::log::setSink({});
    while (app.stage()->numChildren() > 0) app.stage()->removeChildAt(0);
    Engine::stage = nullptr;
    kettrin::utils::motion::TweenManager::resetStatics();
  }
  // One frame through the passes: the first captures, the display list (picture, then the
  // passes) is drawn, and the window's pixels are read back (top row first).
  std::vector<uint32_t> frame(const std::vector<sh::BasicShader*>& chain) {
    app.window()->makeCurrent();
    auto& stage = *app.stage();
    while (stage.numChildren() > 0) stage.removeChildAt(0);
    stage.addChild(&view);
    // Later children draw over earlier ones, so the order of the chain is the order of the passes.
    for (auto* effect : chain) stage.addChild(effect->model);
    // The chain must hold at least one shader, since front() of an empty vector is undefined.
    chain.front()->model->capture();
    auto& renderer = app.window()->renderer();
    renderer.render(stage);
    auto pixels = renderer.readPixels();
    renderer.setTarget(nullptr);
    return pixels;
  }
  // Rows are stored one after another, kW pixels each: x 40, y 31 is index 31 * 64 + 40 = 2024.
  // Nothing checks the range.
  static uint32_t at(const std::vector<uint32_t>& pixels, int x, int y) {
    return pixels[static_cast<size_t>(y) * kW + static_cast<size_t>(x)];
  }
  // Every stripe of the frame against the formula, within 2/255 a channel.
  void expectStripes(const std::vector<uint32_t>& pixels, const std::function<Rgb(Rgb)>& formula,
                     const std::string& what) {
    for (int s = 0; s < 4; ++s) {
      const Rgb want = formula(rgbOf(kStripes[s]));
      // Samples the middle of the stripe, at x 8, 24, 40 and 56 in row 16, well away from the
      // edges where neighbouring colours could mix.
      const uint32_t got = at(pixels, s * 16 + 8, kH / 2);
      const Rgb have = rgbOf(got);
      const double wants[3] = {want.r, want.g, want.b}, haves[3] = {have.r, have.g, have.b};
      for (int c = 0; c < 3; ++c) {
        // The frame holds 8-bit channels and cannot go past full, while formulas can: sepia turns
        // white into a red of 1.351, which must read back as 255.
        const double clamped = std::clamp(wants[c], 0.0, 1.0);
        EXPECT_NEAR(haves[c] * 255, clamped * 255, 2.0)
            << what << ", stripe " << s << ", channel " << c << ", pixel " << std::hex << got;
      }
    }
  }

  // Declared first and so destroyed last: the application and its window outlive the picture and
  // the view.
  platform::Application app;
  std::shared_ptr<platform::BitmapData> picture;
  platform::Bitmap view;
  std::vector<std::string> log;
};

TEST_F(ShaderWindow, ColourEffectsMatchTheirFormulas) {
  // Holds a factory, not a shader, so that a shader is built just before its frame and freed
  // before the next case starts.
  struct Case {
    std::string name;
    std::function<std::unique_ptr<sh::BasicShader>()> make;
    std::function<Rgb(Rgb)> formula;
  };
  // The shader takes degrees, the formula below radians.
  const double hue = 90 * M_PI / 180;
  const std::vector<Case> cases = {
      {"tint", [] { return std::make_unique<sh::TintShader>(0x336699, 0.5); },
       [](Rgb c) { return Rgb{c.r * 0.5 + 0.2 * 0.5, c.g * 0.5 + 0.4 * 0.5, c.b * 0.5 + 0.6 * 0.5}; }},
      {"sepia", [] { return std::make_unique<sh::SepiaShader>(); },
       [](Rgb c) {
         return Rgb{0.393 * c.r + 0.769 * c.g + 0.189 * c.b, 0.349 * c.r + 0.686 * c.g + 0.168 * c.b,
                    0.272 * c.r + 0.534 * c.g + 0.131 * c.b};
       }},
      {"invert", [] { return std::make_unique<sh::InvertShader>(); },
       [](Rgb c) { return Rgb{1 - c.r, 1 - c.g, 1 - c.b}; }},
      {"greyscale", [] { return std::make_unique<sh::GrayscaleShader>(); },
       [](Rgb c) {
         // The weights add up to 1, so white stays white.
         const double g = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
         return Rgb{g, g, g};
       }},
      {"hue", [] { return std::make_unique<sh::HueShader>(90); },
       [hue](Rgb c) {
         // Splits the colour into brightness y and a colour plane (i, q). Only the plane is
         // turned, so y is kept. White has i and q of 0 and must come out unchanged.
         const double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
         const double i = 0.595716 * c.r - 0.274453 * c.g - 0.321263 * c.b;
         const double q = 0.211456 * c.r - 0.522591 * c.g + 0.311135 * c.b;
         const double chroma = std::sqrt(i * i + q * q);
         // Without chroma the angle does not matter, because i2 and q2 are scaled by it and come
         // out as 0.
         const double angle = (chroma > 0 ? std::atan2(q, i) : 0) + hue;
         const double i2 = chroma * std::cos(angle), q2 = chroma * std::sin(angle);
         return Rgb{y + 0.9563 * i2 + 0.6210 * q2, y - 0.2721 * i2 - 0.6474 * q2, y - 1.1070 * i2 + 1.7046 * q2};
       }},
      {"csb", [] { return std::make_unique<sh::CSBShader>(1.5, 0.8, 0.4); },
       [](Rgb c) {
         // The order matters: brightness first, then saturation, then contrast. White becomes 0.8,
         // its grey value is also 0.8 so saturation leaves it, and contrast gives -0.25 + 1.2 =
         // 0.95.
         Rgb b{c.r * 0.8, c.g * 0.8, c.b * 0.8};
         const double in = 0.2125 * b.r + 0.7154 * b.g + 0.0721 * b.b;
         Rgb s{in * 0.6 + b.r * 0.4, in * 0.6 + b.g * 0.4, in * 0.6 + b.b * 0.4};
         // Contrast 1.5 mixes the colour with middle grey 0.5 at weight 1 - 1.5 = -0.5, pushing
         // values away from the middle.
         return Rgb{0.5 * -0.5 + s.r * 1.5, 0.5 * -0.5 + s.g * 1.5, 0.5 * -0.5 + s.b * 1.5};
       }},
  };
  for (const Case& c : cases) {
    auto effect = c.make();
    // A shader that failed to build would draw the picture unchanged; this check names that cause
    // ahead of the colour mismatches.
    EXPECT_TRUE(effect->model->usesOwnShader()) << c.name;
    expectStripes(frame({effect.get()}), c.formula, c.name);
  }
  // The message is evaluated only on failure, when the log has a first line to show.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(ShaderWindow, ParametersAreUniformsByName) {
  // The top byte is not used.
  sh::TintShader tint(0x55336699);
  EXPECT_NEAR(tint.getProperty("red"), 0.2, 1e-12);
  EXPECT_NEAR(tint.getProperty("blue"), 0.6, 1e-12);
  EXPECT_DOUBLE_EQ(tint.getProperty("amount"), 1);
  tint.setProperty("notAUniform", 3);
  // Setting an unknown name does not add it; -1 is the answer for a name without a value.
  EXPECT_DOUBLE_EQ(tint.getProperty("notAUniform"), -1);
  EXPECT_DOUBLE_EQ(tint.getProperty("hue"), -1);
  // A tween moves the value in 10 ms steps; the next frame uploads the newest one.
  tint.setAmount(0);
  tint.tweenProperty("amount", 1, 0.05);
  // Three steps of 10 ms are 30 of the tween's 50 ms, so a linear move from 0 to 1 stands at 0.6.
  for (int i = 0; i < 3; ++i) kettrin::utils::motion::TweenManager::update(10);
  EXPECT_NEAR(tint.getProperty("amount"), 0.6, 1e-12);
  // At 0.6 the picture keeps 0.4 of its colour and gains 0.6 of the tint: 0.6 * 0.2 = 0.12, then
  // 0.24 and 0.36.
  expectStripes(frame({&tint}), [](Rgb c) { return Rgb{c.r * 0.4 + 0.12, c.g * 0.4 + 0.24, c.b * 0.4 + 0.36}; },
                "tweened tint");
  // A name never set is not tweened.
  tint.tweenProperty("green2", 1);
  EXPECT_DOUBLE_EQ(tint.getProperty("green2"), -1);

  auto sat = sh::CSBShader::create("saturation", 0);
  EXPECT_DOUBLE_EQ(sat->getProperty("saturation"), 0);
  EXPECT_DOUBLE_EQ(sat->getProperty("contrast"), 1);
  // Names are matched by case: "Contrast" is not taken as contrast, and the value lands in
  // brightness.
  auto other = sh::CSBShader::create("Contrast", 2);
  EXPECT_DOUBLE_EQ(other->getProperty("brightness"), 2);
  EXPECT_DOUBLE_EQ(other->getProperty("contrast"), 1);
}

TEST_F(ShaderWindow, TimeGrowsByTheFrameTimesTheScale) {
  sh::InlineShader clock(
      "varying vec2 vTexCoord;\nuniform float uTime;\n"
      "void main() { gl_FragColor = vec4(uTime / 100.0, 0.0, 0.0, 1.0); }\n");
  std::vector<uint32_t> pixels;
  // The time reaches 15, 30 and then 45, and the shader divides by 100, so the last frame shows a
  // red of 0.45.
  for (int i = 0; i < 3; ++i) pixels = frame({&clock});
  EXPECT_NEAR(((at(pixels, 5, 5) >> 16) & 0xFF) / 255.0, 0.45, 2.0 / 255);
  // A scale of 0 stops the clock where it stands; it does not reset it to 0.
  clock.setTimeScale(0);
  pixels = frame({&clock});
  EXPECT_NEAR(((at(pixels, 5, 5) >> 16) & 0xFF) / 255.0, 0.45, 2.0 / 255);
}

TEST_F(ShaderWindow, ScanlinesBlackOutEveryOtherRowFromTheBottom) {
  sh::ScanlineShader lines;
  auto pixels = frame({&lines});
  // The bottom row (texture y 0) is black, the one above it shows the picture.
  EXPECT_EQ(at(pixels, 40, kH - 1), 0xFF000000u);
  // Column 40 lies in the white stripe, so a row that shows the picture reads as full white.
  EXPECT_EQ(at(pixels, 40, kH - 2), kStripes[2]);
  EXPECT_EQ(at(pixels, 40, kH - 3), 0xFF000000u);
  // A blur of radius 0 leaves the colours as they are.
  sh::BlurShader still(0);
  expectStripes(frame({&still}), [](Rgb c) { return c; }, "blur radius 0");
}

TEST_F(ShaderWindow, ChainsDrawThroughEachOthersTextures) {
  sh::InvertShader first, second;
  // combine() returns its argument, so links can be written in a row, and it sets the pointers at
  // both ends.
  EXPECT_EQ(first.combine(&second), &second);
  EXPECT_EQ(second.multipassParent, &first);
  // If one of the two passes were dropped, the picture would come out inverted.
  expectStripes(frame({&first, &second}), [](Rgb c) { return c; }, "invert twice");
  // A link that closes a cycle is refused and logged.
  second.combine(&first);
  EXPECT_EQ(second.multipassTarget, nullptr);
  EXPECT_EQ(first.multipassParent, nullptr);
  // Fatal, because the next line reads log[0].
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("cycle"), std::string::npos);
  sh::InvertShader self;
  self.combine(&self);
  EXPECT_EQ(self.multipassTarget, nullptr);
}

TEST_F(ShaderWindow, UnusableShadersFallBackToPassThrough) {
  const std::string invalidXml = "<shader><vertex>void main() {}</vertex></shader>";
  // Cached under the full asset path, while the shader below is given only the part after
  // assets/data/.
  platform::Assets::cacheBytes("assets/data/nofragment.glslx",
                               std::vector<uint8_t>(invalidXml.begin(), invalidXml.end()));
  const std::string broken = "<shader><fragment>not glsl</fragment></shader>";
  platform::Assets::cacheBytes("assets/data/broken.glslx", std::vector<uint8_t>(broken.begin(), broken.end()));
  struct Case {
    std::string name;
    std::function<std::unique_ptr<sh::BasicShader>()> make;
    std::string logged;  // a piece of the log
  };
  const std::vector<Case> cases = {
      {"no compile", [] { return std::make_unique<sh::InlineShader>("void main() { nonsense; }"); }, "From source:\n"},
      {"no link",
       [] {
         // This compiles, but the program cannot link without a main.
         return std::make_unique<sh::InlineShader>(
             "varying vec2 vTexCoord;\nvoid notMain() { gl_FragColor = vec4(1.0); }\n");
       },
       "VALIDATE_STATUS: "},
      {"missing file", [] { return std::make_unique<sh::ExternalShader>("missing.glslx"); }, "missing.glslx"},
      {"no fragment", [] { return std::make_unique<sh::ExternalShader>("nofragment.glslx"); }, "\"fragment\""},
      {"bad file source", [] { return std::make_unique<sh::ExternalShader>("broken.glslx"); }, "From source:\n"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that a message from the one before cannot satisfy the search.
    log.clear();
    auto effect = c.make();
    EXPECT_FALSE(effect->model->usesOwnShader()) << c.name;
    bool found = false;
    for (const auto& line : log) found = found || line.find(c.logged) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ": " << (log.empty() ? "(no log)" : log.front());
    expectStripes(frame({effect.get()}), [](Rgb x) { return x; }, c.name);
  }
}

// The source printed with a compile error is the one compiled: the line the driver names holds
// the faulty statement.
TEST_F(ShaderWindow, ACompileErrorPrintsTheSourceItsLineNumbersCountIn) {
  log.clear();
  sh::InlineShader effect("varying vec2 vTexCoord;\nuniform sampler2D uImage0;\nvoid main() {\n  nonsense;\n}\n");
  ASSERT_FALSE(effect.model->usesOwnShader());
  int driverLine = -1;
  std::string printed;
  for (const std::string& line : log) {
    // The driver reports "0:<line>(<column>): error: ...".
    static const std::regex kDriver(R"(0:(\d+)\(\d+\): error)");
    std::smatch m;
    // Keeps the first error only, as later ones may follow from it.
    if (driverLine < 0 && std::regex_search(line, m, kDriver)) driverLine = std::stoi(m[1].str());
    // Skips the 13 characters of "From source:\n"; the rest of the message is the source.
    if (const size_t at = line.find("From source:\n"); at != std::string::npos) printed = line.substr(at + 13);
  }
  ASSERT_GT(driverLine, 0) << (log.empty() ? "(no log)" : log.front());
  ASSERT_FALSE(printed.empty());
  std::vector<std::string> lines;
  // Splits at newlines and keeps empty lines, so that the numbering stays true. Running while
  // start equals the size adds an empty last line after a final newline: "a\nb\n" gives "a", "b"
  // and "".
  for (size_t start = 0; start <= printed.size();) {
    size_t end = printed.find('\n', start);
    if (end == std::string::npos) end = printed.size();
    lines.push_back(printed.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_LE(driverLine, static_cast<int>(lines.size())) << printed;
  // The driver counts lines from 1, the vector from 0. The two assertions before keep the index in
  // range.
  EXPECT_NE(lines[static_cast<size_t>(driverLine - 1)].find("nonsense"), std::string::npos)
      << "line " << driverLine << " of\n" << printed;
}

TEST_F(ShaderWindow, ExternalShaderReadsTheXmlForm) {
  const std::string file =
      "<shader><fragment><![CDATA[\nvarying vec2 vTexCoord;\nuniform sampler2D uImage0;\n"
      "void main() { vec4 c = texture2D(uImage0, vTexCoord); gl_FragColor = vec4(c.g, c.r, c.b, 1.0); }\n"
      "]]></fragment></shader>";
  platform::Assets::cacheBytes("assets/data/fx/swap.glslx", std::vector<uint8_t>(file.begin(), file.end()));
  sh::ExternalShader swap("fx/swap.glslx");
  EXPECT_TRUE(swap.model->usesOwnShader());
  // Red and green change places: the first stripe, 51, 102, 153, must read 102, 51, 153.
  expectStripes(frame({&swap}), [](Rgb c) { return Rgb{c.g, c.r, c.b}; }, "external");
}

// A crossfade from scene A (red) to scene B (blue), half way: both show, blended.
TEST_F(ShaderWindow, CrossfadeHalfWayBlendsBothScenes) {
  app.window()->makeCurrent();
  Engine::screenWidth = kW;
  Engine::screenHeight = kH;
  auto sceneA = std::make_shared<platform::BitmapData>(kW, kH, true, 0xFFFF0000);
  auto sceneB = std::make_shared<platform::BitmapData>(kW, kH, true, 0xFF0000FF);
  platform::Sprite root;
  platform::Shape background;
  background.graphics().beginFill(0xFF0000);
  background.graphics().drawRect(0, 0, kW, kH);
  background.graphics().endFill();
  root.addChild(&background);
  kettrin::graphics::transitions::CrossfadeTransition fade(&root, 0.1);
  fade.start();
  // start() takes the picture of the old scene at once, before any update.
  ASSERT_EQ(fade.bitmap->getPixel32(10, 10), 0xFFFF0000u);
  // The new scene is loaded beneath the picture.
  platform::Bitmap newScene(sceneB);
  // Five steps of 10 ms are half of the 0.1 second fade. Both the tween manager and the transition
  // are moved on in each step.
  for (int i = 0; i < 5; ++i) {
    kettrin::utils::motion::TweenManager::update(10);
    fade.update(10);
  }
  auto& stage = *app.stage();
  // The new scene goes in first so that the fading picture lies over it.
  stage.addChild(&newScene);
  stage.addChild(fade.rect.get());
  auto& renderer = app.window()->renderer();
  platform::gl::RenderTexture target(kW, kH);
  renderer.setTarget(&target);
  renderer.clear(0, 0, 0, 1);
  renderer.render(stage);
  const uint32_t mid = renderer.readPixels()[static_cast<size_t>(kH / 2) * kW + kW / 2];
  renderer.setTarget(nullptr);
  // Half of 255 is 127.5, which may round either way, so red is expected near 128 and blue near
  // 127.
  EXPECT_NEAR(static_cast<int>((mid >> 16) & 0xFF), 128, 3) << std::hex << mid;
  EXPECT_NEAR(static_cast<int>(mid & 0xFF), 127, 3) << std::hex << mid;
  // The transition owns this rectangle, so it leaves the stage before cleanup.
  stage.removeChild(fade.rect.get());
  fade.cleanup();
  (void)sceneA;
}

}  // namespace
