// The registry's resource readers, in the order they are asked. Each accepts exactly one
// record type name; a record type without a reader is filed in the lookups but never built.
#include "engine/Data.h"
#include "engine/io/ActorTypeReader.h"
#include "engine/io/SoundReader.h"
#include "engine/io/SpriteReader.h"

namespace kettrin {

void Data::loadReaders() {
  readers.clear();
  // 1. BackgroundReader: "MbsBackground"
  readers.push_back(std::make_unique<io::SoundReader>());      // 2. "MbsMusic"
  // 3. TilesetReader: "MbsTileset"
  readers.push_back(std::make_unique<io::ActorTypeReader>());  // 4. "MbsActorType"
  readers.push_back(std::make_unique<io::SpriteReader>());     // 5. "MbsSprite"
  // 6. FontReader: "MbsFont"
}

}  // namespace kettrin
