// The sound lookups of the asset library.
#include "platform/assets/Assets.h"
#include "platform/media/Sound.h"

namespace platform {

std::shared_ptr<Sound> Assets::getSound(const std::string& name) {
  auto bytes = getBytes(name);
  if (!bytes) return nullptr;
  return Sound::decode(*bytes);
}

std::shared_ptr<Sound> Assets::getStreamedSound(const std::string& name) {
  auto path = getPath(name);
  if (!path) return nullptr;
  return Sound::stream(*path);
}

}  // namespace platform
