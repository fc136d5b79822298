// The sound lookups of the asset library.
#include "platform/assets/Assets.h"
#include "platform/media/Sound.h"
#include "platform/runtime/Log.h"

namespace platform {

std::shared_ptr<Sound> Assets::getSound(const std::string& name) {
  auto bytes = getBytes(name);
  if (!bytes) return nullptr;
  auto sound = Sound::decode(*bytes);
  if (!sound) KLOG("Sound asset could not be decoded: " + name);
  return sound;
}

std::shared_ptr<Sound> Assets::getStreamedSound(const std::string& name) {
  auto path = getPath(name);
  if (!path) return nullptr;
  return Sound::stream(*path);
}

}  // namespace platform
