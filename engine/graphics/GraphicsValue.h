#pragma once
// The drawing context's surface as a script value (G.graphics by name). It holds no pointer to
// the surface: it names the surface's owner, the engine (its transition layer) or a layer (its
// overlay), and finds the surface again through that owner's handle on every use, so a value
// whose layer or engine is gone draws nothing. The drawing pass itself never makes one.
#include <string>

#include "platform/runtime/Object.h"
#include "platform/runtime/Reflected.h"
#include "platform/runtime/Value.h"

namespace platform {
class Graphics;
struct Point;
}
namespace kettrin {
class Engine;
}
namespace kettrin::models::scene {
class Layer;
}

namespace kettrin::graphics {

class GraphicsValue : public platform::Reflected {
  KETTRIN_REFLECTED(GraphicsValue)
  std::string toText() const override { return "[object Graphics]"; }

  explicit GraphicsValue(Engine* transitionLayerOf);
  explicit GraphicsValue(models::scene::Layer* overlayOf);

  // The value of `surface` when it is a surface of the running engine's transition layer or
  // of the overlay of one of its actor layers or its HUD layer; null otherwise.
  static platform::Value of(const platform::Graphics* surface);

  // The surface, or null once its owner is gone.
  platform::Graphics* get() const;
  // The engine or the layer whose surface it is; null once gone.
  const platform::Object* owner() const;

 private:
  platform::Ref<Engine> engine_;
  platform::Ref<models::scene::Layer> layer_;
};

// The value of the anchor point a script image or a label is placed from: the shared zero
// point (one value, for the whole run), or the anchor of the actor that holds it (one value per
// actor while one is held), read and written in place while that actor is there (afterwards
// it reads as zero). The anchor point
// itself stays its owner's, so the holders' anchor is read only by name.
platform::Value anchorValue(const platform::Point* anchor);

}  // namespace kettrin::graphics
