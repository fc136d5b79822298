#pragma once
// The base of every full-screen effect: it owns one post-processing pass (`model`, made by the
// subclass's constructor), reaches that pass's uniforms by name and links effects into a chain,
// each pass drawing into the next one's texture and the last onto the window.
#include <memory>
#include <string>
#include <vector>

namespace kettrin::utils::motion {
class EasingFunction;
}

namespace kettrin::graphics::shaders {

class PostProcess;

class BasicShader {
 public:
  BasicShader();
  virtual ~BasicShader();
  BasicShader(const BasicShader&) = delete;
  BasicShader& operator=(const BasicShader&) = delete;

  void setProperty(const std::string& name, double value);
  void setProperty(const std::string& name, const std::vector<double>& value);
  // The stored value, -1 when none.
  double getProperty(const std::string& name) const;
  void tweenProperty(const std::string& name, double targetValue, double duration = 1,
                     const utils::motion::EasingFunction* easing = nullptr);
  void setTimeScale(double value);
  // Links this effect's pass to draw into other's; returns other. A link that would close a
  // cycle (or a missing effect) is refused with a log line and leaves the links as they were.
  BasicShader* combine(BasicShader* other);
  // Installs the whole chain this effect belongs to, from its first effect to its last.
  void enable();
  // Removes the installed chain, whichever it is.
  void disable();

  PostProcess* model = nullptr;
  BasicShader* multipassParent = nullptr;
  BasicShader* multipassTarget = nullptr;

 protected:
  // Makes this effect's pass (its `model`).
  void build(const std::string& shaderSource, bool literal = true);

 private:
  std::unique_ptr<PostProcess> pass_;
};

}  // namespace kettrin::graphics::shaders
