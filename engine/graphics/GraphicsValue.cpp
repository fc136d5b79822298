/*
 * Gives scripts a value for a display surface or an anchor point without letting them keep a raw
 * pointer that could outlive its owner. A surface is traced back to the engine or layer that owns
 * it, and a box keyed by that owner's handle is handed out. Each drawing call asks the box for the
 * surface again and does nothing when there is none. The box maps hold weak pointers, so they keep
 * no box alive themselves. The registration at the end binds the script method names to these
 * calls and fills in arguments left out.
 */
#include "engine/graphics/GraphicsValue.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/Engine.h"
#include "engine/behavior/ValueForms.h"
#include "engine/models/Actor.h"
#include "engine/models/scene/Layer.h"
#include "engine/utils/Utils.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

namespace kettrin::graphics {

using models::scene::Layer;
using platform::Value;

namespace {

// Compares addresses only; a null layer, or one without an overlay, owns nothing.
bool owns(const Layer* layer, const platform::Graphics* surface) {
  return layer && layer->overlay && &layer->overlay->graphics() == surface;
}

using platform::argAt;

// A packed colour given as an Int (its 32 bits) or a Float (the whole number it holds).
uint32_t color(const Value& v) {
  if (v.isInt()) return static_cast<uint32_t>(v.intValue());
  const double x = platform::asNumber(v);
  // Checked before the cast, since converting NaN or a double beyond the 64-bit range is
  // undefined. Going through int64_t keeps the low 32 bits: 4294967295.0 and -1.0 both give
  // 0xFFFFFFFF.
  if (!std::isfinite(x) || std::fabs(x) > 9.0e15) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(x));
}

double number(const Value& v, double missing) { return v.isNull() ? missing : platform::asNumber(v); }

// A drawing call on the value's surface; nothing once the surface is gone.
template <class F>
auto draw(F f) {
  // f is captured by value so that the callable stays usable after draw has returned.
  return [f](GraphicsValue& g, std::span<const Value> args) {
    if (platform::Graphics* surface = g.get()) f(*surface, args);
    return Value();
  };
}

// The value of a surface's owner: one box for each owner while a value of it is held, so the
// same surface read twice gives equal values. Boxes of gone owners are dropped as others are
// made.
template <class Owner>
Value valueOf(Owner* owner) {
  // Each Owner type has its own map, so an engine and a layer with equal handles cannot share a
  // box. The generation in the key keeps a reused slot from finding the box of its former owner.
  static std::map<std::pair<uint32_t, uint32_t>, std::weak_ptr<GraphicsValue>> boxes;
  const platform::ObjectHandle h = static_cast<const platform::Object*>(owner)->handle();
  auto& kept = boxes[{h.slot(), h.generation()}];
  if (std::shared_ptr<GraphicsValue> box = kept.lock()) return Value(box);
  // This also erases the entry that kept refers to, as its pointer is empty or expired; kept must
  // not be used afterwards, hence the fresh lookup below.
  std::erase_if(boxes, [](const auto& entry) { return entry.second.expired(); });
  auto box = std::make_shared<GraphicsValue>(owner);
  boxes[{h.slot(), h.generation()}] = box;
  return Value(box);
}

}  // namespace

GraphicsValue::GraphicsValue(Engine* transitionLayerOf) : engine_(transitionLayerOf) {}
GraphicsValue::GraphicsValue(Layer* overlayOf) : layer_(overlayOf) {}

Value GraphicsValue::of(const platform::Graphics* surface) {
  Engine* e = Engine::engine;
  if (!surface || !e) return Value();
  if (e->transitionLayer && &e->transitionLayer->graphics() == surface) return valueOf(e);
  if (owns(e->hudLayer.get(), surface)) return valueOf(e->hudLayer.get());
  if (e->interactiveLayers) {
    for (Layer* layer : *e->interactiveLayers) {
      if (owns(layer, surface)) return valueOf(layer);
    }
  }
  return Value();
}

// Each constructor sets just one of the two references, so a value whose layer is gone falls
// through to null, not to the transition layer. A living owner without a surface gives null too.
platform::Graphics* GraphicsValue::get() const {
  if (Layer* layer = layer_.get()) return layer->overlay ? &layer->overlay->graphics() : nullptr;
  if (Engine* e = engine_.get()) return e->transitionLayer ? &e->transitionLayer->graphics() : nullptr;
  return nullptr;
}

// Unlike get, this still answers while the owner lives but has no surface at the moment.
const platform::Object* GraphicsValue::owner() const {
  if (const Layer* layer = layer_.get()) return layer;
  return engine_.get();
}

