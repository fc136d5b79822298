/*
 * Forwards uniform access to the pass made by build and keeps a chain of effects through raw links
 * in both directions. combine writes both ends of a link, the destructor clears the ends that
 * still point here, and enable gives the engine the last pass, from which the earlier ones are
 * found. The links own nothing, so each effect must live as long as its chain is in use. Until
 * build has run, the property calls do nothing.
 */
#include "engine/graphics/shaders/BasicShader.h"

#include <set>

#include "engine/Engine.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "platform/runtime/Log.h"

namespace kettrin::graphics::shaders {

BasicShader::BasicShader() = default;

BasicShader::~BasicShader() {
  // A neighbour may have been linked to another effect since, so its pointer is cleared only if it
  // still names this one.
  if (multipassParent && multipassParent->multipassTarget == this) multipassParent->multipassTarget = nullptr;
  if (multipassTarget && multipassTarget->multipassParent == this) multipassTarget->multipassParent = nullptr;
}

void BasicShader::build(const std::string& shaderSource, bool literal) {
  pass_ = std::make_unique<PostProcess>(this, shaderSource, literal);
  model = pass_.get();
}

void BasicShader::setProperty(const std::string& name, double value) {
  if (model) model->setUniform(name, value);
}

void BasicShader::setProperty(const std::string& name, const std::vector<double>& value) {
  if (model) model->setUniform(name, value);
}

double BasicShader::getProperty(const std::string& name) const { return model ? model->getUniform(name) : -1; }

void BasicShader::tweenProperty(const std::string& name, double targetValue, double duration,
                                const utils::motion::EasingFunction* easing) {
  if (model) model->tweenUniform(name, targetValue, duration, easing);
}

void BasicShader::setTimeScale(double value) {
  if (model) model->timeScale = value;
}

// Returning the argument lets links be written in a row: a.combine(b)->combine(c) draws a into b
// and b into c.
BasicShader* BasicShader::combine(BasicShader* other) {
  if (other == nullptr) {
    KLOG_ERROR("Cannot combine a shader with none.");
    return other;
  }
  // Walking back from this effect must not meet other: the link would close a cycle.
  std::set<const BasicShader*> seen;
  for (const BasicShader* s = this; s != nullptr && seen.insert(s).second; s = s->multipassParent) {
    if (s == other) {
      KLOG_ERROR("Refusing to combine shaders into a cycle.");
      return other;
    }
  }
  multipassTarget = other;
  other->multipassParent = this;
  return other;
}

void BasicShader::enable() {
  if (!Engine::engine) return;
  // The last effect of the chain: installing it installs all effects before it.
  std::set<const BasicShader*> seen{this};
  // Any member can start the chain: with a, b and c linked in that order, enabling b still
  // installs c.
  BasicShader* last = this;
  while (last->multipassTarget != nullptr) {
    if (!seen.insert(last->multipassTarget).second) {
      KLOG_ERROR("Refusing to enable a shader chain whose links form a cycle.");
      return;
    }
    last = last->multipassTarget;
  }
  // The engine walks back through the parents: that walk must end too.
  std::set<const BasicShader*> back;
  // The links are public and can disagree, so a forward walk that ends does not prove that the
  // backward one does.
  for (const BasicShader* s = last; s != nullptr; s = s->multipassParent) {
    if (!back.insert(s).second) {
      KLOG_ERROR("Refusing to enable a shader chain whose links form a cycle.");
      return;
    }
  }
  if (last->model) Engine::engine->addShader(last->model);
}

void BasicShader::disable() {
  if (Engine::engine) Engine::engine->clearShaders();
}

}  // namespace kettrin::graphics::shaders
