/*
 * Draws a display tree with GL by walking it in list order and turning pictures, vector shapes,
 * tiles and text into quads and triangles for one batch. Matrix, alpha, blend mode and clip pass
 * down the walk by value, while the batch, the bound target and the cached textures and geometry
 * are shared by all draws. Pending batch work must be flushed before a framebuffer, a texture or
 * its content changes, and the batch told whenever GL state was changed behind its back. The same
 * walk serves the stage and drawing into a bitmap, whose result stays on the card until its pixels
 * are wanted.
 */
#include "platform/gl/Renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tilemap.h"
#include "platform/geom/ColorTransform.h"
#include "platform/gl/RenderNode.h"
#include "platform/gl/RenderTexture.h"
#include "platform/runtime/Log.h"

namespace platform::gl {
namespace {

// The live renderer's token; textures made under another (or a destroyed) context are not
// touched.
std::weak_ptr<bool>& liveToken() {
  // Held weakly, so it expires by itself when the renderer that set it drops its own reference.
  static std::weak_ptr<bool> token;
  return token;
}

// The text itself is the key: a message with a size in it is logged once for each different size,
// for as long as the process runs.
void logOnce(const std::string& text) {
  static std::set<std::string> logged;
  if (logged.insert(text).second) KLOG(text);
}

// Halves go towards positive infinity, so 2.5 gives 3 and -0.5 gives 0, where std::round would
// give -1. Positions on either side of zero thus snap in the same direction.
double roundHalfUpDouble(double v) { return std::floor(v + 0.5); }

// Whether every visible descendant of `root` draws with the normal blend mode and no GL node of
// its own: drawn straight over a picture, such a subtree gives what it gives drawn alone and then
// laid over the picture.
bool blendsNormally(const DisplayObject& root) {
  // Only descendants are tested. The root's own blend mode does not matter because renderSubtree
  // does not apply it, and a root that is no container counts as plain.
  const DisplayObjectContainer* container = root.asContainer();
  if (!container) return true;
  for (const DisplayObject* child : container->children()) {
    if (!child || !child->visible()) continue;
    if (child->blendMode() != 10 || dynamic_cast<const RenderNode*>(child) != nullptr) return false;
    if (!blendsNormally(*child)) return false;
  }
  return true;
}

// A bitmap's texture, kept in the bitmap's slot for the renderer.
class Texture : public GpuImage {
 public:
  // The owner is kept only to be compared in usableBy and is not followed, so it may outlive the
  // renderer it points to.
  Texture(const void* owner, std::weak_ptr<bool> alive) : owner_(owner), alive_(std::move(alive)) {
    glGenTextures(1, &id_);
  }
  // A texture name means something only in the context that made it. Once the token has expired
  // the name is dropped without a GL call, since the context may be gone or the number in use by
  // another.
  ~Texture() override {
    if (id_ && !alive_.expired()) glDeleteTextures(1, &id_);
  }
  GLuint id() const { return id_; }
  bool usableBy(const void* owner) const { return owner_ == owner && !alive_.expired(); }
  // Takes over a texture drawn on the card (a render texture's, bottom row first) in place of
  // its own.
  void adopt(GLuint id) {
    // The old texture goes first, so a caller must have flushed any draw that still samples it.
    // The caller also sets version and uploaded afterwards.
    if (id_ && !alive_.expired()) glDeleteTextures(1, &id_);
    id_ = id;
    bottomUp = true;
    uploads = 0;
    shown.clear();
    // No drawable bitmap has width 0, so the test for unchanged pixels in textureOf fails until
    // the next kept upload.
    shownWidth = 0;
  }
  // The bitmap version this content matches; textureOf uploads again when the bitmap has moved on.
  uint64_t version = 0;
  // False until there is content to draw. drawInto sets it back to false to force an upload from
  // the CPU copy.
  bool uploaded = false;
  // The rows are stored bottom first (a drawn result taken over), not top first as uploaded.
  bool bottomUp = false;
  // A bitmap redrawn again and again (a menu drawn anew each frame) keeps the pixels of its last
  // upload, so that a redrawing that changed nothing is not uploaded again.
  int uploads = 0;
  // Straight ARGB as the bitmap holds it, not the premultiplied form sent to the card, so that the
  // two can be compared directly.
  std::vector<uint32_t> shown;
  // Compared along with the pixels, because a 2x8 and a 4x4 bitmap of one colour hold equal lists.
  int shownWidth = 0;

 private:
  GLuint id_ = 0;
  const void* owner_;
  std::weak_ptr<bool> alive_;
};

// Adding 127 before the division rounds to the nearest value. Half-transparent red 0x80FF0000 has
// alpha 128, so red becomes (255 * 128 + 127) / 255 = 128 and the result is 0x80800000.
uint32_t premultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  const uint32_t r = (((argb >> 16) & 0xFF) * a + 127) / 255;
  const uint32_t g = (((argb >> 8) & 0xFF) * a + 127) / 255;
  const uint32_t b = ((argb & 0xFF) * a + 127) / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Undoes premultiply as far as 8 bits allow; at low alpha, detail is lost. A channel of 100 at
// alpha 3 is stored as 1 and comes back as (255 + 1) / 3 = 85.
uint32_t unpremultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  // A blended result can hold a channel larger than its alpha, which would overflow into the next
  // channel: 200 at alpha 100 gives 510 and is cut to 255.
  auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) |
         channel(argb & 0xFF);
}

