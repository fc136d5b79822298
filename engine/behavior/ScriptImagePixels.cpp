// The image operations of the scripting interface that change pictures in place, and the
// text form of a picture.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/ScriptShared.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Font.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/runtime/Base64.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::behavior {

using platform::BitmapData;

namespace {

using shared::scaledImageArg;


// Sets the alpha byte to full and keeps the other three, so 0x336699 becomes 0xFF336699. Whatever
// a script puts in the top byte is overwritten.
uint32_t opaque(int32_t color) { return static_cast<uint32_t>(color) | 0xFF000000u; }

// Draws img mirrored through `mirror` into a transparent copy and puts that back, alpha
// included.
void redrawMirrored(BitmapData& img, const platform::Matrix& mirror) {
  BitmapData flipped(img.width(), img.height(), true, 0);
  // The mirrored picture is drawn into a copy because img is both source and target: drawing it
  // onto itself would read pixels that had already been replaced.
  flipped.draw(img, mirror, nullptr, platform::BlendMode::NORMAL, nullptr, false);
  Script::dummyPoint = platform::Point(0, 0);
  img.copyPixels(flipped, flipped.rect(), Script::dummyPoint);
}

// A whole decimal number of the text form: digits only, at most nine of them.
std::optional<int64_t> readSize(std::string_view field) {
  // Nine digits give at most 999,999,999, so the sum below cannot overflow, and the product of two
  // such sizes still fits in 64 bits.
  if (field.empty() || field.size() > 9) return std::nullopt;
  int64_t v = 0;
  for (char c : field) {
    // Signs, spaces and decimal points are refused here, so "-5", "+5" and "5.0" all give no
    // number.
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

void Script::drawImageOnImage(const Picture& source, const Picture& dest, int32_t x, int32_t y,
                              std::optional<int32_t> blendMode) {
  if (!source || !dest) return;
  x = scaledImageArg(x);
  y = scaledImageArg(y);
  // Only a mode passed explicitly as NORMAL takes the copying path, where the final true merges
  // the source by its alpha instead of replacing what is there. An absent mode goes to draw below,
  // with NORMAL as its default.
  if (blendMode && *blendMode == platform::BlendMode::NORMAL) {
    dummyPoint = platform::Point(x, y);
    dest->copyPixels(*source, source->rect(), dummyPoint, nullptr, platform::Point(), true);
    return;
  }
  dest->draw(*source, platform::Matrix(1, 0, 0, 1, x, y), nullptr, blendMode.value_or(platform::BlendMode::NORMAL),
             nullptr, false);
}

void Script::drawTextOnImage(const Picture& img, const std::string& text, int32_t x, int32_t y, models::Font* font) {
  if (!img || font == nullptr || !font->font) return;
  // Only the position goes through scaledImageArg. The size of the letters comes from the font's
  // own fontScale.
  font->font->renderToImg(*img, text, 0, 1, scaledImageArg(x), scaledImageArg(y), font->letterSpacing, font->fontScale, false);
}

void Script::clearImagePartially(const Picture& img, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!img) return;
  dummyRect = platform::Rectangle(scaledImageArg(x), scaledImageArg(y), scaledImageArg(width), scaledImageArg(height));
  // 0 is a fully transparent pixel value, so in a picture with alpha the area is emptied, not
  // painted black.
  img->fillRect(dummyRect, 0);
}

void Script::clearImage(const Picture& img) {
  if (img) img->fillRect(img->rect(), 0);
}

void Script::clearImageUsingMask(const Picture& dest, const Picture& mask, int32_t x, int32_t y) {
  if (!dest || !mask) return;
  // dest drawn plainly, then the mask over it with the erase mode: what the mask covers
  // loses as much alpha as the mask has.
  BitmapData result(dest->width(), dest->height(), true, 0);
  result.draw(*dest, platform::Matrix(), nullptr, platform::BlendMode::NORMAL, nullptr, false);
  // Where dest has alpha 255 and the mask 128, about 127 is left. Outside the mask, result keeps
  // dest's pixels as drawn above.
  result.draw(*mask, platform::Matrix(1, 0, 0, 1, scaledImageArg(x), scaledImageArg(y)), nullptr, platform::BlendMode::ERASE, nullptr,
              false);
  dummyPoint = platform::Point(0, 0);
  // This copy replaces pixels and does not merge them. A merging copy would lay the thinned pixels
  // over the old ones, and the erased parts would still show.
  dest->copyPixels(result, result.rect(), dummyPoint);
}

void Script::retainImageUsingMask(const Picture& dest, const Picture& mask, int32_t x, int32_t y) {
  if (!dest || !mask) return;
  dummyPoint = platform::Point(scaledImageArg(x), scaledImageArg(y));
  // Copies one channel of the mask straight over the same channel of dest, so no intermediate
  // picture is needed. The other channels keep their values, and so does the part of dest that the
  // mask's rectangle does not reach.
  dest->copyChannel(*mask, mask->rect(), dummyPoint, 8, 8);
}

void Script::fillImage(const Picture& img, std::optional<int32_t> color) {
  // With no colour given the picture is filled with opaque black, since opaque(0) is 0xFF000000.
  if (img) img->fillRect(img->rect(), opaque(color.value_or(0)));
}

void Script::filterImage(const Picture& img, const Filter& filter) {
  if (!img || !filter) return;
  dummyPoint = platform::Point(0, 0);
  img->applyFilter(*img, img->rect(), dummyPoint, *filter);
}

void Script::imageSetPixel(const Picture& img, int32_t x, int32_t y, int32_t color) {
  if (!img) return;
  const uint32_t c = opaque(color);
  const double s = Engine::SCALE;
  // Without scaling a logical pixel is one real pixel, so it is written directly and the block
  // below is skipped.
  if (!imageApiAutoscale || s == 1) {
    img->setPixel32(x, y, c);
    return;
  }
  // The block the logical pixel covers, kept inside the picture.
  const int64_t i0 = std::max<int64_t>(platform::toInt(x * s), 0);
  // Each block ends where the next begins, so neighbouring logical pixels leave no gap and no
  // overlap. At a scale of 2, x = 3 covers columns 6 and 7. The addition is done in double because
  // x + 1 could overflow an int32_t. A position outside the picture gives an empty range, and
  // nothing is written.
  const int64_t i1 = std::min<int64_t>(platform::toInt((static_cast<double>(x) + 1) * s), img->width());
  const int64_t j0 = std::max<int64_t>(platform::toInt(y * s), 0);
  const int64_t j1 = std::min<int64_t>(platform::toInt((static_cast<double>(y) + 1) * s), img->height());
  for (int64_t j = j0; j < j1; ++j) {
    for (int64_t i = i0; i < i1; ++i) img->setPixel32(static_cast<int>(i), static_cast<int>(j), c);
  }
}

int32_t Script::imageGetPixel(const Picture& img, int32_t x, int32_t y) {
  if (!img) return 0;
  // Reads a single pixel, the one at the scaled position, even where imageSetPixel would have
  // filled a whole block.
  return static_cast<int32_t>(img->getPixel(scaledImageArg(x), scaledImageArg(y)));
}

void Script::imageSwapColor(const Picture& img, int32_t orgColor, int32_t newColor) {
  if (!img) return;
  dummyPoint = platform::Point(0, 0);
  // The mask 0xFFFFFFFF compares alpha as well as colour, and both colours are made opaque first.
  // A half-transparent pixel of the same colour therefore does not match and stays as it is.
  img->threshold(*img, img->rect(), dummyPoint, "==", opaque(orgColor), opaque(newColor), 0xFFFFFFFFu, true);
}

void Script::flipImageHorizontal(const Picture& img) {
  // Mirroring alone would put the picture at negative x, outside the copy, so it is moved back by
  // its width: in a picture 100 wide, the edge at 0 goes to 100 and the edge at 100 to 0.
  // flipImageVertical does the same with the height.
  if (img) redrawMirrored(*img, platform::Matrix(-1, 0, 0, 1, img->width(), 0));
}

void Script::flipImageVertical(const Picture& img) {
  if (img) redrawMirrored(*img, platform::Matrix(1, 0, 0, -1, 0, img->height()));
}

// ---- text form ----

std::string Script::imageToText(const Picture& img) {
  if (!img) return std::string();
  std::vector<uint8_t> bytes = img->getPixels(img->rect());
  // The form is width;height;pixels. Base64 has no semicolon, so imageFromText can split on it
  // without escaping. A 2 x 1 picture has 8 bytes of pixels and gives "2;1;" followed by 12
  // letters.
  return std::to_string(img->width()) + ";" + std::to_string(img->height()) + ";" + toBase64(bytes);
}

Script::Picture Script::imageFromText(const std::string& text) {
  std::vector<std::string_view> fields;
  std::string_view rest(text);
  for (;;) {
    std::size_t cut = rest.find(';');
    fields.push_back(rest.substr(0, cut));
    // The last field is stored before the loop ends, so an empty text gives one empty field and a
    // trailing semicolon gives an empty last field. Both count in the test for three fields.
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  if (fields.size() != 3) {
    KLOG("imageFromText: not an image text (" + std::to_string(fields.size()) + " fields instead of 3)");
    return nullptr;
  }
  std::optional<int64_t> width = readSize(fields[0]);
  std::optional<int64_t> height = readSize(fields[1]);
  if (!width || !height) {
    KLOG("imageFromText: the width and height must be whole numbers of 0 or more");
    return nullptr;
  }
  // The limits are tested before anything is decoded or allocated, so a short text cannot ask for
  // a huge picture by its numbers alone.
  if (*width > BitmapData::MAX_SIDE || *height > BitmapData::MAX_SIDE || *width * *height > MAX_TEXT_IMAGE_PIXELS) {
    KLOG("imageFromText: an image of " + std::to_string(*width) + " x " + std::to_string(*height) +
         " pixels is too large");
    return nullptr;
  }
  const std::size_t expected = static_cast<std::size_t>(*width * *height * 4);
  // Four letters carry three bytes: a text much longer or shorter cannot match, and is not
  // decoded at all.
  const std::size_t letters = fields[2].size();
  // The bounds are loose by a few letters because padding may be present or absent. For 10 x 10
  // pixels, 400 bytes are expected: texts of 533 to 539 letters go on to be decoded, and the
  // padded form has 536.
  if (letters / 4 * 3 > expected + 3 || (letters + 3) / 4 * 3 < expected) {
    KLOG("imageFromText: the pixel data does not match " + std::to_string(*width) + " x " + std::to_string(*height));
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = platform::base64Decode(fields[2]);
  } catch (const platform::ScriptError&) {
    KLOG("imageFromText: the pixel data is not Base64");
    return nullptr;
  }
  // The letter count above was only an estimate, so the decoded size must now match exactly before
  // setPixels reads the bytes.
  if (bytes.size() != expected) {
    KLOG("imageFromText: " + std::to_string(bytes.size()) + " bytes of pixel data for " + std::to_string(*width) +
         " x " + std::to_string(*height) + " pixels (" + std::to_string(expected) + " needed)");
    return nullptr;
  }
  auto img = std::make_shared<BitmapData>(static_cast<int>(*width), static_cast<int>(*height), true, 0);
  img->setPixels(img->rect(), bytes);
  return img;
}

std::string Script::toBase64(std::span<const uint8_t> bytes) { return platform::base64Encode(bytes); }

std::vector<uint8_t> Script::fromBase64(const std::string& text) {
  try {
    return platform::base64Decode(text);
  } catch (const platform::ScriptError&) {
    KLOG("fromBase64: not a Base64 text");
    // A text that cannot be decoded gives an empty list, and no exception reaches the script.
    // imageFromText catches the error itself, so there a bad text is not taken for empty data.
    return {};
  }
}

}  // namespace kettrin::behavior
