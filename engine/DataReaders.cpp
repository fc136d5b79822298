// The registry's resource readers, in the order they are asked. Each accepts exactly one
// record type name; a record type without a reader is filed in the lookups but never built.
#include "engine/Data.h"
#include "engine/io/ActorTypeReader.h"
#include "engine/io/BackgroundReader.h"
#include "engine/io/FontReader.h"
#include "engine/io/SoundReader.h"
#include "engine/io/SpriteReader.h"
#include "engine/io/TilesetReader.h"

namespace kettrin {

void Data::loadReaders() {
  readers.clear();
  readers.push_back(std::make_unique<io::BackgroundReader>());  // 1. "MbsBackground"
  readers.push_back(std::make_unique<io::SoundReader>());       // 2. "MbsMusic"
  readers.push_back(std::make_unique<io::TilesetReader>());     // 3. "MbsTileset"
  readers.push_back(std::make_unique<io::ActorTypeReader>());   // 4. "MbsActorType"
  readers.push_back(std::make_unique<io::SpriteReader>());      // 5. "MbsSprite"
  readers.push_back(std::make_unique<io::FontReader>());        // 6. "MbsFont"
}

}  // namespace kettrin
