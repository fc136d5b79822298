/*
 * Loads a tileset's sheet image, rebuilds it with a one-pixel border around each frame, and
 * registers one source rectangle per tile with a platform tile set. Loading reads the image, loads
 * the tiles' own graphics, then joins the padded sheet from convertPixels with the rectangles from
 * getImageSourceForTile. Those two must keep the same frame spacing, or tiles would show shifted
 * pixels. The graphicsLoaded flag guards both loading and unloading, so a full reload has to
 * unload first.
 */
#include "engine/models/scene/Tileset.h"

#include <cmath>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Tileset.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::scene {

// Holds the rectangle computed last, shared by all tilesets; callers receive a copy.
platform::Rectangle Tileset::temp;

Tileset::Tileset(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t framesAcross,
                 std::int32_t framesDown, std::int32_t tileWidth, std::int32_t tileHeight, bool readableImages,
                 std::vector<std::unique_ptr<Tile>> tiles)
    : Resource(ID, std::move(name), atlasID),
      framesAcross(framesAcross),
      framesDown(framesDown),
      tileWidth(tileWidth),
      tileHeight(tileHeight),
      tiles(std::move(tiles)),
      readableImages(readableImages) {}

Tileset::~Tileset() = default;

Tile* Tileset::getTile(std::int32_t tileID) const {
  // IDs index the vector directly, and a slot inside the range may still hold null.
  if (tileID < 0 || static_cast<std::size_t>(tileID) >= tiles.size()) return nullptr;
  return tiles[static_cast<std::size_t>(tileID)].get();
}

void Tileset::loadGraphics() {
  if (graphicsLoaded) return;
  pixels = platform::Assets::getBitmapData("assets/graphics/" + Engine::IMG_BASE + "/tileset-" + std::to_string(ID) +
                                               ".png",
                                           false);
  for (auto& t : tiles) {
    if (t) t->loadGraphics();
  }
  setupFLTileset();
  // Must come after setupFLTileset, which still reads the sheet's pixels to build the padded copy.
  if (Config::disposeImages && !readableImages && pixels) pixels->disposeImage();
  graphicsLoaded = true;
}

void Tileset::setupFLTileset() {
  sheetMap.clear();
  if (!pixels) return;
  flTileset = std::make_shared<platform::Tileset>(convertPixels(*pixels));
  for (auto& t : tiles) {
    if (!t) continue;
    // addRect's result is stored per tile ID, so the tile's rectangle can be named later without
    // computing it again.
    sheetMap[t->tileID] = flTileset->addRect(getImageSourceForTile(t->tileID, tileWidth, tileHeight));
  }
}

std::shared_ptr<platform::BitmapData> Tileset::convertPixels(const platform::BitmapData& image) const {
  const std::int32_t w = platform::toInt(tileWidth * Engine::SCALE);
  const std::int32_t h = platform::toInt(tileHeight * Engine::SCALE);
  const std::int32_t across = w > 0 ? image.width() / w : 0;
  const std::int32_t down = h > 0 ? image.height() / h : 0;
  // Two extra pixels per frame in each direction make room for a border on both sides.
  auto out = std::make_shared<platform::BitmapData>(across * 2 + image.width(), down * 2 + image.height(), true,
                                                    0x00000000);
  for (std::int32_t r = 0; r < down; ++r) {
    for (std::int32_t c = 0; c < across; ++c) {
      // With 32-pixel frames, column 1 is read from x = 32 and written at x = 35: one 34-pixel
      // cell, plus 1 for its own left border.
      out->copyPixels(image, platform::Rectangle(c * w, r * h, w, h),
                      platform::Point(c * (w + 2) + 1, r * (h + 2) + 1));
    }
  }
  // Each frame's border repeats its edge pixels, so that sampling at the edge never picks up
  // a neighbouring frame; the border corners stay transparent.
  for (std::int32_t r = 0; r < down; ++r) {
    for (std::int32_t c = 0; c < across; ++c) {
      const std::int32_t left = c * (w + 2) + 1;
      const std::int32_t top = r * (h + 2) + 1;
      for (std::int32_t x = left; x < left + w; ++x) {
        out->setPixel32(x, top - 1, out->getPixel32(x, top));
        out->setPixel32(x, top + h, out->getPixel32(x, top + h - 1));
      }
      for (std::int32_t y = top; y < top + h; ++y) {
        out->setPixel32(left - 1, y, out->getPixel32(left, y));
        out->setPixel32(left + w, y, out->getPixel32(left + w - 1, y));
      }
    }
  }
  return out;
}

// Gives the tile's place in the padded sheet, not in the loaded image. With 5 frames across, frame
// 7 is column 2, row 1; at 32 scaled pixels that is x = 69, y = 35. An unknown tile yields a
// rectangle at 0, 0.
platform::Rectangle Tileset::getImageSourceForTile(std::int32_t tileID, double width, double height) const {
  double x = 0, y = 0;
  if (const Tile* t = getTile(tileID); t != nullptr && framesAcross > 0) {
    const std::int32_t col = t->frameIndex % framesAcross;
    const std::int32_t row = platform::toInt(std::floor(static_cast<double>(t->frameIndex) / framesAcross));
    // In doubles: a frame index written by name may lie far past the image.
    x = col * 2.0 + col * width * Engine::SCALE + 1;
    y = row * 2.0 + row * height * Engine::SCALE + 1;
  }
  temp = platform::Rectangle(x, y, width * Engine::SCALE, height * Engine::SCALE);
  return temp;
}

void Tileset::unloadGraphics() {
  if (!graphicsLoaded) return;
  if (pixels && pixels->readable()) pixels->dispose();
  pixels = nullptr;
  flTileset = nullptr;
  for (auto& t : tiles) {
    if (t) t->unloadGraphics();
  }
  graphicsLoaded = false;
}

void Tileset::reloadGraphics(std::int32_t tileID) {
  if (tileID == -1) {
    // Unloading clears graphicsLoaded; without that, loadGraphics would return at once.
    unloadGraphics();
    loadGraphics();
    for (auto& t : tiles) {
      if (t) t->updateSource = true;
    }
  } else if (Tile* t = getTile(tileID)) {
    t->unloadGraphics();
    t->loadGraphics();
  }
  if (Engine::engine != nullptr) Engine::engine->tileUpdated = true;
}

}  // namespace kettrin::models::scene
