/*
 * Gathers triangles and quads into a pending run and turns the run into one GL draw call. Shapes
 * are appended while their state stays equal; a different state, a new target, a pass or a
 * stencilled shape first flushes the run, which binds the shared objects, sends only the state
 * that differs from what was last applied, uploads and draws. That cache holds only while nobody
 * else changes GL, so outside drawing must be followed by invalidateState. Call begin before
 * drawing to a target, since both the clip-space scale and the scissor depend on its size.
 */
#include "platform/gl/QuadBatch.h"

#include <algorithm>
#include <cstddef>
#include <set>

#include "platform/runtime/Log.h"

namespace platform::gl {
namespace {

// With an 800 by 600 target uScale is (2/800, -2/600), so pixel (0, 0) lands on (-1, 1) and (800,
// 600) on (1, -1).
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColor;
uniform vec2 uScale;
out vec2 vTexCoord;
out vec4 vColor;
void main() {
  vTexCoord = aTexCoord;
  vColor = aColor;
  gl_Position = vec4(aPosition * uScale + vec2(-1.0, 1.0), 0.0, 1.0);
}
)";

// Texel x colour and nothing else: what sprites, tiles and plain fills need.
const char* kPlainFragmentShader = R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vTexCoord) * vColor;
}
)";

// The texel alone, for runs whose every multiplier is opaque white (most sprites): software
// rasterisers fill this one on a much shorter path than texel x colour.
const char* kUntintedFragmentShader = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vTexCoord);
}
)";

// Colour matrices run in order on straight colour, then the object's alpha.
const char* kFilteredFragmentShader = R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uFilterCount;
uniform mat4 uFilterMatrix[8];
uniform vec4 uFilterOffset[8];
uniform float uFilterAlpha;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTexture, vTexCoord) * vColor;
  vec4 s = c.a > 0.0 ? vec4(c.rgb / c.a, c.a) : vec4(0.0);
  for (int i = 0; i < uFilterCount; ++i) {
    s = clamp(uFilterMatrix[i] * (s * 255.0) + uFilterOffset[i], 0.0, 255.0);
    s = floor(s + 0.5) / 255.0;
  }
  fragColor = vec4(s.rgb * s.a, s.a) * uFilterAlpha;
}
)";

// Modes drawn as normal, each logged once.
void logUnsupportedOnce(int mode) {
  static std::set<int> logged;
  // insert reports true only for a mode not seen before, which keeps repeated state changes from
  // filling the log.
  if (logged.insert(mode).second) KLOG("Blend mode " + std::to_string(mode) + " is drawn as normal");
}

// Two triangles that share the diagonal from corner 0 to corner 2.
const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

