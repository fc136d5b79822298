#pragma once
// One OpenGL program built from an ordered list of GLSL sources. Failures are logged with the
// driver's text, never thrown; the caller is left with a program that cannot draw (`linked()`
// false). Needs the window's GL context to be current.
#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace kettrin::graphics::shaders {

struct ShaderSource {
  std::string src;
  // True: a fragment shader; false: a vertex shader.
  bool fragment = false;
};

class Shader {
 public:
  explicit Shader(const std::vector<ShaderSource>& sources);
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // A compiled shader object, or 0 (logged) when it does not compile.
  GLuint compile(const std::string& source, GLenum type);
  GLint attribute(const std::string& name) const;
  GLint uniform(const std::string& name) const;
  void bind() const;
  // Every source compiled and the program linked.
  bool linked() const { return linked_; }

  GLuint program = 0;

 private:
  bool linked_ = false;
};

}  // namespace kettrin::graphics::shaders
