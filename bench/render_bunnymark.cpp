// The sprite bunnymark on the platform layer: N moving 32-px Bitmaps of one bitmap in a 1136 x 640
// window, each frame a whole step of the application (events, enter frame, draw, swap). Prints the
// frame rate at each count and the largest count that holds the target rate. Run it under Xvfb
// with Mesa's software renderer (bench/bunnymark.sh) to compare with the SFML program.
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/WindowAttributes.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "support/Bunnymark.h"

int main(int argc, char** argv) {
  const bunnymark::Options options = bunnymark::parseOptions(argc, argv);
  platform::Application app;
  platform::WindowAttributes a;
  a.width = bunnymark::kWidth;
  a.height = bunnymark::kHeight;
  a.title = "bunnymark";
  a.resizable = false;
  a.context.vsync = false;
  a.context.background = 0x203040;
  if (!app.createWindow(a)) {
    std::fprintf(stderr, "bunnymark: no window\n");
    return 1;
  }
  auto image = std::make_shared<platform::BitmapData>(bunnymark::kSize, bunnymark::kSize, true, 0);
  const std::vector<uint32_t> pixels = bunnymark::spritePixels();
  for (int y = 0; y < bunnymark::kSize; ++y)
    for (int x = 0; x < bunnymark::kSize; ++x) image->setPixel32(x, y, pixels[y * bunnymark::kSize + x]);

  platform::Sprite layer;
  app.stage()->addChild(&layer);
  std::vector<std::unique_ptr<platform::Bitmap>> sprites;

  bunnymark::run("kettrin", options, [&](const bunnymark::Flock& flock) {
    const auto& bunnies = flock.bunnies();
    while (sprites.size() < bunnies.size()) {
      sprites.push_back(std::make_unique<platform::Bitmap>(image));
      layer.addChild(sprites.back().get());
    }
    while (sprites.size() > bunnies.size()) sprites.pop_back();  // a destroyed object leaves its parent
    for (size_t i = 0; i < bunnies.size(); ++i) {
      sprites[i]->setX(bunnies[i].x);
      sprites[i]->setY(bunnies[i].y);
    }
    return app.stepFrame();
  });
  return 0;
}