// The anchor is recognised by its address, not its coordinates: another point at 0,0 is not taken
// for the shared zero point.
Value anchorValue(const platform::Point* anchor) {
  if (anchor == nullptr) return Value();
  if (anchor == &utils::Utils::zero) {
    static const Value zero(std::make_shared<behavior::PointValue>(&utils::Utils::zero));
    return zero;
  }
  if (Engine* e = Engine::engine; e && e->allActors) {
    for (const auto& [id, actor] : *e->allActors) {
      if (actor && &actor->cacheAnchor == anchor) {
        // One value for each actor's anchor while one is held, as for the surfaces above.
        static std::map<std::pair<uint32_t, uint32_t>, std::weak_ptr<behavior::PointValue>> boxes;
        const platform::ObjectHandle h = actor->handle();
        if (auto box = boxes[{h.slot(), h.generation()}].lock()) return Value(box);
        // Drops the empty entry the lookup above may have inserted, so the key is looked up anew
        // when the box is stored.
        std::erase_if(boxes, [](const auto& entry) { return entry.second.expired(); });
        auto box = std::make_shared<behavior::PointValue>(&actor->cacheAnchor, h);
        boxes[{h.slot(), h.generation()}] = box;
        return Value(box);
      }
    }
  }
  // Reached for a point that no listed actor holds, and for any point but the shared zero while no
  // engine is set.
  return behavior::PointValue::of(*anchor);
}

// The surface operations the drawing context uses, with the platform's defaults for the
// arguments left out.
KETTRIN_REGISTER(GraphicsValue, "openfl.display.Graphics", ::platform::NoBase) {
  using platform::Graphics;
  using Args = std::span<const Value>;
  c.method("lineStyle", draw([](Graphics& s, Args a) {
             // Without a first argument the call takes no style at all, and any colour or alpha
             // passed is ignored.
             if (argAt(a, 0).isNull()) {
               s.lineStyle();
             } else {
               s.lineStyle(platform::asNumber(argAt(a, 0)), color(argAt(a, 1)), number(argAt(a, 2), 1));
             }
           }));
  c.method("beginFill", draw([](Graphics& s, Args a) { s.beginFill(color(argAt(a, 0)), number(argAt(a, 1), 1)); }));
  c.method("beginBitmapFill", draw([](Graphics& s, Args a) {
             auto image = platform::ValueConvert<std::shared_ptr<platform::BitmapData>>::from(argAt(a, 0));
             // Returns before touching the surface, so a missing image leaves the current fill as
             // it was.
             if (!image) return;
             platform::Matrix m;
             behavior::MatrixValue* given = argAt(a, 1).as<behavior::MatrixValue>();
             if (given) m = given->get();
             // The two flags default differently: the third argument counts as true when left out,
             // the fourth as false.
             s.beginBitmapFill(image, m, argAt(a, 2).isNull() || platform::asBoolean(argAt(a, 2)),
                               !argAt(a, 3).isNull() && platform::asBoolean(argAt(a, 3)));
           }));
  c.method("endFill", draw([](Graphics& s, Args) { s.endFill(); }));
  c.method("clear", draw([](Graphics& s, Args) { s.clear(); }));
  c.method("moveTo", draw([](Graphics& s, Args a) { s.moveTo(platform::asNumber(argAt(a, 0)), platform::asNumber(argAt(a, 1))); }));
  c.method("lineTo", draw([](Graphics& s, Args a) { s.lineTo(platform::asNumber(argAt(a, 0)), platform::asNumber(argAt(a, 1))); }));
  c.method("drawRect", draw([](Graphics& s, Args a) {
             s.drawRect(platform::asNumber(argAt(a, 0)), platform::asNumber(argAt(a, 1)), platform::asNumber(argAt(a, 2)),
                        platform::asNumber(argAt(a, 3)));
           }));
  c.method("drawRoundRect", draw([](Graphics& s, Args a) {
             s.drawRoundRect(platform::asNumber(argAt(a, 0)), platform::asNumber(argAt(a, 1)), platform::asNumber(argAt(a, 2)),
                             platform::asNumber(argAt(a, 3)), platform::asNumber(argAt(a, 4)), number(argAt(a, 5), -1));
           }));
  c.method("drawCircle", draw([](Graphics& s, Args a) {
             s.drawCircle(platform::asNumber(argAt(a, 0)), platform::asNumber(argAt(a, 1)), platform::asNumber(argAt(a, 2)));
           }));
}

}  // namespace kettrin::graphics
