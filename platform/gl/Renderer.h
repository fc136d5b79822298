#pragma once
// Draws the display list with OpenGL. Each frame it walks the tree from the stage once, skipping
// invisible subtrees, multiplying alpha down the tree and handing a container's blend mode to the
// leaves under it that keep normal; quads and triangles are batched by texture, sampler, blend
// mode, scissor and filters.
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "platform/gl/QuadBatch.h"

namespace platform {
class BitmapData;
class Bitmap;
struct ColorTransform;
class DisplayObject;
class DisplayObjectContainer;
class Graphics;
class Stage;
class Tilemap;
}  // namespace platform

namespace platform::gl {

class RenderTexture;

class Renderer {
 public:
  // Needs a current GL 3.3 context.
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Where drawing goes: a render texture, or the back buffer (null) of this size.
  void setTarget(RenderTexture* target);
  RenderTexture* target() const { return target_; }
  void setBackBufferSize(int width, int height);
  // Where the back buffer's depth and stencil come from. With `own` the window's framebuffer has
  // colour only (a software rasteriser fills sprites far faster with no depth or stencil buffer
  // bound) and a frame moves onto the renderer's own framebuffer, which has both, at the first
  // draw that needs them, until it is presented. `forPasses`: passes that draw on their own get
  // them too (the window asked for them). Without `own` the window's framebuffer has what the
  // window asked for.
  void setBackBufferDepthStencil(bool own, bool forPasses);
  // Before the window shows its back buffer: a frame that moved onto the renderer's framebuffer
  // is copied back to the window's.
  void present();
  // Binds the current target and sets the viewport to it (pending drawing is flushed first).
  void bindTarget();
  int targetWidth() const;
  int targetHeight() const;
  // Clears the current target; colour components in [0, 1].
  void clear(double r, double g, double b, double a, double depth = 1, int stencil = 0);
  // Clears the current target's colour for a new frame. Its depth and stencil buffers are
  // cleared later, and only when something drawn needs them.
  void clearFrame(double r, double g, double b, double a);

  // Draws the stage's display list into the current target.
  void render(Stage& stage);
  // Draws `root` and its subtree with `toTarget` mapping its content to target pixels; the
  // root's own transform, alpha, blend mode and visibility are not applied.
  void renderSubtree(const DisplayObject& root, const Matrix& toTarget, double alpha = 1, int blendMode = 10,
                     const std::optional<Rectangle>& clip = std::nullopt);

  // Draws a texture over the whole current target (a render texture's content when
  // bottomRowFirst), with the blend mode and filters given.
  void drawTexture(GLuint texture, bool bottomRowFirst, int blendMode, const std::vector<FilterMatrix>& filters);

  // The GPU path of BitmapData::draw: renders `source`'s subtree (without the source's own
  // transform, alpha, blend mode and visibility) over the bitmap's pixels at the bitmap's size.
  // The result becomes the bitmap's texture, and its CPU copy is read back from it at its next
  // use. The previous target is restored.
  // `smoothing` samples every bitmap of the source linearly.
  bool drawInto(BitmapData& target, const DisplayObject& source, const Matrix& matrix, const ColorTransform* ct,
                int blendMode, const Rectangle* clip, bool smoothing = false);

  // The current target's pixels as straight 0xAARRGGBB, top row first.
  std::vector<uint32_t> readPixels();
  // The same of a texture of w x h drawn on the card (bottom row first); the target stays.
  std::vector<uint32_t> readTexture(GLuint texture, int w, int h);

  // For passes that share the context.
  void resetBlendMode() { batch_.resetBlendMode(); }
  void invalidateState() { batch_.invalidateState(); }
  void flush() { batch_.flush(); }
  int drawCalls() const { return batch_.drawCalls(); }
  // Bitmap pixels uploaded to textures since the renderer was made.
  int uploads() const { return uploads_; }

  // The texture of a bitmap, uploaded when its pixels changed; 0 when it has none. *bottomUp
  // tells whether its rows are stored bottom first (a draw's result kept on the card).
  GLuint textureOf(const BitmapData& bitmap, bool* bottomUp = nullptr);
  // Lets go of the CPU copy of a picture on the card that can be made again from its file.
  void releaseIfRemakeable(BitmapData& bitmap);

  // Whether GL objects may still be freed (false once the renderer, and with it the context,
  // is gone).
  static bool contextAlive();

