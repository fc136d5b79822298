#include "engine/models/actor/Animation.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/graphics/GLUtil.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Sprite.h"
#include "engine/utils/ByNameLimits.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::actor {

namespace {

// The frames cut from one strip, made again together from one reading of its file: the first
// frame needed again also brings back those of its siblings still waiting for their first draw,
// so that an animation that starts showing decodes its strip once, not once a frame.
struct StripFrames {
  std::string path;
  std::vector<std::weak_ptr<platform::BitmapData>> frames;
  std::shared_ptr<platform::BitmapData> decoded;  // held only while the frames are remade
};

platform::BitmapData::Remake remakeFrame(const std::shared_ptr<StripFrames>& strip, const platform::Rectangle& source,
                                         int32_t w, int32_t h) {
  return [strip, source, w, h](std::vector<uint32_t>& pixels) {
    const bool first = !strip->decoded;
    if (first) {
      strip->decoded = platform::Assets::pictureToRemake(strip->path);
      if (!strip->decoded) return;  // left empty, the pixels read as transparent
    }
    platform::BitmapData cut(w, h, true, 0);
    cut.copyPixels(*strip->decoded, source, platform::Point(0, 0), nullptr, platform::Point(), false);
    pixels = cut.takePixels();
    if (!first) return;
    for (const auto& weak : strip->frames) {
      // Only the siblings never on the card: one let go after its upload stays so (the one being
      // remade now reads as it is).
      const std::shared_ptr<platform::BitmapData> frame = weak.lock();
      if (frame && frame->cpuCopyReleased() && frame->gpuImage() == nullptr) frame->pixels();
    }
    strip->decoded = nullptr;
  };
}

}  // namespace

Animation::Frame Animation::UNLOADED;
std::vector<Animation*>& Animation::allAnimations = *new std::vector<Animation*>();

Animation::Animation(int32_t animID, std::string animName, Sprite* parent, std::shared_ptr<HitboxMap> simpleShapes,
                     std::shared_ptr<FixtureDefMap> physicsShapes, bool looping, bool sync, int32_t imgWidth,
                     int32_t imgHeight, double originX, double originY, std::vector<int32_t> durations,
                     int32_t frameCount, int32_t framesAcross, int32_t framesDown)
    : animID(animID),
      animName(std::move(animName)),
      parent(parent),
      simpleShapes(std::move(simpleShapes)),
      physicsShapes(std::move(physicsShapes)),
      looping(looping),
      sync(sync),
      durations(std::make_shared<platform::ValueList>(durations.begin(), durations.end())) {
  if (!UNLOADED) UNLOADED = std::make_shared<platform::BitmapData>(1, 1, true, 0xFFFFFFFF);
  frames.assign(static_cast<std::size_t>(std::max(frameCount, 0)), UNLOADED);
  // Divided as floating-point numbers and truncated (100 / 3 gives 33); no columns gives 0.
  frameWidth = platform::toInt(static_cast<double>(imgWidth) / framesAcross);
  frameHeight = platform::toInt(static_cast<double>(imgHeight) / framesDown);
  this->imgWidth = imgWidth;
  this->imgHeight = imgHeight;
  this->frameCount = frameCount;
  this->framesAcross = framesAcross;
  this->framesDown = framesDown;
  this->originX = originX;
  this->originY = originY;
  if (parent) {
    const auto& atlases = GameModel::get()->atlases;
    auto it = atlases.find(parent->atlasID);
    if (it != atlases.end() && it->second && it->second->active) loadGraphics();
    if (frameCount > 1 && looping) allAnimations.push_back(this);
  } else {
    frames.assign(1, UNLOADED);
  }
}

Animation::~Animation() {
  auto it = std::find(allAnimations.begin(), allAnimations.end(), this);
  if (it != allAnimations.end()) allAnimations.erase(it);
}

std::string Animation::pictureName(int32_t spriteID, int32_t animID) {
  return "assets/graphics/" + Engine::IMG_BASE + "/sprite-" + std::to_string(spriteID) + "-" + std::to_string(animID) +
         ".png";
}

