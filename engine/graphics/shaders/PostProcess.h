#pragma once
// One full-screen shader pass: a display object of the engine's shader layer that draws the
// window-sized texture it owns through one fragment shader, into the texture of the next
// effect's pass or, for the last pass of a chain, onto the window. The first pass of an
// installed chain captures the whole frame into its texture.
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/gl/RenderNode.h"

namespace platform::gl {
class RenderTexture;
}
namespace kettrin::utils::motion {
class EasingFunction;
class TweenFloat;
}  // namespace kettrin::utils::motion

namespace kettrin::graphics::shaders {

class BasicShader;
class Shader;

class PostProcess : public platform::RenderNode {
 public:
  using UniformValue = std::variant<double, std::vector<double>>;
  struct Uniform {
    GLint id = -1;
    UniformValue value;
  };

  static constexpr GLint UNIFORM_NOT_FOUND = -1;
  static constexpr const char* CONTEXT_LOST = "glcontextlost";
  static constexpr const char* CONTEXT_RESTORED = "glcontextrestored";
  // Shaders run on this build's OpenGL renderer.
  static constexpr bool isSupported = true;
  static const char* const vertexShader;
  // A fragment shader that copies its input: what a pass draws when its own shader is unusable.
  static const char* const passThroughShader;
  // The full-screen quad: (x, y, u, v) of six vertices.
  static std::vector<float> vertices();

  // shaderSource is the fragment source when literal, else the name of a text asset (a shader
  // file). A missing asset, a bad file or a program that does not build is logged and the pass
  // draws its input unchanged.
  PostProcess(BasicShader* basicShader, const std::string& shaderSource, bool literal = false);
  ~PostProcess() override;
  PostProcess(const PostProcess&) = delete;
  PostProcess& operator=(const PostProcess&) = delete;

  // Makes this pass's texture the render target of the coming frame and clears it.
  void capture();
  // Makes the render texture again at the window's current size.
  void rebuild();
  void createTexture(int width, int height);

  void setUniform(const std::string& name, UniformValue value);
  // The value last stored, -1 when none.
  double getUniform(const std::string& name) const;
  // Tweens a stored uniform to the target over `duration` seconds.
  void tweenUniform(const std::string& name, double targetValue, double duration = 1,
                    const utils::motion::EasingFunction* easing = nullptr);

  void renderGL(platform::gl::Renderer& renderer) override;
  // Whether the pass's own program built (false: it draws through the pass-through).
  bool usesOwnShader() const { return ownShader_; }

  // The effect that owns this pass.
  BasicShader* basicShader = nullptr;
  std::shared_ptr<platform::gl::RenderTexture> texture;
  std::unique_ptr<Shader> fullScreenShader;
  GLuint buffer = 0;
  double time = 0;
  double timeScale = 1;
  GLint vertexSlot = -1, texCoordSlot = -1;
  GLint imageUniform = -1, resolutionUniform = -1, resolutionUsUniform = -1, timeUniform = -1;
  std::map<std::string, std::shared_ptr<Uniform>> uniforms;
  std::vector<std::shared_ptr<Uniform>> changedUniforms;
  std::map<std::string, std::unique_ptr<utils::motion::TweenFloat>> uniformTweens;

 private:
  void buildProgram(const std::string& vertex, const std::string& fragment);
  GLuint vertexArray_ = 0;
  bool ownShader_ = false;
};

}  // namespace kettrin::graphics::shaders
