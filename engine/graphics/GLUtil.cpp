/*
 * Records the GPU interface and a texture size limit once, then uses the shared renderer to
 * upload, create and clear textures. Initialization has to come first: until it stores a renderer,
 * the GPU steps are skipped, while the work on CPU pixels still runs. Uploads go through the
 * renderer's textureOf, and only clearing an image without readable pixels calls GL directly.
 */
#include "engine/graphics/GLUtil.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/GL.h"
#include "platform/gl/Gpu.h"
#include "platform/gl/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::graphics {

platform::Gpu* GLUtil::context3D = nullptr;
platform::gl::Renderer* GLUtil::renderer = nullptr;
std::optional<int32_t> GLUtil::textureMaxSize;

namespace {
bool gInitialized = false;

bool gpuReady() { return GLUtil::renderer && platform::gl::hasContext(); }
}  // namespace

bool GLUtil::initialized() { return gInitialized; }

void GLUtil::initialize() {
  if (gInitialized) return;
  platform::Gpu* gpu = Engine::stage ? Engine::stage->gpu() : nullptr;
  std::optional<int32_t> limit;
  if (platform::gl::hasContext()) limit = platform::gl::maxTextureSize();
  initializeWith(gpu, limit);
}

void GLUtil::initializeWith(platform::Gpu* gpu, std::optional<int32_t> gpuMaxTextureSize) {
  if (gInitialized) return;
  // Set before any work, so the first call wins even with a null gpu; a later call can't supply
  // another.
  gInitialized = true;
  context3D = gpu;
  renderer = gpu ? &gpu->renderer() : nullptr;
  KLOG("GL value of MAX_TEXTURE_SIZE: " + (gpuMaxTextureSize ? std::to_string(*gpuMaxTextureSize) : "null"));
  // A limit of 16384 halves to 8192 and is capped at 4096; 4096 gives 2048; a missing limit gives
  // 0, not an empty optional.
  int32_t size = platform::toInt(gpuMaxTextureSize.value_or(0) * 0.5);
  if (size > MAX_TEXTURE_CAP) size = MAX_TEXTURE_CAP;
  textureMaxSize = size;
  // The first upload happens during start-up rather than in the first frame that needs one.
  if (gpuReady()) {
    platform::BitmapData warm(1, 1, true, 0);
    renderer->textureOf(warm);
  }
}

void GLUtil::uploadTexture(const std::shared_ptr<platform::BitmapData>& image, bool dispose) {
  if (!image) return;
  if (gpuReady()) renderer->textureOf(*image);
  if (dispose) disposeSoftwareBuffer(image);
}

void GLUtil::disposeSoftwareBuffer(const std::shared_ptr<platform::BitmapData>& image) {
  if (image) image->disposeImage();
}

std::shared_ptr<platform::BitmapData> GLUtil::createNewTexture(int32_t size) {
  auto image = std::make_shared<platform::BitmapData>(size, size, true, 0);
  if (gpuReady()) renderer->textureOf(*image);
  // Dropped only after the upload, which needs the CPU pixels.
  image->disposeImage();
  return image;
}

void GLUtil::clearTexture(const std::shared_ptr<platform::BitmapData>& image) {
  if (!image) return;
  if (image->readable()) {
    // The next upload carries the cleared pixels.
    image->fillRect(image->rect(), 0);
    if (gpuReady()) renderer->textureOf(*image);
    return;
  }
  if (!gpuReady()) return;
  const GLuint id = renderer->textureOf(*image);
  if (id == 0) return;
  renderer->flush();
  glBindTexture(GL_TEXTURE_2D, id);
  const std::vector<uint32_t> zeros(static_cast<std::size_t>(image->width()) * image->height(), 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Zero means rows are as wide as the image; a larger leftover value would make GL read past the
  // end of zeros.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width(), image->height(), 0, GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, zeros.data());
  // The bind and pixel-store calls above bypassed the renderer, so its record of GL state may no
  // longer match.
  renderer->invalidateState();
}

}  // namespace kettrin::graphics
