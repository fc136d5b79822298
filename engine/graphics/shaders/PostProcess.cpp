/*
 * Draws one full-screen effect: the scene or the previous pass is rendered into this pass's
 * texture, and renderGL then draws that texture through the effect's program into the next pass's
 * texture or the window. The constructor makes the texture, the quad and the program, in that
 * order, and falls back to a plain copy when the source cannot be used. Uniform values are kept in
 * records and queued, and go to the GPU only in renderGL, when the program is bound. All of it
 * needs a current OpenGL context.
 */
#include "engine/graphics/shaders/PostProcess.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/graphics/shaders/BasicShader.h"
#include "engine/graphics/shaders/Shader.h"
#include "engine/graphics/shaders/ShaderFile.h"
#include "engine/utils/motion/TweenFloat.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/gl/GL.h"
#include "platform/gl/Gpu.h"
#include "platform/gl/RenderTexture.h"
#include "platform/gl/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::graphics::shaders {

// The quad is already in clip space, so no matrix is applied. A shader file may replace this stage
// with its own.
const char* const PostProcess::vertexShader =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "attribute vec4 aVertex;\n"
    "attribute vec2 aTexCoord;\n"
    "varying vec2 vTexCoord;\n"
    "void main() {\n"
    "  vTexCoord = aTexCoord;\n"
    "  gl_Position = vec4(aVertex.x, aVertex.y, 0.0, 1.0);\n"
    "}\n";

const char* const PostProcess::passThroughShader =
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }\n";

// Two triangles of three corners, each corner being x, y, u, v. The stride of 16 bytes, the offset
// of 8 and the count of 6 in renderGL depend on this layout.
std::vector<float> PostProcess::vertices() {
  return {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
}

namespace {

platform::Gpu* gpu() { return Engine::stage ? Engine::stage->gpu() : nullptr; }

// This only logs; the caller carries on with an incomplete framebuffer.
void checkFramebuffer() {
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) return;
  if (status == GL_FRAMEBUFFER_UNSUPPORTED) {
    KLOG_ERROR("GL_FRAMEBUFFER_UNSUPPORTED");
  } else if (status == GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT) {
    KLOG_ERROR("FRAMEBUFFER_INCOMPLETE_ATTACHMENT");
  } else {
    KLOG_ERROR("Check frame buffer: " + std::to_string(status));
  }
}

// A list has no single number and reads as 0, which is also where a tween of it would start.
double asNumber(const PostProcess::UniformValue& v) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  return 0;
}

}  // namespace

PostProcess::PostProcess(BasicShader* owner, const std::string& shaderSource, bool literal) : basicShader(owner) {
  if (!platform::gl::hasContext()) {
    // Without a window there is nothing to draw with: the pass keeps no uniforms and never renders.
    KLOG_ERROR("Shaders need the window's OpenGL context; the effect does nothing.");
    return;
  }
  rebuild();
  if (texture) {
    glBindFramebuffer(GL_FRAMEBUFFER, texture->glFramebuffer());
    checkFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  const std::vector<float> quad = vertices();
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad.size() * sizeof(float)), quad.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  std::string vertex = vertexShader;
  std::string fragment;
  bool haveSource = true;
  if (literal) {
    fragment = shaderSource;
  } else {
    const std::optional<std::string> text = platform::Assets::getText(shaderSource);
    if (!text) {
      KLOG_ERROR("Shader file not found: " + shaderSource + "; drawing it unchanged.");
      haveSource = false;
    } else {
      std::string error;
      if (auto sources = readShaderFile(shaderSource, *text, &error)) {
        // A file without a vertex stage keeps the default one.
        if (!sources->vertex.empty()) vertex = sources->vertex;
        fragment = sources->fragment;
      } else {
        KLOG_ERROR(error + " Drawing it unchanged.");
        haveSource = false;
      }
    }
  }
  if (haveSource) buildProgram(vertex, fragment);
  // ownShader_ records whether the effect's own program linked. If not, the copy program takes
  // over, so a chain still passes the picture on.
  ownShader_ = fullScreenShader && fullScreenShader->linked();
  if (!ownShader_) {
    if (haveSource) KLOG_ERROR("The shader did not build; drawing it unchanged.");
    buildProgram(vertexShader, passThroughShader);
  }
}

