#pragma once
// Collects triangles that share GL state (texture, sampler, blend mode, scissor) and draws each run
// with one call through one program. Colours are premultiplied; the fragment is texel x colour.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gl/Program.h"

namespace platform::gl {

struct Vertex {
  float x, y;        // target pixels, y down
  float u, v;        // texture coordinates
  float r, g, b, a;  // premultiplied multiplier
};

// A clip rectangle in target pixels (y down); empty means nothing is drawn.
struct ClipRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ClipRect&) const = default;
};

// A colour matrix run per pixel on straight colour: rows R, G, B, A of four factors and an offset
// in 0-255 units.
using FilterMatrix = std::array<float, 20>;

struct BatchState {
  static constexpr size_t kMaxFilters = 8;

  GLuint texture = 0;  // 0 draws the white texture (solid colours)
  bool smooth = false;
  bool repeat = false;
  int blendMode = 10;  // normal
  bool clipped = false;
  ClipRect clip;
  // Applied in order to texel x colour before `filterAlpha` multiplies the result (at most
  // kMaxFilters are run).
  std::vector<FilterMatrix> filters;
  float filterAlpha = 1;
  bool operator==(const BatchState&) const = default;
};

class QuadBatch {
 public:
  // Needs a current GL 3.3 context.
  QuadBatch();
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  bool valid() const { return program_.valid(); }

  // Starts drawing into a target of this size (the bound framebuffer).
  void begin(int targetWidth, int targetHeight);
  // Appends triangles; indices refer to `vertices`.
  void add(const BatchState& state, const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
           size_t indexCount);
  // A quad from four corners in order (top-left, top-right, bottom-right, bottom-left).
  void addQuad(const BatchState& state, const Vertex corners[4]);
  // Draws through the stencil buffer: the triangles only mark pixels, then `cover` (four
  // corners holding them all) is drawn where they are marked, so every pixel is drawn once.
  // With evenOdd a pixel counts when an odd number of triangles cover it (each closed contour
  // given as a fan from its first point fills by the even-odd rule); otherwise when any does.
  void addStencilled(const BatchState& state, const std::vector<Vertex>& vertices,
                     const std::vector<uint32_t>& indices, const Vertex cover[4], bool evenOdd);
  void flush();

  // Forgets what is bound so the next draw binds everything again (others share the context).
  void invalidateState();
  // Binds the batch's vertex array (for code drawing on its own between batches).
  void bindVertexArray() { glBindVertexArray(vao_); }
  // Returns the blend function to normal.
  void resetBlendMode();

  int drawCalls() const { return drawCalls_; }

  // The GL blend equation and factors of a blend mode value; unknown modes draw as normal.
  struct Blend {
    GLenum equation, src, dst;
  };
  static Blend blendFor(int mode);

 private:
  void bindAll();
  void applyState(const BatchState& state);
  void upload(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices);

  Program program_;
  GLint viewportUniform_ = -1;
  GLint filterCountUniform_ = -1, filterMatrixUniform_ = -1, filterOffsetUniform_ = -1, filterAlphaUniform_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLuint white_ = 0;
  GLuint samplers_[4] = {0, 0, 0, 0};  // [smooth * 2 + repeat]
  int width_ = 1, height_ = 1;

  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  BatchState pending_;
  bool havePending_ = false;

  bool bound_ = false;
  bool haveApplied_ = false;
  BatchState applied_;
  int drawCalls_ = 0;
};

}  // namespace platform::gl