// Rounds the edges rather than the size, so boxes that share an edge still meet without a gap.
// With x 10.4 and width 5.2 the edges are 10 and 16, which makes 6 pixels, though the width alone
// would round to 5.
ClipRect toClip(const Rectangle& r) {
  const int x0 = static_cast<int>(roundHalfUpDouble(r.x));
  const int y0 = static_cast<int>(roundHalfUpDouble(r.y));
  const int x1 = static_cast<int>(roundHalfUpDouble(r.x + r.width));
  const int y1 = static_cast<int>(roundHalfUpDouble(r.y + r.height));
  return ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Boxes that do not meet give a width or height of 0, not a negative one; walk takes that as
// nothing to draw.
ClipRect intersect(const ClipRect& a, const ClipRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A polygon is drawn as a plain fan when it is convex: every turn goes the same way and the
// turns add up to one full circle.
bool isConvex(const std::vector<Point>& ring) {
  // The turning sum is what rejects a star. A square turns four times by a quarter and adds up to
  // 2 pi, while a five-pointed star drawn in one line also turns one way throughout but adds up to
  // 4 pi.
  const size_t n = ring.size();
  if (n < 3) return false;
  int sign = 0;
  double turning = 0;
  for (size_t i = 0; i < n; ++i) {
    const Point& p0 = ring[i];
    const Point& p1 = ring[(i + 1) % n];
    const Point& p2 = ring[(i + 2) % n];
    const double ax = p1.x - p0.x, ay = p1.y - p0.y;
    const double bx = p2.x - p1.x, by = p2.y - p1.y;
    const double cross = ax * by - ay * bx;
    if (cross != 0) {
      const int s = cross > 0 ? 1 : -1;
      if (sign != 0 && s != sign) return false;
      sign = s;
    }
    // An edge of no length has no direction and is left out. A corner given twice therefore loses
    // its turn, the sum falls short, and the ring takes the slower stencil path, which is still
    // correct.
    if ((ax != 0 || ay != 0) && (bx != 0 || by != 0)) turning += std::atan2(cross, ax * bx + ay * by);
  }
  // The sign stays 0 when all points lie on one line, and such a ring is not convex here.
  return sign != 0 && std::fabs(std::fabs(turning) - 2 * M_PI) < 1e-3;
}

// Colour of a fill's vertex and its texture coordinates from the local point.
struct Paint {
  // Texture 0 stands for a plain colour without a texture.
  GLuint texture = 0;
  bool smooth = false;
  bool repeat = false;
  // Premultiplied by alpha, as the blend function set in the constructor expects.
  float r = 1, g = 1, b = 1, a = 1;
  // local point -> texture coordinates
  bool mapped = false;
  Matrix toUv;  // local to texture coordinates (u in x, v in y)
  // Set for gradients, whose texture is a single row of 256 texels.
  bool ramp = false;

  // The local point decides the texture coordinates and the screen point the position. Both must
  // describe the same spot, or the fill slides against its shape.
  Vertex vertex(const Point& local, const Point& screen) const {
    float u = 0, v = 0;
    if (mapped) {
      const Point t = toUv.transformPoint(local);
      // Points beyond the gradient's ends take the end colours. The range 0 to 1 is mapped to
      // texel centres, 0.5/256 to 255.5/256, so the first and last texels are hit exactly under
      // linear filtering.
      u = static_cast<float>(ramp ? (std::clamp(t.x, 0.0, 1.0) * 255 + 0.5) / 256 : t.x);
      v = static_cast<float>(ramp ? 0.5 : t.y);
    }
    return makeVertex(static_cast<float>(screen.x), static_cast<float>(screen.y), u, v, r, g, b, a);
  }
};

// Textured fills also use this with white: every channel then equals the alpha, so the texture
// keeps its colours and is only faded.
Paint solidPaint(uint32_t rgb, double alpha) {
  Paint p;
  const float a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
  p.r = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f * a;
  p.g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f * a;
  p.b = static_cast<float>(rgb & 0xFF) / 255.0f * a;
  p.a = a;
  return p;
}

}  // namespace

// True from the construction of a renderer until its destructor has dropped the token.
bool Renderer::contextAlive() { return !liveToken().expired(); }

Renderer::Renderer() : alive_(std::make_shared<bool>(true)) {
  // A newer renderer replaces the older one's token here. Textures hold the token of their own
  // renderer, so they are not affected.
  liveToken() = alive_;
  if (!batch_.valid()) KLOG_ERROR("The renderer's shader program could not be built; nothing will be drawn");
  glEnable(GL_BLEND);
  // The source factor is GL_ONE because colours and textures arrive already multiplied by their
  // alpha.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Textures held by bitmaps are not deleted here. Dropping the token makes each of them unusable,
// and their destructors then leave GL alone.
Renderer::~Renderer() {
  for (GLuint t : frameTextures_) glDeleteTextures(1, &t);
  glDeleteFramebuffers(1, &ownBack_.framebuffer);
  glDeleteRenderbuffers(1, &ownBack_.color);
  glDeleteRenderbuffers(1, &ownBack_.depthStencil);
  alive_.reset();
}

void Renderer::setTarget(RenderTexture* target) {
  // The target is borrowed, not owned: it must stay alive until another one is set. Null or an
  // invalid render texture both mean the back buffer.
  target_ = (target && target->valid()) ? target : nullptr;
  bindTarget();
  // What the batch knows of depth and stencil belonged to the previous target.
  batch_.forgetDepthStencil();
}

void Renderer::setBackBufferSize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // A frame drawn on the own buffer at the old size goes back to the window first.
  if (backMoved_ && (width != ownBack_.width || height != ownBack_.height)) present();
  backWidth_ = width;
  backHeight_ = height;
}

namespace {

// The colour of a w x h frame from one framebuffer onto another, the scissor off.
void copyColour(GLuint from, GLuint to, int w, int h) {
  // Read and draw stay bound to different framebuffers afterwards. Callers must bind
  // GL_FRAMEBUFFER again, which sets both.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  // A blit obeys the scissor, so a clip left by the last batch would cut the copied frame.
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace

void Renderer::setBackBufferDepthStencil(bool own, bool forPasses) {
  // A frame that already moved to the own buffer is copied to the window before that buffer goes
  // out of use.
  if (!own) present();
  ownDepthStencil_ = own;
  // Read by walk, which then moves the frame before a render node draws, as the node may need
  // depth or stencil.
  passDepthStencil_ = forPasses;
}

// Moves the frame in progress from the window to the own framebuffer, the first time something in
// it needs depth or stencil. A frame of plain pictures and convex shapes stays on the window and
// is spared both copies. Callers must do this before handing stencil work to the batch.
void Renderer::needDepthStencil() {
  if (!onColourOnlyWindow()) return;
  // Pending draws belong to the part of the frame that is about to be copied, so they must reach
  // the window first.
  batch_.flush();
  const int w = backWidth_, h = backHeight_;
  // The buffers are kept from frame to frame; a change of size gives them new storage under the
  // same names.
  if (!ownBack_.framebuffer || ownBack_.width != w || ownBack_.height != h) {
    if (!ownBack_.framebuffer) {
      glGenFramebuffers(1, &ownBack_.framebuffer);
      glGenRenderbuffers(1, &ownBack_.color);
      glGenRenderbuffers(1, &ownBack_.depthStencil);
    }
    // The window's colour format, so that a frame draws alike before and after the move.
    GLint red = 8, alpha = 8;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    // Five bits of red mean a 16-bit window, and no alpha bits mean an opaque one. A window with 8
    // bits of each gets GL_RGBA8.
    const GLenum format = red == 5 ? GL_RGB565 : (alpha == 0 ? GL_RGB8 : GL_RGBA8);
    glBindRenderbuffer(GL_RENDERBUFFER, ownBack_.color);
    glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, ownBack_.depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, ownBack_.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ownBack_.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, ownBack_.depthStencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ownBack_.width = w;
    ownBack_.height = h;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      KLOG_ERROR("The back buffer's depth and stencil buffers could not be made (status " + std::to_string(status) +
                 "); shapes that need them are drawn without");
      ownDepthStencil_ = false;
      return;
    }
  }
  // The frame so far, then depth and stencil as the frame's clears left them.
  copyColour(0, ownBack_.framebuffer, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, ownBack_.framebuffer);
  backMoved_ = true;
  // glClear obeys the write masks, so a mask left closed by an earlier draw would keep old values
  // in the buffers.
  glStencilMask(0xFF);
  glDepthMask(GL_TRUE);
  // These are the values clear put aside while the window could not take them.
  glClearDepth(backDepth_);
  glClearStencil(backStencil_);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  batch_.invalidateState();
  batch_.depthStencilCleared(backStencil_ == 0);
}

// Ends a frame by getting it onto the window. If it never moved, the flush is all it takes;
// otherwise the colour is copied back and the next frame starts on the window again.
void Renderer::present() {
  batch_.flush();
  if (!backMoved_) return;
  const int w = ownBack_.width, h = ownBack_.height;
  copyColour(ownBack_.framebuffer, 0, w, h);
  backMoved_ = false;
  // The usual clear values, for a next frame that moves without having been cleared through clear.
  backDepth_ = 1;
  backStencil_ = 0;
  // The copy left other framebuffers bound. With backMoved_ now false, the back buffer is
  // framebuffer 0 again.
  glBindFramebuffer(GL_FRAMEBUFFER, target_ ? target_->glFramebuffer() : 0);
  batch_.invalidateState();
  batch_.forgetDepthStencil();
}

int Renderer::targetWidth() const { return target_ ? target_->width() : backWidth_; }
int Renderer::targetHeight() const { return target_ ? target_->height() : backHeight_; }

void Renderer::bindTarget() {
  // The flush comes before the bind, so that pending draws land in the framebuffer they were meant
  // for.
  batch_.flush();
  glBindFramebuffer(GL_FRAMEBUFFER, target_ ? target_->glFramebuffer() : backFramebuffer());
  // The batch is given the target's size each time, as the new target may have another.
  batch_.begin(targetWidth(), targetHeight());
}

// Clears all of the current target, whatever clip was in force. On a window with colour only, the
// depth and stencil values are just remembered and needDepthStencil applies them if the frame
// moves.
void Renderer::clear(double r, double g, double b, double a, double depth, int stencil) {
  batch_.flush();
  bindTarget();
  if (onColourOnlyWindow()) {
    // The window's framebuffer has colour only: the depth and stencil wait for the move.
    backDepth_ = depth;
    backStencil_ = stencil;
    clearColor(r, g, b, a);
    return;
  }
  // Scissor and write masks all limit glClear, so each is opened first. The changes go past the
  // batch, which is why its record of the state is thrown away below.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  glDepthMask(GL_TRUE);
  glClearColor(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
  glClearDepth(depth);
  glClearStencil(stencil);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  batch_.invalidateState();
  batch_.depthStencilCleared(stencil == 0);
}

// Leaves depth and stencil contents as they are, so a frame that has already moved keeps them.
void Renderer::clearColor(double r, double g, double b, double a) {
  batch_.flush();
  bindTarget();
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
  glClear(GL_COLOR_BUFFER_BIT);
  batch_.invalidateState();
  batch_.forgetDepthStencil();
}

// Starts a frame by colour alone. While the frame is still on the window, the remembered depth and
// stencil go back to 1 and 0, so values from an earlier clear do not turn up after a move.
void Renderer::clearFrame(double r, double g, double b, double a) {
  if (onColourOnlyWindow()) {
    backDepth_ = 1;
    backStencil_ = 0;
  }
  clearColor(r, g, b, a);
}

void Renderer::beginPass() { bindTarget(); }

void Renderer::endPass() {
  // Pending draws may still sample the gradient textures deleted below, so they are sent first.
  batch_.flush();
  for (auto it = geometry_.begin(); it != geometry_.end();) {
    // Geometry of destroyed owners is dropped at the end of each pass, which keeps the cache from
    // growing with objects that come and go.
    it = it->second.alive.expired() ? geometry_.erase(it) : std::next(it);
  }
  for (GLuint t : frameTextures_) glDeleteTextures(1, &t);
  frameTextures_.clear();
}

// Goes over the tree twice. The first pass only looks for the last opaque picture that fills the
// target; the second draws and skips what lies under that picture.
void Renderer::render(Stage& stage) {
  OccluderSearch search;
  // These must be the values with which renderSubtree starts its own walk, or the two passes would
  // judge the same picture differently.
  const Reach top{Matrix(), 1.0, 10, false};
  for (const auto& child : stage.children()) {
    if (child) findOccluder(*child, top, search);
  }
  // One visible render node anywhere in the tree cancels the result, even if a picture was found
  // first. No node is therefore left uncalled for being covered.
  occluder_ = search.blocked ? nullptr : search.found;
  // Stays set until uploadAhead is done, so that pictures uploaded there may let go of their CPU
  // copy too.
  drawingStage_ = true;
  // Counts bitmaps given a texture for the first time, not every upload, so a picture redrawn each
  // frame does not hold back uploadAhead.
  const int texturesBefore = newTextures_;
  renderSubtree(stage, Matrix());
  // drawInto uses the same walk, and a leftover occluder would make it skip everything it should
  // draw.
  occluder_ = nullptr;
  // What a load read ahead and this frame did not show waits for its first use without its copy.
  BitmapData::letGoOfUndrawn();
  // Not in a frame that put pictures of its own on the card (a scene's first), which has taken
  // its time already.
  if (newTextures_ == texturesBefore) uploadAhead();
  drawingStage_ = false;
}

void Renderer::uploadAhead() {
  // The pictures a load made without their pixels are made and go to the card a few a frame, so
  // that the frame that first shows one does not decode its file; each lets go of its copy there
  // as a drawn picture does.
  const auto start = std::chrono::steady_clock::now();
  // The time is checked after each upload, so at least one waiting picture goes per call and the
  // last one may overrun the limit.
  while (std::shared_ptr<BitmapData> picture = BitmapData::nextAwaitingUpload()) {
    textureOf(*picture);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    if (spent.count() >= kUploadAheadMs) break;
  }
}

// Follows the same order and rules as walk: a change to visibility, alpha, blend mode, matrix or
// snapping there must be made here too, or things that can be seen are skipped.
void Renderer::findOccluder(const DisplayObject& obj, const Reach& parent, OccluderSearch& search) {
  // The walk's own rules for what is drawn and how.
  if (!obj.visible()) return;
  Reach reach = parent;
  reach.alpha = parent.alpha * obj.alpha();
  if (!(reach.alpha > 0)) return;
  if (obj.blendMode() != 10) reach.blendMode = obj.blendMode();
  reach.matrix = Matrix::multiply(obj.contentToParent(), parent.matrix);
  // Any scrollRect on the way down rules a picture out, even one that would not cut it; the clip's
  // size is not worked out here.
  if (obj.scrollRect()) reach.clipped = true;
  if (const DisplayObjectContainer* container = obj.asContainer()) {
    for (const auto& child : container->children()) {
      if (child) findOccluder(*child, reach, search);
    }
    return;
  }
  if (dynamic_cast<const RenderNode*>(&obj) != nullptr) {
    search.blocked = true;
    return;
  }
  const auto* bmp = dynamic_cast<const Bitmap*>(&obj);
  // The picture must replace what is under it: no clip, full alpha through all parents, normal
  // blending and no filters. Anything less lets the pictures below show.
  if (bmp == nullptr || search.blocked || reach.clipped || reach.alpha < 1 || reach.blendMode != 10 ||
      !obj.filterList().empty())
    return;
  const BitmapData* data = bmp->bitmapData().get();
  if (data == nullptr || !data->fullyOpaque()) return;
  if (maxTextureSize_ == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  // textureOf refuses pictures larger than this, and a picture that is not drawn cannot hide
  // others.
  if (data->width() > maxTextureSize_ || data->height() > maxTextureSize_) return;
  Matrix m = reach.matrix;
  // With positive scale and no rotation or skew, the corner at tx, ty is the top left one and the
  // covered area is a simple box.
  if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return;
  // The same snapping as in drawImage. A picture at 0.4 is drawn at 0 and does cover the left
  // edge, though its unsnapped position does not.
  if (bmp->snapsTranslation(m)) {
    m.tx = roundHalfUpDouble(m.tx);
    m.ty = roundHalfUpDouble(m.ty);
  }
  // A 400x300 picture at scale 2 and position 0, 0 reaches 800, 600 and covers a target of that
  // size; at scale 1.9 it ends at 760, 570 and does not. Later finds replace earlier ones, since
  // the last one drawn lies on top.
  if (m.tx <= 0 && m.ty <= 0 && m.tx + m.a * data->width() >= targetWidth() &&
      m.ty + m.d * data->height() >= targetHeight())
    search.found = &obj;
}

// Answers differently as the walk goes on: true for everything before the occluder, then false for
// the occluder and all after it. It must be asked in drawing order.
bool Renderer::covered(const DisplayObject& obj) {
  if (occluder_ == nullptr) return false;
  if (&obj != occluder_) return true;
  occluder_ = nullptr;
  return false;
}

// Draws one object's content as a complete pass into the current target. The caller's matrix,
// alpha, blend mode and clip take the place of the root's own, which lets drawInto draw an object
// wherever it sits in its tree.
void Renderer::renderSubtree(const DisplayObject& root, const Matrix& toTarget, double alpha, int blendMode,
                             const std::optional<Rectangle>& clip) {
  beginPass();
  Context ctx{toTarget, std::clamp(alpha, 0.0, 1.0), blendMode, false, ClipRect{}, {}};
  if (clip) {
    ctx.clipped = true;
    ctx.clip = toClip(*clip);
  }
  // The root's own transform, alpha, blend mode and visibility are not applied: draw its content
  // as a walk would after reaching it.
  const DisplayObjectContainer* container = root.asContainer();
  // A sprite's own graphics lie under its children, so they come first.
  if (auto* sprite = dynamic_cast<const Sprite*>(&root); sprite != nullptr && !covered(root))
    drawGraphics(*sprite, sprite->graphics(), ctx);
  if (container) {
    drawChildren(*container, ctx);
  } else if (auto* bmp = dynamic_cast<const Bitmap*>(&root)) {
    drawBitmap(*bmp, ctx);
  } else if (auto* shape = dynamic_cast<const Shape*>(&root)) {
    drawGraphics(*shape, shape->graphics(), ctx);
  } else if (auto* map = dynamic_cast<const Tilemap*>(&root)) {
    drawTilemap(*map, ctx);
  } else if (auto* text = dynamic_cast<const TextField*>(&root)) {
    // Text drawn as a root is not snapped to whole pixels, unlike text reached by walk.
    if (auto image = text->image()) drawImage(*image, ctx, false, false);
  }
  endPass();
}

// Draws one object and what lies below it. The context is copied, so what a child changes does not
// reach its siblings.
void Renderer::walk(const DisplayObject& obj, const Context& parent) {
  if (!obj.visible()) return;
  Context ctx = parent;
  ctx.alpha = parent.alpha * obj.alpha();
  // Written as a negation so that an alpha that is not a number is skipped as well.
  if (!(ctx.alpha > 0)) return;
  // Mode 10 means no mode of its own here: the object keeps what it inherited. Any other mode
  // replaces the parent's for the whole subtree.
  if (obj.blendMode() != 10) ctx.blendMode = obj.blendMode();
  ctx.matrix = Matrix::multiply(obj.contentToParent(), parent.matrix);
  if (const auto& scroll = obj.scrollRect()) {
    // The clip box uses the object's plain matrix and only the size of the scroll rectangle: it
    // stays in place while the content moves within it.
    const Matrix toTarget = Matrix::multiply(obj.matrix(), parent.matrix);
    // The clip is an upright box of whole pixels and cannot follow a rotated object, so such an
    // object is drawn unclipped and unscrolled.
    if (toTarget.b != 0 || toTarget.c != 0) {
      logOnce("scrollRect is ignored on objects drawn rotated or skewed");
      ctx.matrix = toTarget;
    } else {
      const ClipRect box = toClip(toTarget.transformRect(Rectangle(0, 0, scroll->width, scroll->height)));
      ctx.clip = ctx.clipped ? intersect(ctx.clip, box) : box;
      ctx.clipped = true;
    }
  }
  // An empty clip hides all descendants too, since clips further down can only make it smaller.
  if (ctx.clipped && (ctx.clip.w <= 0 || ctx.clip.h <= 0)) return;

  // Filters belong to one object and are not inherited, unlike alpha and clip.
  ctx.filters.clear();
  if (!obj.filterList().empty()) {
    if (obj.asContainer()) {
      logOnce("Filters on containers are ignored");
    } else {
      for (const auto& filter : obj.filterList()) {
        if (!filter) continue;
        if (ctx.filters.size() == BatchState::kMaxFilters) {
          logOnce("Only the first " + std::to_string(BatchState::kMaxFilters) + " filters of an object are drawn");
          break;
        }
        FilterMatrix m;
        const auto values = filter->matrix();
        for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<float>(values[i]);
        ctx.filters.push_back(m);
      }
    }
  }

  if (const DisplayObjectContainer* container = obj.asContainer()) {
    auto* sprite = dynamic_cast<const Sprite*>(container);
    // Only the sprite's own graphics may be skipped as covered. The children must be walked in any
    // case, as the occluder can be one of them.
    if (sprite != nullptr && !covered(obj)) drawGraphics(*sprite, sprite->graphics(), ctx);
    drawChildren(*container, ctx);
  } else if (covered(obj)) {
    return;
  } else if (auto* bmp = dynamic_cast<const Bitmap*>(&obj)) {
    drawBitmap(*bmp, ctx);
  } else if (auto* shape = dynamic_cast<const Shape*>(&obj)) {
    drawGraphics(*shape, shape->graphics(), ctx);
  } else if (auto* map = dynamic_cast<const Tilemap*>(&obj)) {
    drawTilemap(*map, ctx);
  } else if (auto* text = dynamic_cast<const TextField*>(&obj)) {
    if (auto image = text->image()) {
      const Matrix& m = ctx.matrix;
      drawImage(*image, ctx, false, m.b == 0 && m.c == 0);
    }
  } else if (auto* node = dynamic_cast<const RenderNode*>(&obj)) {
    // The move has to come first: it binds another framebuffer and clears depth and stencil, which
    // must not happen once the node has begun to draw.
    if (passDepthStencil_) needDepthStencil();
    batch_.prepareForPass();
    batch_.bindVertexArray();
    const_cast<RenderNode*>(node)->renderGL(*this);
    // The node may have changed any GL state, even the bound framebuffer, so the batch forgets
    // what it knew and the target is bound again.
    batch_.invalidateState();
    bindTarget();
  }
}

void Renderer::drawChildren(const DisplayObjectContainer& c, const Context& ctx) {
  const auto& children = c.children();
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i]) walk(*children[i], ctx);
  }
}

BatchState Renderer::stateFor(const Context& ctx, GLuint texture, bool smooth, bool repeat) const {
  BatchState s;
  s.texture = texture;
  s.smooth = smooth;
  s.repeat = repeat;
  s.blendMode = ctx.blendMode;
  s.clipped = ctx.clipped;
  s.clip = ctx.clip;
  s.filters = ctx.filters;
  // With filters, the alpha travels in the state instead of the vertices. Without them it is left
  // at 1, so that objects differing only in alpha still have equal states and can share a run.
  s.filterAlpha = ctx.filters.empty() ? 1.0f : static_cast<float>(ctx.alpha);
  return s;
}

// Gives the texture that shows the bitmap's present pixels, uploading them when needed, or 0 when
// there is nothing to draw. Content made by drawInto may be stored bottom row first, so a caller
// that draws it must ask for bottomUp and flip.
GLuint Renderer::textureOf(const BitmapData& constBitmap, bool* bottomUp) {
  // The texture slot is renderer state kept beside the pixels.
  BitmapData& bitmap = const_cast<BitmapData&>(constBitmap);
  if (bitmap.disposed() || bitmap.width() <= 0 || bitmap.height() <= 0) return 0;
  auto* texture = dynamic_cast<Texture*>(bitmap.gpuImage());
  // A texture from another renderer, or from one that is gone, is replaced and not reused.
  if (!texture || !texture->usableBy(this)) {
    if (!bitmap.readable()) return 0;
    auto made = std::make_unique<Texture>(this, alive_);
    texture = made.get();
    bitmap.setGpuImage(std::move(made));
    ++newTextures_;
  }
  if (bottomUp) *bottomUp = false;
  // A bitmap whose pixels can no longer be read is drawn with what is on the card, whatever its
  // version says.
  if (texture->uploaded && (!bitmap.readable() || texture->version == bitmap.version())) {
    if (bottomUp) *bottomUp = texture->bottomUp;
    releaseIfRemakeable(bitmap);
    return texture->id();
  }
  if (!bitmap.readable()) return 0;

  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (bitmap.width() > maxSize || bitmap.height() > maxSize) {
    logOnce("A bitmap of " + std::to_string(bitmap.width()) + "x" + std::to_string(bitmap.height()) +
            " exceeds the largest texture (" + std::to_string(maxSize) + ") and is not drawn");
    return 0;
  }
  const std::vector<uint32_t>& pixels = bitmap.pixels();
  // The version moved but the pixels are the same, so noting the new version saves the upload. A
  // texture stored bottom first is not comparable and is always uploaded again.
  if (texture->uploaded && !texture->bottomUp && texture->shownWidth == bitmap.width() && texture->shown == pixels) {
    texture->version = bitmap.version();
    return texture->id();
  }
  batch_.flush();  // a pending run may still sample the old content
  glBindTexture(GL_TEXTURE_2D, texture->id());
  // Rows lie close together, four bytes a pixel. Set each time because a render node may have left
  // other values, which would shear or misread the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  const int w = bitmap.width(), h = bitmap.height();
  if (bitmap.fullyOpaque()) {
    // Premultiplying changes no pixel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
  } else {
    // Premultiplied a band of rows at a time, through a small buffer kept for it: no picture-sized
    // block is made (and touched for the first time) for each upload.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // At least one row, so a picture wider than the whole band still makes progress; the buffer
    // then grows to that width.
    const int band = std::max(1, static_cast<int>(kUploadBandPixels / static_cast<size_t>(w)));
    if (uploadBand_.size() < static_cast<size_t>(band) * static_cast<size_t>(w))
      uploadBand_.resize(static_cast<size_t>(band) * static_cast<size_t>(w));
    for (int y = 0; y < h; y += band) {
      // The last band is cut to what is left: 150 rows in bands of 64 go as 64, 64 and 22.
      const int rows = std::min(band, h - y);
      const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(y) * w;
      std::transform(from, from + static_cast<std::ptrdiff_t>(rows) * w, uploadBand_.begin(), premultiply);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, w, rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, uploadBand_.data());
    }
  }
  texture->version = bitmap.version();
  texture->uploaded = true;
  // Uploads start with the top row, so a texture that drawInto filled earlier loses its flipped
  // state here.
  texture->bottomUp = false;
  ++uploads_;
  // From its second upload on, a bitmap counts as redrawn often.
  if (++texture->uploads >= kKeepShownAfter) {
    texture->shown = pixels;
    texture->shownWidth = bitmap.width();
  }
  // Binding the texture for the upload went past the batch.
  batch_.invalidateState();
  releaseIfRemakeable(bitmap);
  return texture->id();
}