void Animation::loadGraphics() {
  if (graphicsLoaded || !parent) return;
  const std::string path = pictureName(parent->ID, animID);
  const auto count = static_cast<std::size_t>(std::max(frameCount, 0));
  // When its file is whole, the frames are made from it at their first use (taking the strip if
  // it was decoded ahead meanwhile): most of what an atlas's load loads is not drawn soon after.
  // Else it is decoded now, which tells what is wrong with it.
  std::shared_ptr<platform::BitmapData> strip;
  const platform::Assets::PictureFile file = platform::Assets::inspectPicture(path);
  if (!file.whole) {
    std::string why;
    const std::optional<std::vector<uint8_t>> bytes = platform::Assets::getBytes(path);
    strip = bytes ? platform::BitmapData::decode(*bytes, path, &why) : nullptr;
    if (!strip) {
      const std::string problem = bytes ? "Cannot decode image " + path + " (" + why + ")" : "Missing image " + path;
      KLOG_ERROR(problem + " of animation " + animName + " of sprite " + parent->name + "; shown as the placeholder");
      frames.assign(count, UNLOADED);
      return;
    }
  }
  // The frames' pixels can be made again from the strip's file: the renderer lets go of them once
  // they are on the graphics card, and a later CPU use (a script copying a frame) remakes them.
  if (frameCount == 1) {
    if (strip) {
      strip->setRemake(platform::Assets::remakeFrom(path));
      platform::BitmapData::awaitFirstDraw(strip);
    } else {
      strip = platform::BitmapData::later(file.width, file.height, platform::Assets::remakeFrom(path));
    }
    frames.assign(1, strip);
  } else {
    if (framesAcross <= 0) {
      KLOG_ERROR("Animation " + animName + " of sprite " + parent->name + " has no frame columns; not cut");
      frames.assign(count, UNLOADED);
      return;
    }
    const int32_t w = platform::toInt(frameWidth * Engine::SCALE);
    const int32_t h = platform::toInt(frameHeight * Engine::SCALE);
    const platform::Point origin(0, 0);
    frames.assign(count, UNLOADED);
    auto shared = std::make_shared<StripFrames>();
    shared->path = path;
    for (int32_t i = 0; i < frameCount; ++i) {
      const platform::Rectangle source(static_cast<double>(i % framesAcross) * w, static_cast<double>(i / framesAcross) * h,
                                       w, h);
      std::shared_ptr<platform::BitmapData> frame;
      if (strip) {
        frame = std::make_shared<platform::BitmapData>(w, h, true, 0);
        frame->copyPixels(*strip, source, origin, nullptr, platform::Point(), false);
        frame->setRemake(remakeFrame(shared, source, w, h));
        platform::BitmapData::awaitFirstDraw(frame);
      } else {
        frame = platform::BitmapData::later(w, h, remakeFrame(shared, source, w, h));
      }
      shared->frames.push_back(frame);
      frames[static_cast<std::size_t>(i)] = std::move(frame);
    }
    if (strip) strip->dispose();
  }
  if (Config::disposeImages && !parent->readableImages) {
    for (const auto& frame : frames) graphics::GLUtil::uploadTexture(frame, true);
  }
  graphicsLoaded = true;
}

void Animation::unloadGraphics() {
  if (!graphicsLoaded) return;
  for (auto& frame : frames) {
    if (frame && frame != UNLOADED && frame->readable()) frame->dispose();
    frame = UNLOADED;
  }
  graphicsLoaded = false;
}

bool Animation::checkImageReadable() {
  if (!frames.empty() && frames.front() && frames.front()->readable()) return true;
  KLOG_ERROR("Can't get actor image with disposeImages enabled: " + (parent ? parent->name : animName));
  return false;
}