 private:
  struct Context {
    Matrix matrix;  // content to target pixels
    double alpha;
    int blendMode;
    bool clipped;
    ClipRect clip;
    std::vector<FilterMatrix> filters;  // of the leaf being drawn
    // The alpha given to vertices: with filters it is applied after them instead.
    double vertexAlpha() const { return filters.empty() ? alpha : 1.0; }
  };
  void walk(const DisplayObject& obj, const Context& parent);
  // What a frame draws before the topmost bitmap that paints the whole target opaquely is
  // painted over: render(stage) finds that bitmap first and leaves out the drawing before it.
  struct Reach {
    Matrix matrix;
    double alpha;
    int blendMode;
    bool clipped;
  };
  struct OccluderSearch {
    const DisplayObject* found = nullptr;
    bool blocked = false;  // a custom GL node is drawn: nothing before it may be left out
  };
  void findOccluder(const DisplayObject& obj, const Reach& parent, OccluderSearch& search);
  // Whether obj is painted over by the occluder of this frame; reaching the occluder ends it.
  bool covered(const DisplayObject& obj);
  void drawChildren(const DisplayObjectContainer& c, const Context& ctx);
  void drawBitmap(const Bitmap& bmp, const Context& ctx);
  void drawImage(const BitmapData& data, const Context& ctx, bool smooth, bool snap);
  void drawGraphics(const DisplayObject& owner, const Graphics& g, const Context& ctx);
  // The owner's drawing cut into polygons, cached until its commands or the level of detail
  // change.
  const gfx::Geometry& geometryOf(const DisplayObject& owner, const Graphics& g, int segments);
  void drawTilemap(const Tilemap& map, const Context& ctx);
  BatchState stateFor(const Context& ctx, GLuint texture, bool smooth, bool repeat) const;
  GLuint rampTexture(const std::vector<uint32_t>& colors, const std::vector<double>& alphas,
                     const std::vector<int>& ratios);
  void beginPass();
  void endPass();
  // Clears the current target's colour only; its depth and stencil count as unknown.
  void clearColor(double r, double g, double b, double a);
  // Gives the current target depth and stencil buffers before a draw that uses them: the back
  // buffer moves onto the renderer's framebuffer (see setBackBufferDepthStencil).
  void needDepthStencil();
  GLuint backFramebuffer() const { return backMoved_ ? ownBack_.framebuffer : 0; }
  // The w x h pixels of the framebuffer bound for reading, as straight pixels, top row first.
  static std::vector<uint32_t> readBound(int w, int h);

  QuadBatch batch_;
  RenderTexture* target_ = nullptr;
  bool drawingStage_ = false;  // inside render(Stage&), not a draw into a bitmap
  int backWidth_ = 1, backHeight_ = 1;
  std::vector<GLuint> frameTextures_;  // freed once the pass is flushed
  int uploads_ = 0;
  int newTextures_ = 0;  // textures made since the renderer was made
  // Puts pictures waiting for their first draw on the card, for about this long a frame.
  void uploadAhead();
  static constexpr double kUploadAheadMs = 1.0;
  // Uploads of one bitmap after which its pixels are kept to compare with its next change.
  static constexpr int kKeepShownAfter = 2;
  std::shared_ptr<bool> alive_;
  bool forceSmooth_ = false;
  const DisplayObject* occluder_ = nullptr;
  GLint maxTextureSize_ = 0;

  // The renderer's own back buffer: colour, depth and stencil renderbuffers of the back buffer's
  // size, made at the first frame that needs them.
  struct OwnBackBuffer {
    GLuint framebuffer = 0, color = 0, depthStencil = 0;
    int width = 0, height = 0;
  };
  bool ownDepthStencil_ = false, passDepthStencil_ = true;
  OwnBackBuffer ownBack_;
  bool backMoved_ = false;  // this frame draws on ownBack_
  // The frame draws on the window's own framebuffer, which has colour only.
  bool onColourOnlyWindow() const { return !target_ && ownDepthStencil_ && !backMoved_; }
  // What the window's framebuffer would hold in depth and stencil (set by clear): the own
  // buffer starts with these when the frame moves.
  double backDepth_ = 1;
  int backStencil_ = 0;

  struct CachedGeometry {
    std::weak_ptr<const bool> alive;  // the owner's token: a new object at the same address differs
    uint64_t version;
    int segments;
    gfx::Geometry geometry;
  };
  std::map<const DisplayObject*, CachedGeometry> geometry_;
  // The vertices, indices and points of the fill region or stroke being drawn, kept from one to
  // the next so that a drawn frame allocates nothing once they have grown.
  std::vector<Vertex> scratchVertices_;
  std::vector<uint32_t> scratchIndices_;
  // The rows of an upload premultiplied at a time (at least one row).
  static constexpr size_t kUploadBandPixels = 16384;
  std::vector<uint32_t> uploadBand_;
  std::vector<Point> scratchPoints_;
};

}  // namespace platform::gl
