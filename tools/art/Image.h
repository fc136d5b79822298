#pragma once
// A small ARGB image with the drawing the generated art needs: rectangles, circles, polygons,
// lines and text (rasterised with FreeType), blended source-over.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tools {

// Where a text (or a mark that reads as one, like a menu's pointer) was drawn: its ink box.
struct TextMark {
  std::string text;
  int x = 0, y = 0, w = 0, h = 0;
  std::uint32_t color = 0;
  int size = 0, wanted = 0;  // the size drawn and the size asked for (smaller when shrunk to fit)
};

// A drawn box (a button's face) or a panel (a frame whose border band nothing may cross).
struct BoxMark {
  int x = 0, y = 0, w = 0, h = 0;
  int border = 0;  // panels: the width of the border band; 0 for boxes
};

class Image {
 public:
  Image(int width, int height, std::uint32_t fill = 0);

  int width() const { return w_; }
  int height() const { return h_; }
  std::uint32_t pixel(int x, int y) const;
  void set(int x, int y, std::uint32_t argb);
  void blend(int x, int y, std::uint32_t argb);
  const std::vector<std::uint32_t>& pixels() const { return px_; }

  void fillRect(int x, int y, int w, int h, std::uint32_t argb);
  void frameRect(int x, int y, int w, int h, int thickness, std::uint32_t argb);
  void fillCircle(double cx, double cy, double r, std::uint32_t argb);
  void fillPolygon(const std::vector<std::pair<double, double>>& points, std::uint32_t argb);
  void line(double x0, double y0, double x1, double y1, double thickness, std::uint32_t argb);
  // Copies `src` with its top-left at (x, y), replacing pixels.
  void paste(const Image& src, int x, int y);

  // Text in a DejaVu face at `size` pixels, its top-left at (x, y); returns the drawn width.
  int text(const std::string& s, int x, int y, int size, std::uint32_t argb, bool bold = true);
  static int textWidth(const std::string& s, int size, bool bold = true);
  // Centred in the box, shrunk until it fits (down to 6 px).
  void textCentred(const std::string& s, int x, int y, int w, int h, int size, std::uint32_t argb, bool bold = true);

  // Records a text-like mark without drawing it (the drawing is the caller's).
  void mark(const std::string& s, int x, int y, int w, int h, std::uint32_t argb);
  // Every text and mark drawn on this image, in drawing order.
  const std::vector<TextMark>& marks() const { return marks_; }
  // Records a button's face or a panel drawn on this image.
  void markBox(int x, int y, int w, int h, int border = 0) { boxes_.push_back({x, y, w, h, border}); }
  const std::vector<BoxMark>& boxes() const { return boxes_; }
  // While off (on this thread), texts and marks are recorded but not drawn: the picture shows
  // what lies under them.
  static void setInk(bool on);
  static bool ink();

  // The image as PNG bytes.
  std::vector<std::uint8_t> png() const;

 private:
  int w_, h_;
  std::vector<std::uint32_t> px_;
  std::vector<TextMark> marks_;
  std::vector<BoxMark> boxes_;
};

// Colour helpers on 0xAARRGGBB.
std::uint32_t opaque(std::uint32_t rgb);
std::uint32_t shade(std::uint32_t argb, double factor);  // <1 darker, >1 lighter
std::uint32_t withAlpha(std::uint32_t argb, int alpha);

// The path of a DejaVu font file (from the fonts-dejavu-core package); empty when missing.
std::string fontPath(const std::string& file);

}  // namespace tools
