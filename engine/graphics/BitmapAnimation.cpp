#include "engine/graphics/BitmapAnimation.h"

#include <algorithm>

#include "platform/display/ColorMatrixFilter.h"

#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/graphics/G.h"
#include "engine/models/actor/Animation.h"
#include "engine/utils/Utils.h"
#include "platform/bitmap/BitmapData.h"

namespace kettrin::graphics {

namespace {
std::shared_ptr<platform::BitmapData> firstFrame(const models::actor::Animation* model) {
  return model && !model->frames.empty() ? model->frames.front() : nullptr;
}
}  // namespace

BitmapAnimation::BitmapAnimation(models::actor::Animation* m) : platform::Bitmap(firstFrame(m)), model(m) {
  setX(-model->frameWidth * 0.5 * Engine::SCALE);
  setY(-model->frameHeight * 0.5 * Engine::SCALE);
  // The model's own list, shared.
  durations = model->durations;
  numFrames = models::actor::Animation::durationCount(model->durations);
  setSmoothing(Config::antialias);
  finished = numFrames < 2;
  updateBitmap();
}

void BitmapAnimation::updateBitmap() {
  const auto i = static_cast<std::size_t>(frameIndex);
  std::shared_ptr<platform::BitmapData> shown;
  const std::shared_ptr<platform::BitmapData> source =
      frameIndex >= 0 && i < model->frames.size() ? model->frames[i] : nullptr;
  if (!filter || filter->empty()) {
    // No filters, or an empty list: the frame itself.
    shown = source;
  } else if (!source) {
    // A frame the model lacks (an index written by name) has nothing to filter: it shows what
    // `frames` holds for it, and the arrays grow only for frames the model has.
    shown = frames && i < frames->size() ? (*frames)[i] : nullptr;
  } else {
    if (!frames) frames.emplace();
    if (!filteredFrames) filteredFrames.emplace();
    if (frames->size() <= i) frames->resize(i + 1);
    if (filteredFrames->size() <= i) filteredFrames->resize(i + 1, false);
    if (!(*filteredFrames)[i]) {
      (*frames)[i] = applyFilters((*frames)[i], source, *filter);
      (*filteredFrames)[i] = true;
    }
    shown = (*frames)[i];
  }
  setBitmapData(shown);
  setSmoothing(Config::antialias);
}

std::shared_ptr<platform::BitmapData> BitmapAnimation::applyFilters(std::shared_ptr<platform::BitmapData> target,
                                                                    std::shared_ptr<platform::BitmapData> source,
                                                                    const platform::FilterList& filters) {
  if (!source) return target;
  // A reused target starts clear, and one of another size (frames reloaded at another scale)
  // is replaced.
  if (!target || target->width() != source->width() || target->height() != source->height()) {
    target = std::make_shared<platform::BitmapData>(source->width(), source->height(), true, 0);
  } else {
    target->fillRect(target->rect(), 0);
  }
  for (std::size_t k = 0; k < filters.size(); ++k) {
    if (!filters[k]) continue;
    target->applyFilter(*source, source->rect(), utils::Utils::zero, *filters[k]);
    source = target;
  }
  return target;
}

void BitmapAnimation::update(double elapsed) {
  if (model->sync && model->looping) {
    timer = model->sharedTimer;
    const int32_t before = frameIndex;
    frameIndex = model->sharedFrameIndex;
    if (frameIndex != before) updateBitmap();
    return;
  }
  timer += elapsed;
  if (numFrames < 1) return;
  // No array (null written by name) counts as a duration of 0.
  const double duration = models::actor::Animation::durationAt(durations, frameIndex);
  if (!(timer > duration)) return;
  timer -= duration;
  // Past the last frame (an index written by name may be anywhere) it loops or stays.
  int32_t next = frameIndex;
  if (frameIndex < numFrames - 1) {
    next = frameIndex + 1;
  } else {
    if (model->looping) {
      next = 0;
    } else {
      finished = true;
      next = frameIndex;
    }
  }
  if (next != frameIndex) {
    frameIndex = next;
    updateBitmap();
  }
}

void BitmapAnimation::setFrame(int32_t frame) {
  if (frame < 0 || frame >= numFrames) frame = 0;
  if (frame != frameIndex) {
    frameIndex = frame;
    updateBitmap();
  }
  timer = 0;
  finished = false;
}

void BitmapAnimation::reset() {
  timer = 0;
  frameIndex = 0;
  finished = false;
  updateBitmap();
}

BitmapAnimation::Filters BitmapAnimation::set_filter(Filters f) {
  filter = f;
  // One entry per frame, of the frames the model has (a count written by name may say more).
  const auto n = std::min(static_cast<std::size_t>(std::max(numFrames, 0)), model->frames.size());
  if (filteredFrames) {
    for (std::size_t i = 0; i < n && i < filteredFrames->size(); ++i) (*filteredFrames)[i] = false;
  } else {
    filteredFrames.emplace(n, false);
    frames.emplace(n);
  }
  updateBitmap();
  return f;
}

void BitmapAnimation::setFrameDurations(int32_t time) {
  if (!durations) return;
  durations = std::make_shared<platform::ValueList>(durations->size(), platform::Value(time));
  individualDurations = true;
}

void BitmapAnimation::setFrameDuration(int32_t frame, int32_t time) {
  if (!individualDurations) {
    durations = durations ? std::make_shared<platform::ValueList>(*durations) : std::make_shared<platform::ValueList>();
    individualDurations = true;
  }
  if (frame >= 0 && static_cast<std::size_t>(frame) < durations->size()) (*durations)[static_cast<std::size_t>(frame)] = platform::Value(time);
}

void BitmapAnimation::framesUpdated() {
  setX(-model->frameWidth * 0.5 * Engine::SCALE);
  setY(-model->frameHeight * 0.5 * Engine::SCALE);
  updateBitmap();
}

std::shared_ptr<platform::BitmapData> BitmapAnimation::getCurrentImage() const {
  if (!Config::disposeImages || model->checkImageReadable()) return bitmapData();
  return models::actor::Animation::UNLOADED;
}

void BitmapAnimation::draw(G& g, double px, double py, double angle, double /*alpha*/) {
  if (Config::disposeImages && !model->checkImageReadable()) return;
  g.drawImage(bitmapData(), px, py, angle);
}

namespace {

platform::Value filtersToValue(const BitmapAnimation::Filters& filters) {
  if (!filters) return platform::Value();
  platform::Value list = platform::Value::newList();
  for (const auto& f : *filters) list.list()->push_back(platform::Value(f));
  return list;
}

BitmapAnimation::Filters filtersFromValue(const platform::Value& v) {
  const platform::ListPtr& list = v.list();
  if (!list) return nullptr;
  auto filters = std::make_shared<platform::FilterList>();
  for (const platform::Value& item : *list) {
    if (auto f = platform::ValueConvert<std::shared_ptr<platform::ColorMatrixFilter>>::from(item)) filters->push_back(f);
  }
  return filters;
}

std::shared_ptr<platform::BitmapData> applyFiltersByName(const platform::Value& target, const platform::Value& source,
                                                         const platform::Value& filters) {
  using Picture = std::shared_ptr<platform::BitmapData>;
  Picture from = platform::ValueConvert<Picture>::from(source);
  if (!from) return nullptr;
  BitmapAnimation::Filters list = filtersFromValue(filters);
  return BitmapAnimation::applyFilters(platform::ValueConvert<Picture>::from(target), from,
                                       list ? *list : platform::FilterList());
}

}  // namespace

KETTRIN_REGISTER(AbstractAnimation, "com.kettrin.graphics.AbstractAnimation", ::platform::NoBase) {
  using platform::Value;
  c.method("update", &AbstractAnimation::update);
  c.method("getCurrentFrame", &AbstractAnimation::getCurrentFrame);
  c.method("getNumFrames", &AbstractAnimation::getNumFrames);
  c.method("setFrame", &AbstractAnimation::setFrame);
  c.method("isFinished", &AbstractAnimation::isFinished);
  c.method("activate", &AbstractAnimation::activate);
  c.method("reset", &AbstractAnimation::reset);
  // Draws into the context a value names; nothing without one.
  c.method("draw", [](AbstractAnimation& a, std::span<const Value> args) {
    if (G* g = platform::argAt(args, 0).as<G>()) {
      a.draw(*g, platform::asNumber(platform::argAt(args, 1)), platform::asNumber(platform::argAt(args, 2)),
             platform::asNumber(platform::argAt(args, 3)), platform::asNumber(platform::argAt(args, 4)));
    }
    return Value();
  });
  // The player's durations list itself: an element written into it changes the player's timing.
  c.method("getFrameDurations", [](AbstractAnimation& a, std::span<const Value>) { return Value(a.getFrameDurations()); });
  c.method("setFrameDurations", &AbstractAnimation::setFrameDurations);
  c.method("setFrameDuration", &AbstractAnimation::setFrameDuration);
  c.method("getCurrentImage", &AbstractAnimation::getCurrentImage);
}

// `durations` by name is the player's list itself (the model's until the first change); the
// other arrays by name are lists of their elements, and a list written by name becomes the
// player's array of that type (elements converted, null stays null). The model is shared by every
// player of the animation and must outlive them, so it is read only by name.
KETTRIN_REGISTER(BitmapAnimation, "com.kettrin.graphics.BitmapAnimation", AbstractAnimation) {
  using platform::Value;
  using Picture = std::shared_ptr<platform::BitmapData>;
  c.readOnly("model", [](const BitmapAnimation& a) { return Value(a.model); }, "object");
  c.field("frameIndex", &BitmapAnimation::frameIndex);
  c.field("timer", &BitmapAnimation::timer);
  c.field("finished", &BitmapAnimation::finished);
  c.field("durations", &BitmapAnimation::durations);
  c.field("individualDurations", &BitmapAnimation::individualDurations);
  c.property(
      "frames",
      [](const BitmapAnimation& a) {
        if (!a.frames) return Value();
        Value list = Value::newList();
        for (const auto& frame : *a.frames) list.list()->push_back(Value(frame));
        return list;
      },
      [](BitmapAnimation& a, const Value& v) {
        const platform::ListPtr& list = v.list();
        if (!list) {
          a.frames.reset();
          return;
        }
        a.frames.emplace();
        a.frames->reserve(list->size());
        for (const Value& frame : *list) a.frames->push_back(platform::ValueConvert<Picture>::from(frame));
      },
      "list");
  c.field("numFrames", &BitmapAnimation::numFrames);
  // Filter lists by name: a list of filter values (other elements are skipped), or null.
  c.property(
      "filter", [](const BitmapAnimation& a) { return filtersToValue(a.filter); },
      [](BitmapAnimation& a, const Value& v) { a.set_filter(filtersFromValue(v)); }, "list");
  c.property(
      "filteredFrames",
      [](const BitmapAnimation& a) {
        if (!a.filteredFrames) return Value();
        Value list = Value::newList();
        for (bool made : *a.filteredFrames) list.list()->push_back(Value(made));
        return list;
      },
      [](BitmapAnimation& a, const Value& v) {
        const platform::ListPtr& list = v.list();
        if (!list) {
          a.filteredFrames.reset();
          return;
        }
        a.filteredFrames.emplace();
        a.filteredFrames->reserve(list->size());
        for (const Value& made : *list) a.filteredFrames->push_back(platform::ValueConvert<bool>::from(made));
      },
      "list");
  // The bitmap's own: the image shown, its smoothing and its place.
  c.property(
      "bitmapData", [](const BitmapAnimation& a) { return Value(a.bitmapData()); },
      [](BitmapAnimation& a, const Value& v) { a.setBitmapData(platform::ValueConvert<Picture>::from(v)); }, "object");
  c.property(
      "smoothing", [](const BitmapAnimation& a) { return Value(a.smoothing()); },
      [](BitmapAnimation& a, const Value& v) { a.setSmoothing(platform::ValueConvert<bool>::from(v)); }, "bool");
  c.property(
      "x", [](const BitmapAnimation& a) { return Value(a.x()); },
      [](BitmapAnimation& a, const Value& v) { a.setX(platform::asNumber(v)); }, "float");
  c.property(
      "y", [](const BitmapAnimation& a) { return Value(a.y()); },
      [](BitmapAnimation& a, const Value& v) { a.setY(platform::asNumber(v)); }, "float");
  c.method("updateBitmap", &BitmapAnimation::updateBitmap);
  c.method("framesUpdated", &BitmapAnimation::framesUpdated);
  c.method("set_filter", [](BitmapAnimation& a, std::span<const Value> args) {
    return filtersToValue(a.set_filter(filtersFromValue(platform::argAt(args, 0))));
  });
  // Uses none of the player's state: the same on a player and on the class.
  c.method("applyFilters", [](BitmapAnimation&, std::span<const Value> args) {
    return Value(applyFiltersByName(platform::argAt(args, 0), platform::argAt(args, 1), platform::argAt(args, 2)));
  });
  c.staticMethod("applyFilters", +[](Value target, Value source, Value filters) {
    return applyFiltersByName(target, source, filters);
  });
}

}  // namespace kettrin::graphics
