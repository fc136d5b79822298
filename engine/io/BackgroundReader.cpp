/*
 * Turns one resource record into a still or a scrolling background. A caller matches the record's
 * type name with accepts and passes the record to read, which takes the fields out of the view and
 * lets the two velocities decide which class is built.
 */
#include "engine/io/BackgroundReader.h"

#include "engine/io/mbs/MbsBackground.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/background/ScrollingBackground.h"

namespace kettrin::io {

bool BackgroundReader::accepts(std::string_view type) const {
  return type == mbs::MbsBackground::descriptor()->getName();
}

std::shared_ptr<models::Resource> BackgroundReader::read(const mbs::MbsDynamic& record) {
  auto r = record.as<mbs::MbsBackground>();
  // A value that holds some other kind of record ends here with null.
  if (!r) return nullptr;
  const std::int32_t id = r->getId();
  const std::int32_t atlasID = r->getAtlasID();
  std::string name(r->getName());
  const double xVelocity = r->getXVelocity();
  const double yVelocity = r->getYVelocity();
  const double parallaxX = r->getXParallaxFactor();
  const double parallaxY = r->getYParallaxFactor();
  const std::int32_t numFrames = r->getNumFrames();
  // Stays empty when numFrames is 0 or less, even if the record stores durations.
  std::vector<std::int32_t> durations;
  if (numFrames > 0) {
    auto& list = r->getDurations();
    // readInt takes no index; each call moves the list on by one, so i just counts the calls.
    for (std::int32_t i = 0; i < list.length(); ++i) durations.push_back(list.readInt());
  }
  const bool repeats = r->getRepeats();
  // NaN counts as moving, as any value that is not 0.
  if (!(xVelocity == 0) || !(yVelocity == 0)) {
    return std::make_shared<models::background::ScrollingBackground>(id, atlasID, std::move(name), std::move(durations),
                                                                     parallaxX, parallaxY, repeats, xVelocity, yVelocity);
  }
  return std::make_shared<models::background::ImageBackground>(id, atlasID, std::move(name), std::move(durations),
                                                               parallaxX, parallaxY, repeats);
}

// By name it answers to the reader's accepts and read.
KETTRIN_REGISTER(BackgroundReader, "com.kettrin.io.BackgroundReader", AbstractReader) {}

}  // namespace kettrin::io