// Locations belong to one linked program, so they are looked up again whenever the program is
// replaced. A name the shader does not use has no location; OpenGL ignores uploads to uniform
// location -1, and negative attribute slots are skipped when drawing.
void PostProcess::buildProgram(const std::string& vertex, const std::string& fragment) {
  fullScreenShader = std::make_unique<Shader>(std::vector<ShaderSource>{{vertex, false}, {fragment, true}});
  imageUniform = fullScreenShader->uniform("uImage0");
  timeUniform = fullScreenShader->uniform("uTime");
  resolutionUniform = fullScreenShader->uniform("uResolution");
  resolutionUsUniform = fullScreenShader->uniform("uResolutionUs");
  vertexSlot = fullScreenShader->attribute("aVertex");
  texCoordSlot = fullScreenShader->attribute("aTexCoord");
}

PostProcess::~PostProcess() {
  // A chain that loses a pass cannot draw: the engine drops it rather than keep a dead pass.
  if (Engine::engine && Engine::engine->shaders) {
    const auto& installed = *Engine::engine->shaders;
    if (std::find(installed.begin(), installed.end(), this) != installed.end()) Engine::engine->clearShaders();
  }
  if (parent()) parent()->removeChild(this);
  // Deleting OpenGL objects requires a living context, and at shutdown it may have gone before the
  // effect.
  if (platform::gl::Renderer::contextAlive()) {
    if (buffer) glDeleteBuffers(1, &buffer);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (fullScreenShader && fullScreenShader->program) glDeleteProgram(fullScreenShader->program);
  }
}

// The texture takes the stage's present size, so this must run again after the stage is resized.
// The program and the uniform values are kept.
void PostProcess::rebuild() {
  if (!platform::gl::hasContext()) return;
  if (texture) texture->dispose();
  texture.reset();
  const int w = Engine::stage ? Engine::stage->stageWidth() : 0;
  const int h = Engine::stage ? Engine::stage->stageHeight() : 0;
  createTexture(w, h);
}

void PostProcess::createTexture(int width, int height) {
  // A stage without a size yet still gets a texture of at least 1 x 1.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (platform::Gpu* g = gpu()) {
    texture = g->createRenderTexture(width, height);
  } else {
    auto made = std::make_shared<platform::gl::RenderTexture>(width, height);
    if (made->valid()) texture = std::move(made);
  }
  if (!texture) KLOG_ERROR("Check frame buffer: the render texture could not be made.");
}

