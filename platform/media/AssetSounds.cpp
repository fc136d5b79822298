// The sound lookups of the asset library.
#include <new>

#include "platform/assets/Assets.h"
#include "platform/media/Sound.h"
#include "platform/runtime/Log.h"

namespace platform {

std::shared_ptr<Sound> Assets::getSound(const std::string& name) {
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = getBytes(name);
  } catch (const std::bad_alloc&) {
    KLOG_ERROR("Cannot read sound " + name + ": not enough memory; it stays silent");
    return nullptr;
  }
  if (!bytes) return nullptr;
  return Sound::decode(*bytes, name);
}

std::shared_ptr<Sound> Assets::getStreamedSound(const std::string& name) {
  auto path = getPath(name);
  if (!path) {
    KLOG_ERROR("Cannot stream sound " + name + ": the file is missing");
    return nullptr;
  }
  return Sound::stream(*path);
}

}  // namespace platform
