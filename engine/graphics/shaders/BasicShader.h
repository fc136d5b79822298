#pragma once
// What the engine reads of a shader effect: its pass and its place in a chain of effects.
namespace kettrin::graphics::shaders {

class PostProcess;

class BasicShader {
 public:
  virtual ~BasicShader() = default;

  PostProcess* model = nullptr;
  BasicShader* multipassParent = nullptr;
  BasicShader* multipassTarget = nullptr;
};

}  // namespace kettrin::graphics::shaders
