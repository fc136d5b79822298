/*
 * Makes a Sound from a music record; accepts compares the type name, and read gives null when the
 * value holds another kind of record.
 */
#include "engine/io/SoundReader.h"

#include <string>

#include "engine/io/mbs/MbsMusic.h"
#include "engine/models/Sound.h"

namespace kettrin::io {

using namespace kettrin::io::mbs;

bool SoundReader::accepts(std::string_view type) const { return type == MbsMusic::descriptor()->getName(); }

std::shared_ptr<models::Resource> SoundReader::read(const MbsDynamic& value) {
  auto record = value.as<MbsMusic>();
  if (!record) return nullptr;
  // Name and type become strings of their own; pan and volume are converted to double without any
  // scaling.
  return std::make_shared<models::Sound>(record->getId(), std::string(record->getName()), record->getStream(),
                                         record->getLoop(), static_cast<double>(record->getPan()),
                                         static_cast<double>(record->getVolume()), std::string(record->getType()),
                                         record->getAtlasID());
}

}  // namespace kettrin::io