// The shared clock's step, inline in the walk over every clock.
inline void Animation::stepClock(double elapsed) {
  sharedTimer += elapsed;
  if (frameCount < 2) return;
  const double d = durationAt(durations, sharedFrameIndex);
  if (sharedTimer > d) {
    sharedTimer -= d;
    // Past the last frame (an index written by name may be anywhere) it loops or stays.
    if (sharedFrameIndex < frameCount - 1) {
      ++sharedFrameIndex;
    } else if (looping) {
      sharedFrameIndex = 0;
    }
  }
}

void Animation::update(double elapsed) { stepClock(elapsed); }

int32_t Animation::durationCount(const platform::ListPtr& list) {
  return list ? static_cast<int32_t>(std::min<std::size_t>(list->size(), INT32_MAX)) : 0;
}

void Animation::updateAll(double elapsed) {
  // A clock's step calls nothing outside its animation, so the list holds still for the walk.
  for (Animation* a : allAnimations) a->stepClock(elapsed);
}

void Animation::resetStatics() { allAnimations.clear(); }

KETTRIN_REGISTER(Animation, "com.kettrin.models.actor.Animation", ::platform::NoBase) {
  c.field("animID", &Animation::animID);
  c.field("animName", &Animation::animName);
  c.field("looping", &Animation::looping);
  c.field("sync", &Animation::sync);
  // The frame count and size say what loadGraphics makes: a write by name that would have it
  // make more frames or pixels than ByNameLimits allows is refused.
  using platform::Value;
  using utils::ByNameLimits;
  auto sized = [](int64_t count, int64_t width, int64_t height) {
    ByNameLimits::check("Animation frameCount", count, ByNameLimits::ANIMATION_FRAMES);
    const auto positive = [](int64_t n) { return static_cast<double>(n > 0 ? n : 0); };
    const double pixels = positive(count) * positive(width) * positive(height);
    ByNameLimits::check("Animation frame pixels", pixels > 0x1p62 ? INT64_MAX : static_cast<int64_t>(pixels),
                        ByNameLimits::ANIMATION_PIXELS);
  };
  c.property(
      "frameWidth", [](const Animation& a) { return Value(a.frameWidth); },
      [sized](Animation& a, const Value& v) {
        const auto n = platform::ValueConvert<int32_t>::from(v);
        sized(a.frameCount, n, a.frameHeight);
        a.frameWidth = n;
      },
      "int");
  c.property(
      "frameHeight", [](const Animation& a) { return Value(a.frameHeight); },
      [sized](Animation& a, const Value& v) {
        const auto n = platform::ValueConvert<int32_t>::from(v);
        sized(a.frameCount, a.frameWidth, n);
        a.frameHeight = n;
      },
      "int");
  c.field("originX", &Animation::originX);
  c.field("originY", &Animation::originY);
  c.field("sharedTimer", &Animation::sharedTimer);
  c.field("sharedFrameIndex", &Animation::sharedFrameIndex);
  c.field("imgWidth", &Animation::imgWidth);
  c.field("imgHeight", &Animation::imgHeight);
  c.property(
      "frameCount", [](const Animation& a) { return Value(a.frameCount); },
      [sized](Animation& a, const Value& v) {
        const auto n = platform::ValueConvert<int32_t>::from(v);
        sized(n, a.frameWidth, a.frameHeight);
        a.frameCount = n;
      },
      "int");
  c.field("framesAcross", &Animation::framesAcross);
  c.field("framesDown", &Animation::framesDown);
  c.field("graphicsLoaded", &Animation::graphicsLoaded);
  // The animation's own list, shared with its players until they change their durations.
  c.field("durations", &Animation::durations);
  // The sprite that owns the animation; read only.
  c.readOnly("parent", [](const Animation& a) { return platform::Value(a.parent); }, "object");
  c.method("loadGraphics", &Animation::loadGraphics);
  c.method("unloadGraphics", &Animation::unloadGraphics);
  c.method("checkImageReadable", &Animation::checkImageReadable);
  c.method("update", &Animation::update);
  c.staticMethod("updateAll", &Animation::updateAll);
  c.staticMethod("resetStatics", &Animation::resetStatics);
}

}  // namespace kettrin::models::actor
