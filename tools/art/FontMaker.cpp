/*
 * Loads one FreeType face, rasterises the characters of the header's ranges that the face has,
 * packs the bitmaps in rows onto a single page and writes the XML that says where each one landed.
 * The order matters: pixels are copied out while their glyph is loaded, positions are settled
 * before the page is made because they decide its height, and both page and XML read those same
 * positions.
 */
#include "tools/art/FontMaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "tools/art/Image.h"

namespace tools {

BitmapFontFiles makeBitmapFont(const FontDef& font, const std::string& pageFile) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType cannot start");
  // Declared before the face's guard, so it is destroyed after it: FT_Done_FreeType also frees the
  // faces still open, and a face must not be released once its library is gone.
  std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libGuard(lib, FT_Done_FreeType);
  const std::string path = fontPath(font.file);
  FT_Face face = nullptr;
  if (path.empty() || FT_New_Face(lib, path.c_str(), 0, &face) != 0)
    throw std::runtime_error("the font file " + font.file + " is not installed (package fonts-dejavu-core)");
  std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceGuard(face, FT_Done_Face);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font.size));
  // These metrics are in 64ths of a pixel, so the shift gives whole pixels: 1216 >> 6 is 19.
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);

  struct Glyph {
    int code, x = 0, y = 0, w, h, xoffset, yoffset, xadvance;
    std::vector<std::uint8_t> alpha;
  };
  std::vector<Glyph> glyphs;
  for (const auto& [first, last] : kFontRanges) {
    for (int code = first; code <= last; ++code) {
      // A character the font lacks is left out, not drawn as the font's box.
      if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0) continue;
      if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) continue;
      const FT_Bitmap& b = face->glyph->bitmap;
      // FreeType's bitmap_top counts up from the baseline, yoffset down from the line's top: an
      // ascender of 19 and a bitmap_top of 14 put the glyph 5 pixels down.
      Glyph g{code, 0, 0, static_cast<int>(b.width), static_cast<int>(b.rows), face->glyph->bitmap_left,
              ascender - face->glyph->bitmap_top, static_cast<int>(face->glyph->advance.x >> 6), {}};
      // The next FT_Load_Char overwrites this bitmap, so it is copied here. Source rows lie pitch
      // bytes apart, the copy's only w.
      for (unsigned r = 0; r < b.rows; ++r)
        for (unsigned k = 0; k < b.width; ++k) g.alpha.push_back(b.buffer[r * static_cast<unsigned>(b.pitch) + k]);
      glyphs.push_back(std::move(g));
    }
  }
  // Row packing with one pixel between glyphs.
  const int pageWidth = 256;
  int x = 1, y = 1, rowHeight = 0;
  for (Glyph& g : glyphs) {
    // At x = 250 a glyph 5 wide needs 256 columns and stays; one 6 wide starts a new row.
    if (x + g.w + 1 > pageWidth) {
      x = 1;
      y += rowHeight + 1;
      rowHeight = 0;
    }
    g.x = x;
    g.y = y;
    x += g.w + 1;
    rowHeight = std::max(rowHeight, g.h);
  }
  // Doubles until the last row and its gap fit: y = 100 with a row of 20 needs 121 and gives 128.
  int pageHeight = 1;
  while (pageHeight < y + rowHeight + 1) pageHeight *= 2;
  Image page(pageWidth, pageHeight, 0);
  for (const Glyph& g : glyphs)
    for (int j = 0; j < g.h; ++j)
      for (int i = 0; i < g.w; ++i)
        page.set(g.x + i, g.y + j, withAlpha(font.color, g.alpha[static_cast<size_t>(j * g.w + i)]));

  std::ostringstream o;
  o << "<?xml version=\"1.0\"?>\n<font>\n"
    << "  <info face=\"" << face->family_name << "\" size=\"" << font.size
    << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\"/>\n"
    << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << ascender << "\" scaleW=\"" << pageWidth << "\" scaleH=\""
    << pageHeight << "\" pages=\"1\" packed=\"0\"/>\n"
    << "  <pages>\n    <page id=\"0\" file=\"" << pageFile << "\"/>\n  </pages>\n"
    << "  <chars count=\"" << glyphs.size() << "\">\n";
  for (const Glyph& g : glyphs)
    o << "    <char id=\"" << g.code << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\"" << g.w << "\" height=\"" << g.h
      << "\" xoffset=\"" << g.xoffset << "\" yoffset=\"" << g.yoffset << "\" xadvance=\"" << g.xadvance
      << "\" page=\"0\" chnl=\"15\"/>\n";
  o << "  </chars>\n</font>\n";
  return {o.str(), page.png()};
}

}  // namespace tools