void Renderer::releaseIfRemakeable(BitmapData& bitmap) {
  // Only while drawing the stage: a draw into a bitmap may run under a CPU draw that still reads
  // its sources' pixels.
  if (drawingStage_ && bitmap.canReleaseCpuCopy()) bitmap.releaseCpuCopy();
}

// Smoothing is on if the bitmap asks for it or if drawInto was told to smooth everything it draws.
void Renderer::drawBitmap(const Bitmap& bmp, const Context& ctx) {
  if (!bmp.bitmapData()) return;
  drawImage(*bmp.bitmapData(), ctx, bmp.smoothing() || forceSmooth_, bmp.snapsTranslation(ctx.matrix));
}

// Places the whole picture as one quad, with its corners in pixels taken through the context's
// matrix to the target.
void Renderer::drawImage(const BitmapData& data, const Context& ctx, bool smooth, bool snap) {
  bool bottomUp = false;
  const GLuint texture = textureOf(data, &bottomUp);
  if (!texture) return;
  Matrix m = ctx.matrix;
  // Only the position is rounded, so scaled pictures keep their size: 10.5 becomes 11 and the
  // width stays as it is.
  if (snap) {
    m.tx = roundHalfUpDouble(m.tx);
    m.ty = roundHalfUpDouble(m.ty);
  }
  const double w = data.width(), h = data.height();
  const float a = static_cast<float>(ctx.vertexAlpha());
  // Alpha in all four channels is premultiplied white, which fades the texture without tinting it.
  const uint32_t color = packColor(a, a, a, a);
  const Point corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Vertex quad[4];
  for (int i = 0; i < 4; ++i) {
    const Point p = m.transformPoint(corners[i]);
    // In a texture stored bottom row first, the picture's top edge lies at v = 1.
    const float v = bottomUp ? 1.0f - uv[i][1] : uv[i][1];
    quad[i] = Vertex{static_cast<float>(p.x), static_cast<float>(p.y), uv[i][0], v, color};
  }
  batch_.addQuad(stateFor(ctx, texture, smooth, false), quad);
}

