#pragma once
// Collects triangles that share GL state (texture, sampler, blend mode, scissor, filters) and draws
// each run with one call. Colours are premultiplied; the fragment is texel x colour. A run without
// filters goes through a program that has no filter code at all, and a run whose colours are all
// opaque white through one that takes the texel alone. A run of quads is drawn as one four-corner
// fan each, in one call and without indices: a software rasteriser fills such a fan whole (with
// no depth or stencil buffer bound), where a pair of indexed triangles costs it nearly twice the
// work.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gl/Program.h"

namespace platform::gl {

// 20 bytes: what a textured, tinted corner needs and no more.
struct Vertex {
  float x, y;      // target pixels, y down
  float u, v;      // texture coordinates
  uint32_t color;  // premultiplied multiplier, bytes R, G, B, A in memory order (see packColor)
};
static_assert(sizeof(Vertex) == 20);

// A premultiplied multiplier with components in [0, 1] as Vertex::color.
inline uint32_t packColor(float r, float g, float b, float a) {
  auto byte = [](float c) {
    const float v = !(c > 0) ? 0.0f : (c >= 1 ? 255.0f : c * 255.0f + 0.5f);  // NaN gives 0
    return static_cast<uint32_t>(v);
  };
  const uint8_t bytes[4] = {static_cast<uint8_t>(byte(r)), static_cast<uint8_t>(byte(g)),
                            static_cast<uint8_t>(byte(b)), static_cast<uint8_t>(byte(a))};
  uint32_t packed;
  static_assert(sizeof(packed) == sizeof(bytes));
  std::memcpy(&packed, bytes, sizeof(packed));
  return packed;
}

// Vertex::color of opaque white: the texel unchanged.
inline constexpr uint32_t kWhite = 0xFFFFFFFFu;

inline Vertex makeVertex(float x, float y, float u, float v, float r, float g, float b, float a) {
  return Vertex{x, y, u, v, packColor(r, g, b, a)};
}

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

  // The program every run without colour matrices draws with was built (the one for colour
  // matrices is built when a run first needs it: most games never do, and each program costs
  // a software driver about a megabyte of memory).
  bool valid() const { return plain_.program.valid(); }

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

  // What the bound target's depth and stencil buffers hold, so that they are cleared only when
  // something needs them. Stencilled drawing leaves the stencil at 0 where it found 0, so it is
  // cleared first only when unknown. Passes find depth 1 and stencil 0 unless the target was
  // cleared whole since it was bound (then they find what that clear left, or earlier passes).
  // Forgets both (another target, a frame clear of colour only).
  void forgetDepthStencil() { stencilZero_ = depthReady_ = false; }
  // The target was just cleared whole.
  void depthStencilCleared(bool stencilZero) {
    depthReady_ = true;
    stencilZero_ = stencilZero;
  }
  // Before a pass draws on its own: clears what it may read (see above) and takes the stencil as
  // changed afterwards.
  void prepareForPass();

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
  // A program and what was last set in its uniforms.
  struct Shader {
    Program program;
    GLint scale = -1, texture = -1;
    GLint filterCount = -1, filterMatrix = -1, filterOffset = -1, filterAlpha = -1;
    float scaleX = 0, scaleY = 0;
    bool haveFilters = false;
    std::vector<FilterMatrix> filters;
    float filterAlphaValue = 1;
  };
  void setUp(Shader& shader);
  // The colour-matrix program, built on first use; null when it cannot be built (logged once).
  Shader* filteredShader();
  void bindAll();
  // `untinted`: every vertex of the run has the colour kWhite.
  void applyState(const BatchState& state, bool untinted = false);
  void clearBuffers(GLbitfield buffers);
  // Uploads vertices and indices (to the batch's own index buffer).
  void upload(const Vertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount);
  // Makes the first-vertex and count lists of `quads` four-corner fans.
  void growFans(size_t quads);
  // Keeps pendingUntinted_ true only while every colour added to the run is kWhite.
  void noteColours(const Vertex* vertices, size_t count);
  // Empties the run (no draw).
  void clearRun();

  Shader plain_, untinted_, filtered_;
  bool filteredBuilt_ = false;
  Shader* current_ = nullptr;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::vector<GLint> fanFirsts_;  // 0, 4, 8, ...: one fan per quad
  std::vector<GLsizei> fanCounts_;
  GLuint white_ = 0;
  GLuint samplers_[4] = {0, 0, 0, 0};  // [smooth * 2 + repeat]
  int width_ = 1, height_ = 1;

  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;  // unused while the run holds only quads
  bool quadsOnly_ = true;
  bool pendingUntinted_ = true;  // every vertex of the run so far is kWhite
  BatchState pending_;
  bool havePending_ = false;

  bool bound_ = false;
  bool haveApplied_ = false;
  BatchState applied_;
  int drawCalls_ = 0;
  bool stencilZero_ = false, depthReady_ = false;
};

}  // namespace platform::gl
