/*
 * Holds a tile's pixels and steps its animation. Loading turns a source image into a strip with
 * one rectangle per frame; for an autotile it first composes one such strip per animation index
 * and gives them to the variant tiles. update advances the frame and raises updateSource, which
 * the tile layer reads and lowers when it draws. Still, ordinary tiles load no image of their own
 * and are drawn from the tileset's sheet.
 */
#include "engine/models/scene/Tile.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Tileset.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Tileset.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::scene {

// Scratch rectangle shared by all tiles: createAutotileAnimations sets its size and sourceRect
// moves it, so its contents last just until the next such call.
platform::Rectangle Tile::dummyRect;

Tile::Tile(std::int32_t tileID, std::int32_t collisionID, std::string metadata, std::int32_t frameIndex,
           std::vector<std::int32_t> durations, std::shared_ptr<AutotileFormat> autotileFormat,
           std::shared_ptr<std::map<std::int32_t, std::int32_t>> autotileMergeSet, Tileset* parent)
    : tileID(tileID),
      collisionID(collisionID),
      metadata(std::move(metadata)),
      frameIndex(frameIndex),
      parent(parent),
      durations(std::move(durations)) {
  if (autotileFormat != nullptr) {
    this->autotileFormat = std::move(autotileFormat);
    this->autotileMergeSet = std::move(autotileMergeSet);
    // Read through the member, because the parameter of the same name has been moved from and is
    // now null.
    const std::int32_t variants = this->autotileFormat->autotileArrayLength;
    autotiles.reserve(static_cast<std::size_t>(std::max(0, variants)));
    for (std::int32_t i = 0; i < variants; ++i) {
      // Variants get a null format, so they make no variants of their own and the construction
      // ends one level down.
      autotiles.push_back(std::make_unique<Tile>(tileID, collisionID, this->metadata, frameIndex, this->durations,
                                                 nullptr, nullptr, parent));
    }
  }
  // Atlas -1 is no atlas: no need to consult the game model.
  if (parent != nullptr && parent->atlasID != -1 && parent->isAtlasActive()) loadGraphics();
  updateSource = false;
  // A load just above leaves currFrame on the last frame of the strip; a new tile has to start at
  // frame 0.
  currFrame = 0;
  currTime = 0;
}

Tile::~Tile() = default;

void Tile::loadGraphics() {
  std::shared_ptr<platform::BitmapData> image;
  // Only an animated tile or an autotile has an image file of its own. For a still tile image
  // stays null and loadAnimationPixels at the end does nothing.
  if ((durations.size() > 1 || autotileFormat != nullptr) && parent != nullptr) {
    image = platform::Assets::getBitmapData("assets/graphics/" + Engine::IMG_BASE + "/tileset-" +
                                                std::to_string(parent->ID) + "-" + std::to_string(tileID) + ".png",
                                            false);
  }
  if (autotileFormat != nullptr) {
    // Without a source image the variants keep the graphics they had.
    if (!image) return;
    auto strips = createAutotileAnimations(*image, *autotileFormat);
    for (std::size_t i = 0; i < strips.size() && i < autotiles.size(); ++i) autotiles[i]->loadAnimationPixels(strips[i]);
    return;
  }
  loadAnimationPixels(image);
}

void Tile::unloadGraphics() {
  pixels = nullptr;
  // Dropping this reference lets TileLayer::dropStaleTilemaps recognise the Tilemap that was built
  // on the strip.
  data = nullptr;
  for (auto& v : autotiles) v->unloadGraphics();
}

void Tile::loadAnimationPixels(std::shared_ptr<platform::BitmapData> image) {
  if (!image || parent == nullptr) return;
  pixels = std::move(image);
  // A reload makes a new tile set instead of adding to the old one, so rectangle numbers start at
  // 0 again and match frame numbers.
  data = std::make_shared<platform::Tileset>(pixels);
  const double w = parent->tileWidth * Engine::SCALE;
  const double h = parent->tileHeight * Engine::SCALE;
  for (std::size_t i = 0; i < durations.size(); ++i) {
    currFrame = static_cast<std::int32_t>(i);
    // The strip is in scaled pixels with frames side by side: 32-pixel tiles at SCALE 2 put frame
    // 1 at x = 64, with width 64.
    data->addRect(platform::Rectangle(parent->tileWidth * static_cast<double>(i) * Engine::SCALE, 0, w, h));
  }
}