// Bakes a gradient into 256 texels, one for each ratio. It is made anew for each gradient fill
// drawn and lives until endPass.
GLuint Renderer::rampTexture(const std::vector<uint32_t>& colors, const std::vector<double>& alphas,
                             const std::vector<int>& ratios) {
  // Lists of unequal length are cut to the shortest; no stops at all give 0, and the fill is
  // skipped.
  const size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
  if (n == 0) return 0;
  std::array<uint32_t, 256> texels{};
  for (int i = 0; i < 256; ++i) {
    size_t hi = 0;
    while (hi < n && std::clamp(ratios[hi], 0, 255) < i) ++hi;
    // The texel lies between lo, the stop before it, and hi, the first stop at or after it. Before
    // the first stop and past the last one both are the same stop, which gives a flat colour at
    // the ends.
    size_t lo = hi == 0 ? 0 : hi - 1;
    if (hi >= n) hi = lo = n - 1;
    const double r0 = std::clamp(ratios[lo], 0, 255), r1 = std::clamp(ratios[hi], 0, 255);
    // For black at 0 and white at 255, texel 128 has f = 128/255 and becomes grey 128. Stops at 0,
    // 128, 128 and 255 give a hard edge: texel 128 takes the second stop and texel 129 starts from
    // the third.
    const double f = (hi == lo || r1 <= r0) ? (i >= r1 ? 1.0 : 0.0) : (i - r0) / (r1 - r0);
    auto mix = [f](double x, double y) { return x + (y - x) * f; };
    const double a0 = std::clamp(alphas[lo], 0.0, 1.0), a1 = std::clamp(alphas[hi], 0.0, 1.0);
    const double a = mix(a0, a1);
    uint32_t argb = static_cast<uint32_t>(roundHalfUpDouble(a * 255)) << 24;
    for (int shift : {16, 8, 0}) {
      const double c = mix((colors[lo] >> shift) & 0xFF, (colors[hi] >> shift) & 0xFF);
      argb |= static_cast<uint32_t>(std::clamp(roundHalfUpDouble(c), 0.0, 255.0)) << shift;
    }
    // Colours are mixed straight and multiplied by alpha afterwards, so a fade to transparent
    // keeps its hue.
    texels[static_cast<size_t>(i)] = premultiply(argb);
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
  frameTextures_.push_back(id);
  batch_.invalidateState();
  return id;
}

// Keeps one result per owner, for the last version and segment count. An owner drawn in turn at
// two very different sizes is worked out again each time.
const gfx::Geometry& Renderer::geometryOf(const DisplayObject& owner, const Graphics& g, int segments) {
  auto token = owner.aliveToken();
  auto it = geometry_.find(&owner);
  if (it != geometry_.end()) {
    CachedGeometry& c = it->second;
    // A new object can get the address of a destroyed one, so the key alone proves nothing. The
    // tokens must share ownership and still be alive.
    const bool sameOwner = !c.alive.owner_before(token) && !token.owner_before(c.alive) && !c.alive.expired();
    if (sameOwner && c.version == g.version() && c.segments == segments) return c.geometry;
  }
  CachedGeometry& c = geometry_[&owner];
  c.alive = token;
  c.version = g.version();
  c.segments = segments;
  c.geometry = g.geometry(segments);
  return c.geometry;
}

// Fills come first and strokes on top, each as triangles in target pixels. A fill of one convex
// ring goes straight to the batch; everything else goes through the stencil with a covering quad.
void Renderer::drawGraphics(const DisplayObject& owner, const Graphics& g, const Context& ctx) {
  if (g.empty()) return;
  const Matrix& m = ctx.matrix;
  // The larger stretch of the two axes: a shape scaled 3 across and 1 down counts as scaled by 3.
  const double scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
  int segments = 8;
  if (auto bounds = g.bounds(false)) {
    const double extent = std::max(bounds->width, bounds->height) * scale;
    // One segment for about 24 pixels of size. A shape 100 wide at scale 3 has an extent of 300
    // and gets 13; below 48 pixels it gets 2, and from 768 up it gets 32. Without bounds the count
    // stays at 8.
    segments = std::clamp(static_cast<int>(std::ceil(extent / 24)), 2, 32);
  }
  const gfx::Geometry& geometry = geometryOf(owner, g, segments);
  const Matrix toLocal = m.inverted();

  for (const gfx::FillRegion& region : geometry.fills) {
    Paint paint;
    if (auto* solid = std::get_if<gfx::SolidFill>(&region.fill)) {
      paint = solidPaint(solid->color, solid->alpha * ctx.vertexAlpha());
    } else if (auto* bf = std::get_if<gfx::BitmapFill>(&region.fill)) {
      if (!bf->bitmap || bf->bitmap->width() <= 0 || bf->bitmap->height() <= 0) continue;
      paint = solidPaint(0xFFFFFF, ctx.vertexAlpha());
      bool bottomUp = false;
      paint.texture = textureOf(*bf->bitmap, &bottomUp);
      if (!paint.texture) continue;
      paint.smooth = bf->smooth;
      paint.repeat = bf->repeat;
      paint.mapped = true;
      paint.toUv = bf->matrix.inverted();
      // The inverse matrix gives bitmap pixels and the division turns them into fractions. With an
      // identity matrix and a 64x32 bitmap, the point 32, 8 becomes 0.5, 0.25.
      paint.toUv.concat(Matrix(1.0 / bf->bitmap->width(), 0, 0, 1.0 / bf->bitmap->height(), 0, 0));
      // Turns v into 1 - v, so 0.25 becomes 0.75.
      if (bottomUp) paint.toUv.concat(Matrix(1, 0, 0, -1, 0, 1));
    } else if (auto* gf = std::get_if<gfx::GradientFill>(&region.fill)) {
      if (!gf->linear) logOnce("Radial gradients are drawn as linear ones");
      paint = solidPaint(0xFFFFFF, ctx.vertexAlpha());
      paint.texture = rampTexture(gf->colors, gf->alphas, gf->ratios);
      if (!paint.texture) continue;
      paint.smooth = true;
      paint.mapped = true;
      paint.ramp = true;
      paint.toUv = gf->matrix.inverted();
      // Gradient space is centred on 0: x from -0.5 to 0.5 becomes the ramp's 0 to 1.
      paint.toUv.translate(0.5, 0);
    }
    if (!(paint.a > 0)) continue;
    const BatchState state = stateFor(ctx, paint.texture, paint.smooth, paint.repeat);

    // The lists are members only to keep their storage between shapes; each region and stroke
    // starts by emptying them.
    std::vector<Vertex>& vertices = scratchVertices_;
    std::vector<uint32_t>& indices = scratchIndices_;
    vertices.clear();
    indices.clear();
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    std::vector<Point>& screenRing = scratchPoints_;
    // A second ring may be a hole or may overlap the first, which plain triangles cannot show.
    bool singleConvex = region.rings.size() == 1;
    for (const auto& ring : region.rings) {
      if (ring.size() < 3) continue;
      screenRing.clear();
      const uint32_t base = static_cast<uint32_t>(vertices.size());
      for (const Point& p : ring) {
        const Point s = m.transformPoint(p);
        screenRing.push_back(s);
        vertices.push_back(paint.vertex(p, s));
        minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
      }
      // A fan around the ring's first point: five points give 0 1 2, 0 2 3 and 0 3 4. For a ring
      // that is not convex these triangles also reach outside it, so they are fit only for the
      // stencil.
      for (uint32_t i = 1; i + 1 < ring.size(); ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
      }
      if (singleConvex) singleConvex = isConvex(screenRing);
    }
    if (indices.empty()) continue;
    if (singleConvex) {
      batch_.add(state, vertices.data(), vertices.size(), indices.data(), indices.size());
    } else {
      const Point coverPts[4] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
      Vertex cover[4];
      // The covering quad is the upright box around the shape on the target. Its corners are taken
      // back to local space so that a bitmap or gradient lines up as it would on the shape itself.
      for (int i = 0; i < 4; ++i) cover[i] = paint.vertex(toLocal.transformPoint(coverPts[i]), coverPts[i]);
      // Must come before the stencil work, since the window itself may have no stencil.
      needDepthStencil();
      batch_.addStencilled(state, vertices, indices, cover, true);
    }
  }

  for (const gfx::Stroke& stroke : geometry.strokes) {
    if (!stroke.line.hasLine || stroke.points.empty()) continue;
    const Paint paint = solidPaint(stroke.line.color, stroke.line.alpha * ctx.vertexAlpha());
    if (!(paint.a > 0)) continue;
    const double det = std::fabs(m.a * m.d - m.b * m.c);
    // The width is set by the area scale, equal in all directions. At scale 2 by 8 the determinant
    // is 16, so a thickness of 3 becomes 3 * 4 = 12. A thickness of 0 gives a line one pixel wide
    // at any scale.
    const double width = stroke.line.thickness > 0 ? stroke.line.thickness * std::sqrt(det) : 1.0;
    const double half = width / 2;
    std::vector<Point>& pts = scratchPoints_;
    pts.clear();
    for (const Point& p : stroke.points) pts.push_back(m.transformPoint(p));
    // Repeating the first point adds the closing segment.
    if (stroke.closed && pts.size() > 2) pts.push_back(pts.front());

    std::vector<Vertex>& vertices = scratchVertices_;
    std::vector<uint32_t>& indices = scratchIndices_;
    vertices.clear();
    indices.clear();
    const uint32_t color = packColor(paint.r, paint.g, paint.b, paint.a);
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    auto addVertex = [&](double x, double y) {
      vertices.push_back(Vertex{static_cast<float>(x), static_cast<float>(y), 0, 0, color});
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
      return static_cast<uint32_t>(vertices.size() - 1);
    };
    // Round caps and joints: a disc at every point.
    const int discSegments = std::clamp(static_cast<int>(std::ceil(half * 2)), 6, 32);
    for (const Point& p : pts) {
      const uint32_t centre = addVertex(p.x, p.y);
      // The loop runs one step past the full circle, so the last rim point repeats the first. Rim
      // point i sits at centre + 1 + i, so each triangle joins the point before with the one just
      // added.
      for (int i = 0; i <= discSegments; ++i) {
        const double t = 2 * M_PI * i / discSegments;
        addVertex(p.x + half * std::cos(t), p.y + half * std::sin(t));
        if (i > 0) {
          indices.push_back(centre);
          indices.push_back(centre + static_cast<uint32_t>(i));
          indices.push_back(centre + static_cast<uint32_t>(i) + 1);
        }
      }
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const double dx = pts[i + 1].x - pts[i].x, dy = pts[i + 1].y - pts[i].y;
      const double len = std::hypot(dx, dy);
      // Two equal points have no direction and would divide by 0. Their discs still draw, so a
      // line of no length shows as a dot.
      if (len == 0) continue;
      // The normal, half a line width long. For a segment from 0, 0 to 10, 0 and a half width of 2
      // it is 0, 2, so the corners lie at y = 2 and y = -2.
      const double nx = -dy / len * half, ny = dx / len * half;
      const uint32_t q0 = addVertex(pts[i].x + nx, pts[i].y + ny);
      addVertex(pts[i + 1].x + nx, pts[i + 1].y + ny);
      addVertex(pts[i + 1].x - nx, pts[i + 1].y - ny);
      addVertex(pts[i].x - nx, pts[i].y - ny);
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q0 + k);
    }
    const Point coverPts[4] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
    Vertex cover[4];
    // A solid paint has no texture coordinates, so the first argument has no effect here.
    for (int i = 0; i < 4; ++i) cover[i] = paint.vertex(coverPts[i], coverPts[i]);
    needDepthStencil();
    // Discs and segments overlap, and drawn directly a half-transparent line would be stronger at
    // each joint. They go to the stencil, and the colour comes from the one quad.
    batch_.addStencilled(stateFor(ctx, 0, false, false), vertices, indices, cover, false);
  }
}

