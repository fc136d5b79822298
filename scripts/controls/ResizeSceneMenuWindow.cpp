/*
 * Builds a window image of a requested size out of nine pieces of a source image. The message
 * block turns its value into a picture and leaves the work to resize, which sets out the grid,
 * refuses an image that cannot fill it, then cuts, stretches and draws the pieces onto a new
 * image. The outcome is also kept in the attributes, which a refused call leaves partly as they
 * were.
 */
#include "scripts/controls/ResizeSceneMenuWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace scripts::controls {

using kettrin::behavior::Script;
using platform::toInt;

namespace resize_window {

constexpr int32_t kNormalBlend = 10;

// One piece stretched by the factors, without smoothing; null when it would have no pixels.
Script::Picture stretched(const Script::Picture& piece, double xs, double ys) {
  // The size is tested after truncation: a piece 10 wide stretched by 0.05 would be 0.5 wide,
  // which truncates to 0, so the answer is null and draw skips it.
  if (toInt(piece->width() * xs) <= 0 || toInt(piece->height() * ys) <= 0) return nullptr;
  return Script::resizeImage(piece, xs, ys, false);
}

}  // namespace resize_window

platform::Value ResizeSceneMenuWindow::_customBlock_ResizeSceneMenuWindow(const platform::Value& image, double width,
                                                                          double height) {
  Script::Picture made = resize(platform::ValueConvert<Script::Picture>::from(image), width, height);
  // A refusal does not touch _ReturnImage, which may still hold an earlier picture, so the result
  // of resize decides whether null is returned.
  if (!made) return platform::Value();
  return platform::Value(_ReturnImage);
}

Script::Picture ResizeSceneMenuWindow::resize(const Script::Picture& image, double width, double height) {
  using resize_window::kNormalBlend;
  using resize_window::stretched;
  _ImagePieces = platform::Value::newList().list();
  // A scale that is not above 0 counts as 1, which keeps the divisions below finite.
  const double scale = kettrin::Engine::SCALE > 0 ? kettrin::Engine::SCALE : 1;
  // The image's size in whole logical pixels; the pieces are a third of its exact logical
  // size, rounded half up.
  const int32_t lw = image ? toInt(std::floor(image->width() / scale)) : 0;
  const int32_t lh = image ? toInt(std::floor(image->height() / scale)) : 0;
  // For a width of 50 logical pixels, 50 / 3 + 0.5 is 17.17, so pw is 17 and the columns are 17,
  // 17 and min(17, 50 - 34) = 16.
  const int32_t pw = image ? toInt(std::floor(image->width() / scale / 3 + 0.5)) : 0;
  const int32_t ph = image ? toInt(std::floor(image->height() / scale / 3 + 0.5)) : 0;
  // Where a third rounds up, the last column (row) is cut at the image's edge instead of
  // reaching past it, so no part of a piece lies outside the image.
  const int32_t cols[3] = {pw, std::min(pw, lw - pw), std::min(pw, lw - 2 * pw)};
  const int32_t rows[3] = {ph, std::min(ph, lh - ph), std::min(ph, lh - 2 * ph)};
  // The smallest size that passes is 3 each way: at 2, pw is 1 and the last column has 2 - 2 = 0
  // pixels left. This test also keeps the divisors of xs and ys above 0.
  if (!image || *std::min_element(cols, cols + 3) <= 0 || *std::min_element(rows, rows + 3) <= 0) {
    // Both refusals share the flag, so one instance logs only the first of them.
    if (!refusalLogged_) {
      KLOG_ERROR(image ? "Resize Scene Menu Window: the image is too small to cut into nine pieces"
                       : "Resize Scene Menu Window: no image to resize");
      refusalLogged_ = true;
    }
    return nullptr;
  }
  _PieceWidth = pw;
  _PieceHeight = ph;
  Script::Picture out = Script::newImage(toInt(width), toInt(height));
  _ReturnImage = out;

  Script::Picture pieces[9];
  for (int k = 0; k < 9; ++k) {
    pieces[k] = Script::getSubImage(image, (k % 3) * pw, (k / 3) * ph, cols[k % 3], rows[k / 3]);
  }
  // The length left between the corners, as a factor of the middle piece.
  const double xs = (width - cols[0] - cols[2]) / cols[1];
  // With rows of 17, 17 and 16 and a height of 100, ys is (100 - 17 - 16) / 17, about 3.94. The
  // middle row then fills the 67 pixels from 17 to bottom, which is 84.
  const double ys = (height - rows[0] - rows[2]) / rows[1];
  const int32_t right = toInt(width - cols[2]);
  const int32_t bottom = toInt(height - rows[2]);
  auto draw = [&](const Script::Picture& piece, int32_t x, int32_t y) {
    if (piece) Script::drawImageOnImage(piece, out, x, y, kNormalBlend);
  };
  // A size no larger than the two corners makes the factor 0 or negative: the stretched pieces are
  // left out and the corners are still drawn, later ones over earlier ones where they meet.
  draw(pieces[0], 0, 0);
  if (xs > 0) draw(stretched(pieces[1], xs, 1), cols[0], 0);
  draw(pieces[2], right, 0);
  if (ys > 0) draw(stretched(pieces[3], 1, ys), 0, rows[0]);
  if (xs > 0 && ys > 0) draw(stretched(pieces[4], xs, ys), cols[0], rows[0]);
  if (ys > 0) draw(stretched(pieces[5], 1, ys), right, rows[0]);
  draw(pieces[6], 0, bottom);
  if (xs > 0) draw(stretched(pieces[7], xs, 1), cols[0], bottom);
  draw(pieces[8], right, bottom);
  _ImagePieces->clear();
  return out;
}

KETTRIN_REGISTER(ResizeSceneMenuWindow, "scripts.Design_553_553_ResizeSceneMenuWindow",
                 kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Image Pieces", _ImagePieces);
  c.property(
      "_ReturnImage", [](const ResizeSceneMenuWindow& s) { return platform::Value(s._ReturnImage); },
      [](ResizeSceneMenuWindow& s, const platform::Value& v) {
        s._ReturnImage = platform::ValueConvert<Script::Picture>::from(v);
      },
      "image");
  kettrin::behavior::Script::addDisplayName(std::type_index(typeid(ResizeSceneMenuWindow)), "Return Image",
                                            "_ReturnImage");
  KETTRIN_ATTRIBUTE("Piece Width", _PieceWidth);
  KETTRIN_ATTRIBUTE("Piece Height", _PieceHeight);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customBlock_ResizeSceneMenuWindow);
}

}  // namespace scripts::controls
