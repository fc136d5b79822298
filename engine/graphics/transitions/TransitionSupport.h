#pragma once
// What the transitions share: the screen size in transition-layer pixels, the layer itself and
// the picture of the scene (background colour, then scene layers) drawn into a bitmap.
#include <memory>

namespace platform {
class BitmapData;
class DisplayObject;
class Sprite;
}  // namespace platform

namespace kettrin::graphics::transitions::support {

// Engine.screenWidth x SCALE and Engine.screenHeight x SCALE, not truncated.
double screenW();
double screenH();
// The engine's transition layer, or null without an engine.
platform::Sprite* layer();
// Adds the object on top of the transition layer.
void addToLayer(platform::DisplayObject* object);
// Removes the object from the transition layer when it lies on it.
void removeFromLayer(platform::DisplayObject* object);
// A bitmap of int(W) x int(H) with the platform's defaults (transparent, opaque white).
std::shared_ptr<platform::BitmapData> screenBitmap();
// Draws the engine's colour layer and then its scene layers into the bitmap, not cleared first.
void drawScene(platform::BitmapData& target);
// A uniform random number in [0, 1).
double random();

}  // namespace kettrin::graphics::transitions::support