// After this call, drawing lands in this pass's texture. The target is bound before glClear,
// because the clear acts on whichever framebuffer is bound.
void PostProcess::capture() {
  platform::Gpu* g = gpu();
  if (!g || !texture) return;
  g->setRenderToTexture(texture);
  g->renderer().bindTarget();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Changing a known uniform updates its shared record and queues it; a new name gets a record only
// if the program has that uniform. Unknown names are dropped, so getUniform goes on returning -1
// for them.
void PostProcess::setUniform(const std::string& name, UniformValue value) {
  if (auto it = uniforms.find(name); it != uniforms.end()) {
    it->second->value = std::move(value);
    changedUniforms.push_back(it->second);
    return;
  }
  if (!fullScreenShader) return;
  const GLint id = fullScreenShader->uniform(name);
  if (id == UNIFORM_NOT_FOUND) return;
  auto record = std::make_shared<Uniform>(Uniform{id, std::move(value)});
  uniforms[name] = record;
  changedUniforms.push_back(record);
}

double PostProcess::getUniform(const std::string& name) const {
  auto it = uniforms.find(name);
  return it == uniforms.end() ? -1 : asNumber(it->second->value);
}

// Only a uniform that has been set before can be tweened, because the tween starts from its stored
// value. The duration is in seconds and becomes milliseconds: 0.5 gives 500.
void PostProcess::tweenUniform(const std::string& name, double targetValue, double duration,
                               const utils::motion::EasingFunction* easing) {
  auto it = uniforms.find(name);
  if (it == uniforms.end()) return;
  std::shared_ptr<Uniform> record = it->second;
  // Each name keeps one tween that is restarted, so two tweens never compete for the same uniform.
  auto& tween = uniformTweens[name];
  if (!tween) {
    tween = std::make_unique<utils::motion::TweenFloat>();
    utils::motion::TweenFloat* t = tween.get();
    // The callback holds the tween as a plain pointer, since a shared owner inside the tween's own
    // callback would keep it alive for good.
    tween->doOnUpdate([this, record, t] {
      record->value = t->value;
      changedUniforms.push_back(record);
    });
  }
  tween->tween(asNumber(record->value), targetValue, easing, platform::toInt(duration * 1000));
}

void PostProcess::renderGL(platform::gl::Renderer& renderer) {
  if (!stage() || !visible() || !fullScreenShader) return;
  platform::Gpu* g = gpu();
  // The target is looked up at every draw, so a changed link takes effect in the next frame.
  BasicShader* target = basicShader ? basicShader->multipassTarget : nullptr;
  if (g) {
    if (target && target->model && target->model->texture) {
      g->setRenderToTexture(target->model->texture);
    } else {
      g->setRenderToBackBuffer();
    }
  }
  // The clear follows the choice of target so that it wipes the destination, not this pass's
  // source texture.
  renderer.clear(0, 0, 0, 1);
  if (!texture || !fullScreenShader) return;
  // Time advances once per draw; a timeScale of 0 freezes the animation and 2 doubles its speed.
  time += Engine::elapsedTime * timeScale;

  GLint previousArray = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
  glEnable(GL_BLEND);
  // A source factor of 1 suits colours already multiplied by their alpha.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  fullScreenShader->bind();
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (vertexSlot >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(vertexSlot));
    glVertexAttribPointer(static_cast<GLuint>(vertexSlot), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
  }
  if (texCoordSlot >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(texCoordSlot));
    glVertexAttribPointer(static_cast<GLuint>(texCoordSlot), 2, GL_FLOAT, GL_FALSE, 16,
                          reinterpret_cast<const void*>(8));
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture->glTexture());

  const double sw = Engine::stage ? Engine::stage->stageWidth() : texture->width();
  const double sh = Engine::stage ? Engine::stage->stageHeight() : texture->height();
  glUniform1i(imageUniform, 0);
  glUniform1f(timeUniform, static_cast<float>(time));
  glUniform2f(resolutionUniform, static_cast<float>(sw), static_cast<float>(sh));
  // uResolutionUs is the stage size without the engine and screen scales: 1280 pixels at SCALE 2
  // and screen scale 1 give 640. A zero scale yields 0 instead of a division by zero.
  const double ux = Engine::SCALE * Engine::screenScaleX, uy = Engine::SCALE * Engine::screenScaleY;
  glUniform2f(resolutionUsUniform, static_cast<float>(ux != 0 ? static_cast<int>(sw / ux) : 0),
              static_cast<float>(uy != 0 ? static_cast<int>(sh / uy) : 0));
  // Newest first, as queued; a record queued several times goes up with its current value.
  for (size_t n = changedUniforms.size(); n > 0; --n) {
    const std::shared_ptr<Uniform> record = changedUniforms.back();
    changedUniforms.pop_back();
    if (const auto* list = std::get_if<std::vector<double>>(&record->value)) {
      std::vector<float> floats(list->begin(), list->end());
      // The list fills an array of floats, one element per value; OpenGL rejects this call for a
      // vec2 or vec3 uniform.
      glUniform1fv(record->id, static_cast<GLsizei>(floats.size()), floats.data());
    } else {
      glUniform1f(record->id, static_cast<float>(asNumber(record->value)));
    }
  }
  glDrawArrays(GL_TRIANGLES, 0, 6);

  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The vertex array found on entry is bound again, so other drawing code keeps its attribute
  // setup.
  glBindVertexArray(static_cast<GLuint>(previousArray));
  glUseProgram(0);
  // The calls above changed blending, tests, program and texture directly, so the renderer must
  // drop what it remembers of that state.
  renderer.invalidateState();
}

}  // namespace kettrin::graphics::shaders
