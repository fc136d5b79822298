#pragma once
// The root display object as the engine sees it, and the start-up step that makes the one
// engine on it once the preloader has finished.
#include "engine/EngineRoot.h"

class Universal;

class UniversalEngineRoot : public kettrin::EngineRoot {
 public:
  explicit UniversalEngineRoot(Universal& root) : root_(root) {}

  platform::Sprite& sprite() override;
  void initScreen(bool fullScreen) override;
  double logicalWidth() const override;
  double logicalHeight() const override;
  platform::DisplayObject* maskLayer() override;
  platform::Window* window() override;
  bool screenFitsWindow() override;

  // Copies what the screen set-up worked out into the engine's statics.
  static void publishScreen();
  // Makes Universal::createEngine create the engine (unless a creator is installed already), and
  // the game reload reset the engine's statics.
  static void install();

 private:
  Universal& root_;
};