// Draws the visible tiles in index order as quads cut from one tileset texture. All share a single
// state, so they can go to the card together.
void Renderer::drawTilemap(const Tilemap& map, const Context& parent) {
  const auto& tileset = map.tileset();
  if (!tileset || !tileset->bitmapData()) return;
  const BitmapData& data = *tileset->bitmapData();
  bool bottomUp = false;
  const GLuint texture = textureOf(data, &bottomUp);
  if (!texture) return;
  Context ctx = parent;
  const Matrix& m = ctx.matrix;
  if (m.b == 0 && m.c == 0) {
    // Tiles reaching over the map's edge are cut there, within any clip already in force.
    const ClipRect box = toClip(m.transformRect(Rectangle(0, 0, map.boxWidth(), map.boxHeight())));
    ctx.clip = ctx.clipped ? intersect(ctx.clip, box) : box;
    ctx.clipped = true;
  } else {
    logOnce("A tile map drawn rotated or skewed is not clipped to its box");
  }
  const BatchState state = stateFor(ctx, texture, map.smoothing() || forceSmooth_, false);
  const double bw = data.width(), bh = data.height();
  for (int i = 0; i < map.numTiles(); ++i) {
    const Tile* tile = map.getTileAt(i);
    if (!tile || !tile->visible) continue;
    const auto rect = tileset->getRect(tile->id);
    if (!rect || rect->isEmpty()) continue;
    const float a = static_cast<float>(ctx.vertexAlpha() * tile->alpha());
    if (!(a > 0)) continue;
    const uint32_t color = packColor(a, a, a, a);
    const Matrix tm = Matrix::multiply(tile->matrix(), m);
    const double w = rect->width, h = rect->height;
    const Point corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    Vertex quad[4];
    for (int k = 0; k < 4; ++k) {
      const Point p = tm.transformPoint(corners[k]);
      // Texture coordinates are fractions of the whole tileset: in a bitmap 256 high, a 16 pixel
      // tile at y 32 runs from 0.125 to 0.1875.
      const double v = (rect->y + corners[k].y) / bh;
      quad[k] = Vertex{static_cast<float>(p.x), static_cast<float>(p.y),
                       static_cast<float>((rect->x + corners[k].x) / bw), static_cast<float>(bottomUp ? 1 - v : v),
                       color};
    }
    batch_.addQuad(state, quad);
  }
}

