#pragma once
// The engine's GPU texture housekeeping: the texture-size limit found at start, uploading an
// image and dropping its CPU copy, and images that exist only as GPU textures.
#include <cstdint>
#include <memory>
#include <optional>

namespace platform {
class BitmapData;
class Gpu;
namespace gl {
class Renderer;
}
}  // namespace platform

namespace kettrin::graphics {

class GLUtil {
 public:
  static constexpr int32_t MAX_TEXTURE_CAP = 4096;

  // The stage's render-target interface and renderer; null without a window.
  static platform::Gpu* context3D;
  static platform::gl::Renderer* renderer;
  // Half the GPU's limit, at most MAX_TEXTURE_CAP; nothing until initialize has run.
  static std::optional<int32_t> textureMaxSize;

  // Once per process: records the stage's GPU and logs the GPU's texture-size limit.
  static void initialize();
  static bool initialized();
  // The same, with the GPU's limit given (nothing: the GPU answered nothing).
  static void initializeWith(platform::Gpu* gpu, std::optional<int32_t> gpuMaxTextureSize);

  // Gives the image an up-to-date GPU texture; with dispose, then drops its CPU copy.
  static void uploadTexture(const std::shared_ptr<platform::BitmapData>& image, bool dispose = false);
  static void disposeSoftwareBuffer(const std::shared_ptr<platform::BitmapData>& image);
  // A size x size image that exists only as a GPU texture (not readable).
  static std::shared_ptr<platform::BitmapData> createNewTexture(int32_t size);
  // Clears the image's texture (and its CPU copy when it has one).
  static void clearTexture(const std::shared_ptr<platform::BitmapData>& image);
};

}  // namespace kettrin::graphics
