/*
 * Turns a vertex and a fragment source into one linked GL program and owns its id. Both sources
 * are prepared and compiled, then attached and linked, and id_ is set only once the link has
 * succeeded, so a failed construction leaves 0. A move hands the id over and leaves 0 behind, so
 * one object deletes it.
 */
#include "platform/gl/Program.h"

#include <utility>

#include "platform/runtime/Log.h"

namespace platform::gl {
namespace {

// "varying" is an output here and an input in the fragment stage, so each stage needs its own
// prelude.
const char* kVertexPrelude =
    "#version 330 core\n"
    "#define attribute in\n"
    "#define varying out\n"
    "#define texture2D texture\n";

const char* kFragmentPrelude =
    "#version 330 core\n"
    "#define varying in\n"
    "#define texture2D texture\n"
    "#define gl_FragColor fragColor_\n"
    "out vec4 fragColor_;\n";

GLuint compile(GLenum kind, const std::string& source) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // Keeps at least one byte so that there is a buffer even without a log; c_str() below ends the
    // message at the first null.
    std::string info(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, info.data());
    KLOG_ERROR(std::string(kind == GL_VERTEX_SHADER ? "Vertex" : "Fragment") + " shader failed to compile: " +
               info.c_str());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

std::string Program::prepare(const std::string& source, bool fragment) {
  // GLSL wants "#version" ahead of any other code, so a source with its own cannot have the
  // prelude put before it.
  if (source.find("#version") != std::string::npos) return source;
  return std::string(fragment ? kFragmentPrelude : kVertexPrelude) + source;
}

Program::Program(const std::string& vertexSource, const std::string& fragmentSource) {
  GLuint vs = compile(GL_VERTEX_SHADER, prepare(vertexSource, false));
  GLuint fs = compile(GL_FRAGMENT_SHADER, prepare(fragmentSource, true));
  // Tested after both compiles, so errors in both stages are logged in one go.
  if (vs == 0 || fs == 0) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // GL only flags an attached shader for deletion and frees it along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string info(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, info.data());
    KLOG_ERROR(std::string("Shader program failed to link: ") + info.c_str());
    glDeleteProgram(program);
    return;
  }
  id_ = program;
}

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

Program::Program(Program&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

Program& Program::operator=(Program&& other) noexcept {
  // A self-move would otherwise delete the program it is meant to keep.
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

// The glUniform calls ignore location -1, so setting a missing uniform does no harm.
GLint Program::uniform(const char* name) const { return id_ ? glGetUniformLocation(id_, name) : -1; }

}  // namespace platform::gl