// Lays a texture over the whole current target, stretched to fit and unclipped. drawInto uses it
// to put the old content, and then the drawn layer, into the result.
void Renderer::drawTexture(GLuint texture, bool bottomRowFirst, int blendMode,
                           const std::vector<FilterMatrix>& filters) {
  beginPass();
  BatchState state;
  state.texture = texture;
  state.blendMode = blendMode;
  state.filters = filters;
  const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
  const float top = bottomRowFirst ? 1.0f : 0.0f, bottom = 1.0f - top;
  const uint32_t white = packColor(1, 1, 1, 1);
  const Vertex quad[4] = {
      {0, 0, 0, top, white}, {w, 0, 1, top, white}, {w, h, 1, bottom, white}, {0, h, 0, bottom, white}};
  batch_.addQuad(state, quad);
  endPass();
}

// Draws the source into a new render texture together with the bitmap's old content, then gives
// that texture to the bitmap. False means that a render texture could not be made, and the bitmap
// keeps what it had; a bitmap that cannot be drawn into counts as done.
bool Renderer::drawInto(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                        const ColorTransform* ct, int blendMode, const Rectangle* clip, bool smoothing) {
  if (target.disposed() || target.width() <= 0 || target.height() <= 0) return true;
  if (!target.readable()) return true;  // writes to an image-less bitmap are ignored
  batch_.flush();
  // Every way out from here must set this target again before the local render textures are
  // destroyed.
  RenderTexture* previous = target_;
  const int w = target.width(), h = target.height();
  std::optional<Rectangle> clipRect;
  if (clip) clipRect = *clip;
  // A bitmap of one colour (a new one) starts as that colour. Pixels still on the card are not
  // read back for this: the bitmap's texture is used as it is.
  bool oneColour = false;
  uint32_t colour = 0;
  if (target.pixelsAtHand()) {
    const std::vector<uint32_t>& pixels = target.pixels();
    // No two neighbouring pixels differ, so all are equal.
    oneColour =
        !pixels.empty() && std::adjacent_find(pixels.begin(), pixels.end(), std::not_equal_to<>()) == pixels.end();
    if (oneColour) colour = premultiply(pixels.front());
  }
  auto clearToColour = [&] {
    // Premultiplied like everything in a render target, so the clear matches pixels drawn later.
    clear(((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0,
          (colour >> 24) / 255.0);
  };
  auto drawSource = [&] {
    // Reaches every bitmap and tile map in the source through drawBitmap and drawTilemap, and is
    // reset at once so that later stage drawing is not smoothed.
    forceSmooth_ = smoothing;
    renderSubtree(source, matrix, 1, 10, clipRect);
    forceSmooth_ = false;
  };

  // Drawn over the bitmap's colour at once where that is the same as the source drawn alone and
  // then laid over it: everything in it blends normally, and so does the whole.
  const bool direct = oneColour && blendMode == 10 && (!ct || ct->isIdentity()) && blendsNormally(source);
  // Depth and stencil are needed only if shapes are drawn straight into the result.
  RenderTexture result(w, h, direct);
  if (!result.valid()) {
    setTarget(previous);
    return false;
  }
  if (direct) {
    setTarget(&result);
    clearToColour();
    drawSource();
  } else {
    // The source alone, over transparency, then laid over the bitmap's pixels in the result,
    // which needs no depth or stencil for that.
    RenderTexture layer(w, h);
    if (!layer.valid()) {
      setTarget(previous);
      return false;
    }
    setTarget(&layer);
    clear(0, 0, 0, 0);
    drawSource();

    setTarget(&result);
    if (oneColour) {
      clearToColour();
    } else {
      // The bitmap's own texture, made or brought up to date as for drawing it, copied in.
      clear(0, 0, 0, 0);
      bool bottomUp = false;
      if (const GLuint own = textureOf(target, &bottomUp)) drawTexture(own, bottomUp, 10, {});
    }
    std::vector<FilterMatrix> filters;
    if (ct && !ct->isIdentity()) {
      FilterMatrix m{};
      // Four rows of five, for red, green, blue and alpha. The multipliers sit on the diagonal at
      // 0, 6, 12 and 18, and the offsets close each row at 4, 9, 14 and 19.
      m[0] = static_cast<float>(ct->redMultiplier);
      m[4] = static_cast<float>(ct->redOffset);
      m[6] = static_cast<float>(ct->greenMultiplier);
      m[9] = static_cast<float>(ct->greenOffset);
      m[12] = static_cast<float>(ct->blueMultiplier);
      m[14] = static_cast<float>(ct->blueOffset);
      m[18] = static_cast<float>(ct->alphaMultiplier);
      m[19] = static_cast<float>(ct->alphaOffset);
      filters.push_back(m);
    }
    // The blend mode and colour transform are applied here once, to the finished layer. Objects
    // overlapping within the source are thus not blended with the bitmap one by one.
    drawTexture(layer.glTexture(), true, blendMode, filters);
    batch_.flush();  // before the layer goes
  }
  if (!target.transparent()) {
    // A bitmap without transparency keeps full alpha over its straight colours: read back and
    // uploaded again from its CPU copy.
    std::vector<uint32_t> straight = readPixels();
    // Forces alpha to 255 and leaves the colours, which readPixels has already divided by their
    // alpha.
    for (uint32_t& p : straight) p |= 0xFF000000u;
    setTarget(previous);
    batch_.invalidateState();
    // The old texture no longer matches, so the next textureOf uploads the new pixels.
    if (auto* texture = dynamic_cast<Texture*>(target.gpuImage())) texture->uploaded = false;
    // The pixels are moved out, so this reader can hand them over only once.
    target.markCpuStale([kept = std::move(straight)](std::vector<uint32_t>& out) mutable { out = std::move(kept); });
    return true;
  }
  // Must come before adopt below, which deletes the bitmap's old texture; a pending draw may still
  // sample it.
  batch_.flush();
  setTarget(previous);
  batch_.invalidateState();

  // The result stays on the card as the bitmap's texture: the bitmap is drawn from it as it is,
  // and its CPU copy is read back from it only when the pixels are next used.
  auto* texture = dynamic_cast<Texture*>(target.gpuImage());
  if (!texture || !texture->usableBy(this)) {
    auto made = std::make_unique<Texture>(this, alive_);
    texture = made.get();
    target.setGpuImage(std::move(made));
    ++newTextures_;
  }
  // Ownership passes from the render texture to the bitmap, so the local's destructor has nothing
  // left to delete.
  texture->adopt(result.takeTexture());
  const GLuint id = texture->id();
  BitmapData* self = &target;
  // The reader can run long after this call. It checks the token before touching the renderer, and
  // compares texture names so as not to read a texture that has since been replaced.
  target.markCpuStale([this, self, id, w, h, alive = std::weak_ptr<bool>(alive_)](std::vector<uint32_t>& out) {
    // With the renderer gone, or the texture replaced, the copy keeps what it held before (a copy
    // let go of meanwhile reads as transparent).
    const auto* now = alive.expired() ? nullptr : dynamic_cast<const Texture*>(self->gpuImage());
    if (now && now->id() == id) {
      out = readTexture(id, w, h);
    } else if (out.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
      out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    }
  });
  // Read after markCpuStale, so that the texture counts as current for the state in which the
  // bitmap is left. The next textureOf then returns it without an upload.
  texture->version = target.version();
  texture->uploaded = true;
  return true;
}

// Reads through a framebuffer made just for this, then binds the current target again. It can
// therefore run in the middle of other drawing.
std::vector<uint32_t> Renderer::readTexture(GLuint texture, int w, int h) {
  // Otherwise pending draws would end up in the framebuffer bound below.
  batch_.flush();
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  std::vector<uint32_t> out = readBound(w, h);
  glDeleteFramebuffers(1, &framebuffer);
  bindTarget();
  batch_.invalidateState();
  return out;
}

// Gives the current target's pixels as straight ARGB, top row first, with everything drawn so far
// included.
std::vector<uint32_t> Renderer::readPixels() {
  batch_.flush();
  bindTarget();
  // Only the window has a back buffer to choose; a framebuffer object is read from its colour
  // attachment.
  if (!target_ && !backMoved_) glReadBuffer(GL_BACK);
  return readBound(targetWidth(), targetHeight());
}

// Reads whatever framebuffer is bound, so callers must flush and bind first.
std::vector<uint32_t> Renderer::readBound(int w, int h) {
  std::vector<uint32_t> raw(static_cast<size_t>(w) * static_cast<size_t>(h));
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, raw.data());
  // GL stores the bottom row first, premultiplied.
  std::vector<uint32_t> out(raw.size());
  for (int y = 0; y < h; ++y) {
    // Turns the rows over: with three rows, output row 0 comes from stored row 2.
    const uint32_t* src = raw.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w);
    uint32_t* dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    std::transform(src, src + w, dst, unpremultiply);
  }
  return out;
}

}  // namespace platform::gl
