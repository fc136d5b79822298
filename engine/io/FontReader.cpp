/*
 * Makes a Font out of a font record: accepts matches the record's type name, and read gives null
 * for a value that holds another kind of record.
 */
#include "engine/io/FontReader.h"

#include <string>

#include "engine/io/mbs/MbsFont.h"
#include "engine/models/Font.h"

namespace kettrin::io {

using kettrin::io::mbs::MbsFont;

bool FontReader::accepts(std::string_view type) const { return type == MbsFont::descriptor()->getName(); }

std::shared_ptr<models::Resource> FontReader::read(const mbs::MbsDynamic& value) {
  auto record = value.as<MbsFont>();
  if (!record) return nullptr;
  return std::make_shared<models::Font>(record->getId(), record->getAtlasID(), std::string(record->getName()), false);
}

}  // namespace kettrin::io
