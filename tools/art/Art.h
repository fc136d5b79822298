#pragma once
// The generated placeholder pictures, drawn from the looks in the game's sources: sprite strips
// (one frame per cell of a horizontal strip), tileset images, backgrounds and loose images.
#include "tools/art/Image.h"
#include "tools/builder/Source.h"

namespace tools {

// The strip of one animation: frames side by side, each the type's frame size.
Image drawAnimation(const ActorTypeDef& type, const AnimationDef& animation);

// Each tile's frame, side by side in tile order.
Image drawTileset(const TilesetDef& tileset);

Image drawBackground(const BackgroundDef& background);

Image drawLooseImage(const ImageDef& image);

}  // namespace tools
