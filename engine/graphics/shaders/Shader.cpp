/*
 * Compiles an ordered list of sources, attaches them one by one to a single program and links it,
 * logging the driver's text when a stage or the link fails. Construction does all of this work, so
 * a caller has to look at linked() before it draws. The location lookups and bind() then only
 * refer to the finished program.
 */
#include "engine/graphics/shaders/Shader.h"

#include "platform/gl/Program.h"
#include "platform/runtime/Log.h"

namespace kettrin::graphics::shaders {
namespace {

// The length GL reports counts the closing NUL. One byte is reserved even for a length of 0, so
// the buffer is valid, and returning through c_str() cuts the text at the first NUL.
std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.c_str();
}

// Sized and cut as in shaderLog, but through the program queries, which carry the link errors.
std::string programLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.c_str();
}

}  // namespace

Shader::Shader(const std::vector<ShaderSource>& sources) {
  program = glCreateProgram();
  for (const ShaderSource& source : sources) {
    const GLuint shader = compile(source.src, source.fragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
    // The program stays unlinked: no later stage is compiled.
    if (shader == 0) return;
    glAttachShader(program, shader);
    // Only flagged: it lives on while attached.
    glDeleteShader(shader);
  }
  glLinkProgram(program);
  GLint status = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (status == 0) {
    KLOG_ERROR(programLog(program));
    GLint validate = 0;
    glGetProgramiv(program, GL_VALIDATE_STATUS, &validate);
    KLOG_ERROR("VALIDATE_STATUS: " + std::to_string(validate));
    KLOG_ERROR("ERROR: " + std::to_string(glGetError()));
    return;
  }
  linked_ = true;
}

GLuint Shader::compile(const std::string& source, GLenum type) {
  const GLuint shader = glCreateShader(type);
  // Sources in the GLSL ES 1.0 style get the prelude that makes them 3.3 core.
  const std::string text = platform::gl::Program::prepare(source, type == GL_FRAGMENT_SHADER);
  const char* ptr = text.c_str();
  glShaderSource(shader, 1, &ptr, nullptr);
  glCompileShader(shader);
  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status == 0) {
    KLOG_ERROR(shaderLog(shader));
    // The source as compiled, prelude included, so that the driver's line numbers match it.
    KLOG_ERROR("From source:\n" + text);
    // It was not attached to a program, so this delete frees it at once.
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLint Shader::attribute(const std::string& name) const { return glGetAttribLocation(program, name.c_str()); }

GLint Shader::uniform(const std::string& name) const {
  // Asking an unlinked program for a uniform location is a GL error, so the query is skipped;
  // glUniform calls silently ignore -1.
  return linked_ ? glGetUniformLocation(program, name.c_str()) : -1;
}

void Shader::bind() const { glUseProgram(program); }

}  // namespace kettrin::graphics::shaders
