// Pictures decoded ahead on a worker thread of their own, so that a first use on the main
// thread finds its pixels ready instead of decoding the file then.
#include <set>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/PreparedFiles.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/bitmap/PngReader.h"

namespace platform {

namespace {

PreparedFiles<BitmapData>& preparedPictures() {
  // Only PNG files, which the decoder reads without SDL; anything else, and a picture that
  // cannot be decoded, is left to the main thread, which logs it.
  static PreparedFiles<BitmapData> pictures("kt-pictures", [](const std::vector<uint8_t>& bytes, const std::string& name) {
    std::string why;
    return png::isPng(bytes.data(), bytes.size()) ? BitmapData::decode(bytes, name, &why) : nullptr;
  });
  return pictures;
}

}  // namespace

void Assets::preparePicture(const std::string& name) {
  if (isCached(name)) {
    preparedPictures().add(name, getBytes(name), {});
  } else if (auto path = getPath(name)) {
    preparedPictures().add(name, std::nullopt, *path);
  }
}

void Assets::prepareOnlyPictures(const std::vector<std::string>& names) {
  preparedPictures().keepOnly(std::set<std::string>(names.begin(), names.end()));
  for (const std::string& name : names) preparePicture(name);
}

void Assets::keepPreparedPictures(const std::vector<std::string>& names) {
  preparedPictures().keepOnly(std::set<std::string>(names.begin(), names.end()));
}

std::shared_ptr<BitmapData> Assets::takePreparedPicture(const std::string& name) { return preparedPictures().take(name); }

void Assets::waitForPreparedPictures() { preparedPictures().waitIdle(); }

void Assets::forgetPreparedPictures() { preparedPictures().forget(); }

}  // namespace platform
