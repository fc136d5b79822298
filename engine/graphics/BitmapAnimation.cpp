#include "engine/graphics/BitmapAnimation.h"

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
  // The model's own array, shared without ownership: the model outlives its players.
  durations = std::shared_ptr<std::vector<int32_t>>(std::shared_ptr<void>(), &model->durations);
  numFrames = static_cast<int32_t>(model->durations.size());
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
  const auto& d = *durations;
  const double duration =
      frameIndex >= 0 && static_cast<std::size_t>(frameIndex) < d.size() ? d[static_cast<std::size_t>(frameIndex)] : 0;
  if (!(timer > duration)) return;
  timer -= duration;
  int32_t next = frameIndex + 1;
  if (next >= numFrames) {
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
  const auto n = static_cast<std::size_t>(numFrames);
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
  durations = std::make_shared<std::vector<int32_t>>(durations->size(), time);
  individualDurations = true;
}

void BitmapAnimation::setFrameDuration(int32_t frame, int32_t time) {
  if (!individualDurations) {
    durations = std::make_shared<std::vector<int32_t>>(durations ? *durations : std::vector<int32_t>());
    individualDurations = true;
  }
  if (frame >= 0 && static_cast<std::size_t>(frame) < durations->size()) (*durations)[static_cast<std::size_t>(frame)] = time;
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

}  // namespace

KETTRIN_REGISTER(AbstractAnimation, "com.kettrin.graphics.AbstractAnimation", ::platform::NoBase) {
  c.method("update", &AbstractAnimation::update);
  c.method("getCurrentFrame", &AbstractAnimation::getCurrentFrame);
  c.method("getNumFrames", &AbstractAnimation::getNumFrames);
  c.method("setFrame", &AbstractAnimation::setFrame);
  c.method("isFinished", &AbstractAnimation::isFinished);
  c.method("activate", &AbstractAnimation::activate);
  c.method("reset", &AbstractAnimation::reset);
  c.method("setFrameDurations", &AbstractAnimation::setFrameDurations);
  c.method("setFrameDuration", &AbstractAnimation::setFrameDuration);
  c.method("getCurrentImage", &AbstractAnimation::getCurrentImage);
}

KETTRIN_REGISTER(BitmapAnimation, "com.kettrin.graphics.BitmapAnimation", AbstractAnimation) {
  c.field("frameIndex", &BitmapAnimation::frameIndex);
  c.field("timer", &BitmapAnimation::timer);
  c.field("finished", &BitmapAnimation::finished);
  c.field("individualDurations", &BitmapAnimation::individualDurations);
  c.field("numFrames", &BitmapAnimation::numFrames);
  c.property(
      "durations",
      [](const BitmapAnimation& a) {
        platform::Value list = platform::Value::newList();
        if (a.durations)
          for (int32_t d : *a.durations) list.list()->push_back(platform::Value(d));
        return list;
      },
      [](BitmapAnimation&, const platform::Value&) {}, "dynamic");
  c.method("updateBitmap", &BitmapAnimation::updateBitmap);
  c.method("framesUpdated", &BitmapAnimation::framesUpdated);
  // Filter lists by name: a list of filter values (other elements are skipped), or null.
  c.property(
      "filter", [](const BitmapAnimation& a) { return filtersToValue(a.filter); },
      [](BitmapAnimation& a, const platform::Value& v) { a.set_filter(filtersFromValue(v)); }, "list");
  c.method("set_filter", [](BitmapAnimation& a, std::span<const platform::Value> args) {
    return filtersToValue(a.set_filter(filtersFromValue(args.empty() ? platform::Value() : args[0])));
  });
  c.property(
      "frames",
      [](const BitmapAnimation& a) {
        if (!a.frames) return platform::Value();
        platform::Value list = platform::Value::newList();
        for (const auto& frame : *a.frames) list.list()->push_back(platform::Value(frame));
        return list;
      },
      [](BitmapAnimation&, const platform::Value&) {}, "list");
  c.property(
      "filteredFrames",
      [](const BitmapAnimation& a) {
        if (!a.filteredFrames) return platform::Value();
        platform::Value list = platform::Value::newList();
        for (bool made : *a.filteredFrames) list.list()->push_back(platform::Value(made));
        return list;
      },
      [](BitmapAnimation&, const platform::Value&) {}, "list");
  c.staticMethod("applyFilters", +[](std::shared_ptr<platform::BitmapData> target,
                                     std::shared_ptr<platform::BitmapData> source, platform::Value filters) {
    BitmapAnimation::Filters list = filtersFromValue(filters);
    if (!source) return std::shared_ptr<platform::BitmapData>();
    return BitmapAnimation::applyFilters(std::move(target), source, list ? *list : platform::FilterList());
  });
}

}  // namespace kettrin::graphics