// Source colours are premultiplied, so normal drawing takes them with GL_ONE; multiplying by
// source alpha here would apply it twice.
QuadBatch::Blend QuadBatch::blendFor(int mode) {
  switch (mode) {
    case 0: return {GL_FUNC_ADD, GL_ONE, GL_ONE};
    case 1: return {GL_FUNC_ADD, GL_ZERO, GL_SRC_ALPHA};
    // GL_MIN and GL_MAX ignore the factors, so the GL_ONE values have no effect.
    case 2: return {GL_MIN, GL_ONE, GL_ONE};
    case 8: return {GL_MAX, GL_ONE, GL_ONE};
    // The source colour is dropped and the destination keeps what the source alpha leaves: alpha
    // 0.25 keeps 0.75 of it.
    case 4: return {GL_FUNC_ADD, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
    // Comes to d·(s + 1 - alpha): an opaque source multiplies, and a fully transparent one leaves
    // d unchanged.
    case 9: return {GL_FUNC_ADD, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
    case 7:
    case 10: return {GL_FUNC_ADD, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    // Comes to s + d·(1 - s), so 0.5 over 0.5 gives 0.75 and the sum does not pass 1.
    case 12: return {GL_FUNC_ADD, GL_ONE, GL_ONE_MINUS_SRC_COLOR};
    // Reverse subtraction is destination minus source: 0.7 under 0.2 gives 0.5.
    case 14: return {GL_FUNC_REVERSE_SUBTRACT, GL_ONE, GL_ONE};
    default:
      logUnsupportedOnce(mode);
      return {GL_FUNC_ADD, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  }
}

// A program lacking one of these uniforms gets -1 for it, so one Shader layout serves all three
// programs.
void QuadBatch::setUp(Shader& shader) {
  const Program& p = shader.program;
  shader.scale = p.uniform("uScale");
  shader.texture = p.uniform("uTexture");
  shader.filterCount = p.uniform("uFilterCount");
  shader.filterMatrix = p.uniform("uFilterMatrix");
  shader.filterOffset = p.uniform("uFilterOffset");
  shader.filterAlpha = p.uniform("uFilterAlpha");
}

QuadBatch::QuadBatch() {
  plain_.program = Program(kVertexShader, kPlainFragmentShader);
  untinted_.program = Program(kVertexShader, kUntintedFragmentShader);
  setUp(plain_);
  setUp(untinted_);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array records the attribute layout and the index buffer, but not the
  // GL_ARRAY_BUFFER binding, which is why bindAll binds vbo_ again.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // GL_TRUE maps bytes 0-255 to 0-1, so a kWhite vertex multiplies the texel by exactly 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);

  // Solid fills sample this single texel, so they share the textured programs and come out in the
  // vertex colour.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

  glGenSamplers(4, samplers_);
  // Bit 1 of the index picks the filter and bit 0 the wrap, so entry 2 is linear and clamped;
  // applyState builds its index the same way.
  for (int i = 0; i < 4; ++i) {
    const GLint filter = (i & 2) ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = (i & 1) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, wrap);
  }
}

QuadBatch::~QuadBatch() {
  glDeleteSamplers(4, samplers_);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void QuadBatch::begin(int targetWidth, int targetHeight) {
  // applyState reads width_ and height_, so the pending run has to be drawn before they change.
  flush();
  // Held at 1 or more because applyState divides by both sizes.
  width_ = targetWidth > 0 ? targetWidth : 1;
  height_ = targetHeight > 0 ? targetHeight : 1;
  glViewport(0, 0, width_, height_);
  bound_ = false;
  haveApplied_ = false;
  drawCalls_ = 0;
}

void QuadBatch::invalidateState() {
  bound_ = false;
  haveApplied_ = false;
}

void QuadBatch::resetBlendMode() {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Mode 10 has exactly these factors. If the cache kept the older mode, the next run in that mode
  // would skip its blend call and draw as normal.
  if (haveApplied_) applied_.blendMode = 10;
}

void QuadBatch::bindAll() {
  if (bound_) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Others may have used the programs or their uniforms meanwhile.
  current_ = nullptr;
  for (Shader* shader : {&plain_, &untinted_, &filtered_}) {
    // Zero marks the scale as not sent. A real one is 2 / size and so never 0, which makes the
    // next use of each program send its uniforms again.
    shader->scaleX = shader->scaleY = 0;
    shader->haveFilters = false;
  }
  bound_ = true;
  haveApplied_ = false;
}

QuadBatch::Shader* QuadBatch::filteredShader() {
  if (!filteredBuilt_) {
    // Set before the build, so a failure is neither retried nor logged for every filtered run.
    filteredBuilt_ = true;
    filtered_.program = Program(kVertexShader, kFilteredFragmentShader);
    setUp(filtered_);
    if (!filtered_.program.valid()) KLOG_ERROR("The colour-matrix shader program could not be built; filters are not drawn");
  }
  return filtered_.program.valid() ? &filtered_ : nullptr;
}

void QuadBatch::applyState(const BatchState& s, bool untinted) {
  // When the filtered program cannot be built, the run is still drawn, through one of the
  // unfiltered programs.
  Shader* matrices = s.filters.empty() ? nullptr : filteredShader();
  Shader& shader = matrices ? *matrices : (untinted ? untinted_ : plain_);
  if (current_ != &shader) {
    glUseProgram(shader.program.id());
    // scaleX is still 0 only on a program's first use since bindAll, so the texture unit is sent
    // once; this has to come before the scale is stored below.
    if (shader.scaleX == 0) glUniform1i(shader.texture, 0);
    current_ = &shader;
  }
  // Target pixels (y down) to clip space.
  const float sx = 2.0f / static_cast<float>(width_), sy = -2.0f / static_cast<float>(height_);
  if (shader.scaleX != sx || shader.scaleY != sy) {
    glUniform2f(shader.scale, sx, sy);
    shader.scaleX = sx;
    shader.scaleY = sy;
  }
  if (!haveApplied_ || applied_.texture != s.texture) glBindTexture(GL_TEXTURE_2D, s.texture ? s.texture : white_);
  if (!haveApplied_ || applied_.smooth != s.smooth || applied_.repeat != s.repeat)
    glBindSampler(0, samplers_[(s.smooth ? 2 : 0) + (s.repeat ? 1 : 0)]);
  if (!haveApplied_ || applied_.blendMode != s.blendMode) {
    const Blend b = blendFor(s.blendMode);
    glBlendEquation(b.equation);
    glBlendFunc(b.src, b.dst);
  }
  if (!haveApplied_ || applied_.clipped != s.clipped || applied_.clip != s.clip) {
    if (s.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // GL counts scissor rows from the bottom: height_ = 600 with y = 10 and h = 100 gives 490.
      // Negative sizes become 0 because glScissor rejects them.
      glScissor(s.clip.x, height_ - (s.clip.y + s.clip.h), s.clip.w > 0 ? s.clip.w : 0, s.clip.h > 0 ? s.clip.h : 0);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
  }
  if (&shader == &filtered_ &&
      (!shader.haveFilters || shader.filters != s.filters || shader.filterAlphaValue != s.filterAlpha)) {
    // The shader's uniform arrays have eight entries, so later filters are cut off here.
    const size_t n = std::min(s.filters.size(), BatchState::kMaxFilters);
    std::vector<float> matrices(n * 16), offsets(n * 4);
    for (size_t f = 0; f < n; ++f) {
      // Row r of the colour matrix is the r-th output; GL matrices are given column by column.
      for (int row = 0; row < 4; ++row) {
        // For row 1 and col 2 this copies entry 7 of the filter into slot 9 of its GL matrix.
        for (int col = 0; col < 4; ++col) matrices[f * 16 + col * 4 + row] = s.filters[f][row * 5 + col];
        offsets[f * 4 + row] = s.filters[f][row * 5 + 4];
      }
    }
    glUniform1i(shader.filterCount, static_cast<GLint>(n));
    glUniformMatrix4fv(shader.filterMatrix, static_cast<GLsizei>(n), GL_FALSE, matrices.data());
    glUniform4fv(shader.filterOffset, static_cast<GLsizei>(n), offsets.data());
    glUniform1f(shader.filterAlpha, s.filterAlpha);
    shader.filters = s.filters;
    shader.filterAlphaValue = s.filterAlpha;
    shader.haveFilters = true;
  }
  applied_ = s;
  haveApplied_ = true;
}

// Needs bindAll first: the vertex data goes to whatever GL_ARRAY_BUFFER is bound, and the index
// buffer binding lands in the current vertex array.
void QuadBatch::upload(const Vertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount) {
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), vertices, GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)), indices,
               GL_STREAM_DRAW);
}

void QuadBatch::growFans(size_t quads) {
  if (quads <= fanFirsts_.size()) return;
  // Grows by doubling from 1024, so 3000 quads make room for 4096. An entry depends only on its
  // position, so the lists serve later runs unchanged.
  size_t capacity = std::max<size_t>(fanFirsts_.size() * 2, 1024);
  while (capacity < quads) capacity *= 2;
  for (size_t q = fanFirsts_.size(); q < capacity; ++q) fanFirsts_.push_back(static_cast<GLint>(q * 4));
  fanCounts_.assign(capacity, 4);
}

void QuadBatch::add(const BatchState& state, const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                    size_t indexCount) {
  if (vertexCount == 0 || indexCount == 0) return;
  // Dropped before the state comparison, so a shape that is clipped away does not split the run.
  if (state.clipped && (state.clip.w <= 0 || state.clip.h <= 0)) return;
  if (havePending_ && !(pending_ == state)) flush();
  if (!havePending_) pending_ = state;
  havePending_ = true;
  // A run starts without indices and changes over at its first free-form triangles: two quads
  // already held become 0 1 2 0 2 3 and 4 5 6 4 6 7.
  if (quadsOnly_) {
    // The run's quads so far get their indices written out.
    indices_.clear();
    for (uint32_t q = 0; q < vertices_.size() / 4; ++q) {
      for (uint32_t k : kQuad) indices_.push_back(q * 4 + k);
    }
    quadsOnly_ = false;
  }
  // Taken before the insert, because the caller's indices count from its own first vertex: with 8
  // vertices held, index 2 becomes 10.
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  for (size_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
  noteColours(vertices, vertexCount);
}

void QuadBatch::addQuad(const BatchState& state, const Vertex corners[4]) {
  if (state.clipped && (state.clip.w <= 0 || state.clip.h <= 0)) return;
  if (havePending_ && !(pending_ == state)) flush();
  if (!havePending_) pending_ = state;
  havePending_ = true;
  // While the run holds only quads, each group of four vertices already implies its triangles, so
  // indices are written only after add has switched the run over.
  if (!quadsOnly_) {
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    for (uint32_t k : kQuad) indices_.push_back(base + k);
  }
  vertices_.insert(vertices_.end(), corners, corners + 4);
  noteColours(corners, 4);
}

void QuadBatch::noteColours(const Vertex* vertices, size_t count) {
  // Stops at the first tinted vertex and skips the scan for the rest of the run, since one tint is
  // enough to rule out the untinted program.
  for (size_t i = 0; i < count && pendingUntinted_; ++i) pendingUntinted_ = vertices[i].color == kWhite;
}

void QuadBatch::clearRun() {
  vertices_.clear();
  indices_.clear();
  quadsOnly_ = true;
  pendingUntinted_ = true;
  havePending_ = false;
}

void QuadBatch::flush() {
  if (!havePending_ || vertices_.empty()) {
    clearRun();
    return;
  }
  bindAll();
  // If the untinted program failed to build, the plain one draws the same pixels, as white
  // multiplies by 1.
  applyState(pending_, untinted_.program.valid() && pendingUntinted_);
  if (quadsOnly_) {
    const size_t quads = vertices_.size() / 4;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    growFans(quads);
    // Corners in order make the fan's triangles (0, 1, 2) and (0, 2, 3), as the indexed path.
    glMultiDrawArrays(GL_TRIANGLE_FAN, fanFirsts_.data(), fanCounts_.data(), static_cast<GLsizei>(quads));
  } else {
    upload(vertices_.data(), vertices_.size(), indices_.data(), indices_.size());
    // With an index buffer bound, the null pointer means offset 0 in that buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
  }
  ++drawCalls_;
  clearRun();
}

void QuadBatch::clearBuffers(GLbitfield buffers) {
  // A clear is cut by the scissor and masks: open them, and have the next draw set them again.
  glDisable(GL_SCISSOR_TEST);
  if (buffers & GL_STENCIL_BUFFER_BIT) {
    // glClear honours the write mask, and addStencilled leaves it at bit 0 only.
    glStencilMask(0xFF);
    glClearStencil(0);
  }
  if (buffers & GL_DEPTH_BUFFER_BIT) {
    glDepthMask(GL_TRUE);
    glClearDepth(1);
  }
  glClear(buffers);
  haveApplied_ = false;
}

void QuadBatch::prepareForPass() {
  // Draws what was batched before the pass, so the pass lands on top of it.
  flush();
  if (!depthReady_) {
    clearBuffers(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    depthReady_ = true;
  }
  stencilZero_ = false;  // the pass may write it
}

void QuadBatch::addStencilled(const BatchState& state, const std::vector<Vertex>& vertices,
                              const std::vector<uint32_t>& indices, const Vertex cover[4], bool evenOdd) {
  if (indices.empty()) return;
  if (state.clipped && (state.clip.w <= 0 || state.clip.h <= 0)) return;
  // Earlier shapes must reach the target first to stay beneath this one.
  flush();
  bindAll();
  if (!stencilZero_) {
    clearBuffers(GL_STENCIL_BUFFER_BIT);
    stencilZero_ = true;
  }
  // Follows the clear, which turns the scissor test off and drops the cache; the other way round
  // the shape would be drawn unclipped.
  applyState(state);
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0x01);
  // The marking draw must leave no colour, so only the stencil changes until the mask is opened
  // again.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilFunc(GL_ALWAYS, 1, 0x01);
  // Only bit 0 is written. Inverting flips it per triangle, so three layers leave 1 and two leave
  // 0; replacing writes the reference 1 however many layers there are.
  glStencilOp(GL_KEEP, GL_KEEP, evenOdd ? GL_INVERT : GL_REPLACE);
  upload(vertices.data(), vertices.size(), indices.data(), indices.size());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Cover where marked, clearing the mark for the next shape.
  glStencilFunc(GL_NOTEQUAL, 0, 0x01);
  // Zeroes the bit whether or not a pixel passes. The cover must hold every triangle, or marks
  // would stay behind while stencilZero_ still reports a zero stencil.
  glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
  // Replaces the marking geometry in the same buffers; GL runs commands in order, so the draw
  // already issued still uses the old data.
  upload(cover, 4, kQuad, 6);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  // applyState does not touch the stencil test, so leaving it on would cut the batches that
  // follow.
  glDisable(GL_STENCIL_TEST);
  drawCalls_ += 2;
}

}  // namespace platform::gl