void Tile::update(double elapsed) {
  if (durations.size() == 1 || Engine::paused) return;
  currTime += platform::toInt(std::floor(elapsed));
  // An out-of-range frame, or an empty duration list, counts as 0 ms instead of reading past the
  // vector.
  const std::int32_t d =
      currFrame >= 0 && static_cast<std::size_t>(currFrame) < durations.size() ? durations[currFrame] : 0;
  // The time must exceed the duration, not just reach it. With 100 ms and steps of 16, the seventh
  // call reaches 112, moves on and carries 12 ms into the next frame.
  if (currTime <= d) return;
  currTime -= d;
  ++currFrame;
  if (currFrame < 0 || static_cast<std::size_t>(currFrame) >= durations.size()) currFrame = 0;
  updateSource = true;
}

platform::Rectangle Tile::getSource(double width, double height) const {
  return platform::Rectangle(width * currFrame * Engine::SCALE, 0, width * Engine::SCALE, height * Engine::SCALE);
}

platform::Rectangle& Tile::sourceRect(const platform::Point& point, double xOffset) {
  // Relies on dummyRect already having the quarter's size. The result is a reference to that
  // shared rectangle, so it must be used before the next call changes it.
  dummyRect.x = point.x * dummyRect.width + xOffset;
  dummyRect.y = point.y * dummyRect.height;
  return dummyRect;
}

std::vector<std::shared_ptr<platform::BitmapData>> Tile::createAutotileAnimations(const platform::BitmapData& image,
                                                                                  const AutotileFormat& format) {
  std::vector<std::shared_ptr<platform::BitmapData>> out;
  const std::int32_t frames = static_cast<std::int32_t>(durations.size()) < 1 ? 1 : static_cast<std::int32_t>(durations.size());
  const std::int32_t across = format.tilesAcross > 0 ? format.tilesAcross : 1;
  const std::int32_t down = format.tilesDown > 0 ? format.tilesDown : 1;
  // The image holds the frames side by side, each tilesAcross tiles wide. A 128 x 96 image with 2
  // frames, 2 across and 3 down gives c = 32 and d = 32, with quarters of 16 x 16.
  const std::int32_t c = platform::toInt(static_cast<double>(image.width()) / frames / across);
  const std::int32_t d = platform::toInt(static_cast<double>(image.height()) / down);
  const std::int32_t hw = platform::toInt(c * 0.5);
  const std::int32_t hh = platform::toInt(d * 0.5);
  dummyRect.width = hw;
  dummyRect.height = hh;
  for (const auto& corners : format.animCorners) {
    // Transparent, so that the column or row an odd tile size leaves uncovered shows nothing.
    auto bmp = std::make_shared<platform::BitmapData>(c * frames, d, true, 0x00000000);
    if (corners) {
      for (std::int32_t f = 0; f < frames; ++f) {
        // o is the frame's start in the source and X its start in the composed strip, which is one
        // tile wide per frame. In the 128 x 96 example, frame 1 reads from x = 64 and writes to x
        // = 32.
        const double o = static_cast<double>(f) * c * across;
        const double X = static_cast<double>(f) * c;
        const Corners& k = *corners;
        bmp->copyPixels(image, platform::Rectangle(k.tl.x * hw + o, k.tl.y * hh, hw, hh), platform::Point(X, 0));
        // For tr = (3, 0) in that frame, the piece comes from x = 3 x 16 + 64 = 112 and lands at x
        // = 32 + 16 = 48.
        bmp->copyPixels(image, sourceRect(k.tr, o), platform::Point(X + hw, 0));
        bmp->copyPixels(image, sourceRect(k.br, o), platform::Point(X + hw, hh));
        bmp->copyPixels(image, sourceRect(k.bl, o), platform::Point(X, hh));
      }
    }
    // A null corner set still adds its blank strip, so that positions in the result stay equal to
    // animation indexes.
    out.push_back(std::move(bmp));
  }
  return out;
}

KETTRIN_REGISTER(Tile, "com.kettrin.models.scene.Tile", ::platform::NoBase) {
  c.field("tileID", &Tile::tileID);
  c.field("collisionID", &Tile::collisionID);
  c.field("metadata", &Tile::metadata);
  c.field("frameIndex", &Tile::frameIndex);
  // The tileset that owns the tile; read only.
  c.readOnly("parent", [](const Tile& t) { return platform::Value(t.parent); }, "object");
  c.property(
      "pixels", [](const Tile& t) { return platform::Value(t.pixels); },
      [](Tile& t, const platform::Value& v) { t.pixels = platform::ValueConvert<std::shared_ptr<platform::BitmapData>>::from(v); },
      "object");
  c.method("update", &Tile::update);
}

}  // namespace kettrin::models::scene
