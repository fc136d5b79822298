#pragma once
// A linked GLSL program. Sources without a "#version" line get a prelude so that GLSL ES 1.0-style
// code (attribute, varying, texture2D, gl_FragColor) compiles under the 3.3 core profile.
#include <epoxy/gl.h>

#include <string>

namespace platform::gl {

class Program {
 public:
  Program() = default;
  // Compiles and links; on failure logs the compiler's text and the program stays invalid (0).
  Program(const std::string& vertexSource, const std::string& fragmentSource);
  ~Program();
  Program(Program&& other) noexcept;
  Program& operator=(Program&& other) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  GLuint id() const { return id_; }
  bool valid() const { return id_ != 0; }
  GLint uniform(const char* name) const;

  // The source as it is handed to the compiler (prelude added where needed).
  static std::string prepare(const std::string& source, bool fragment);

 private:
  GLuint id_ = 0;
};

}  // namespace platform::gl
