#pragma once
// One tile of a tileset, shared by every cell that shows it: still (a frame of the tileset's
// sheet), animated (a strip of frames of its own) or an autotile (one variant tile per look).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Reflected.h"

namespace platform {
class BitmapData;
class Tileset;
}  // namespace platform

namespace kettrin::models::scene {

class AutotileFormat;
class Tileset;

// A script value by handle: it reads as gone once its tileset has let it go.
class Tile : public platform::Reflected {
  KETTRIN_REFLECTED(Tile)
  std::string toText() const override { return "[object Tile]"; }
  // Loads its images at once when the parent's atlas is active. An autotile makes one variant
  // per animation index of its format.
  Tile(std::int32_t tileID, std::int32_t collisionID, std::string metadata, std::int32_t frameIndex,
       std::vector<std::int32_t> durations, std::shared_ptr<AutotileFormat> autotileFormat,
       std::shared_ptr<std::map<std::int32_t, std::int32_t>> autotileMergeSet, Tileset* parent);
  ~Tile() override;

  void loadGraphics();
  void unloadGraphics();
  // Takes image as the tile's strip, one rectangle per frame; nothing for a null image.
  void loadAnimationPixels(std::shared_ptr<platform::BitmapData> image);
  // Advances the animation by elapsed ms (truncated); at most one frame change per call.
  void update(double elapsed);
  // The current frame's rectangle in the tile's own strip, for a tile of that game size.
  platform::Rectangle getSource(double width, double height) const;

  // One composed strip per animation index of the format, from the autotile's source image.
  std::vector<std::shared_ptr<platform::BitmapData>> createAutotileAnimations(const platform::BitmapData& image,
                                                                              const AutotileFormat& format);
  // dummyRect placed at the quarter piece of point, shifted right by xOffset; returns it.
  static platform::Rectangle& sourceRect(const platform::Point& point, double xOffset);

  bool hasAutotiles() const { return !autotiles.empty(); }

  std::int32_t tileID;
  std::int32_t collisionID;
  std::string metadata;
  std::int32_t frameIndex;
  Tileset* parent;
  // Shared with the game model: a tile keeps its format while it lives, whatever the model does.
  std::shared_ptr<AutotileFormat> autotileFormat;
  // Empty for an ordinary tile.
  std::vector<std::unique_ptr<Tile>> autotiles;
  std::shared_ptr<std::map<std::int32_t, std::int32_t>> autotileMergeSet;
  std::shared_ptr<platform::BitmapData> pixels;
  std::vector<std::int32_t> durations;
  std::vector<std::int32_t> frames;
  std::int32_t currFrame = 0;
  std::int32_t currTime = 0;
  bool updateSource = false;
  std::shared_ptr<platform::Tileset> data;

  static platform::Rectangle dummyRect;
};

}  // namespace kettrin::models::scene
