#pragma once
// The start-up preloader. It draws nothing of its own: it sits on top of the root container
// while the platform's preloader loads, and fires onComplete once it has removed itself.
#include "platform/display/Sprite.h"
#include "platform/events/Signal.h"

class KettrinPreloader : public platform::Sprite {
 public:
  // The progress report of the current root container, which the preloader's counts go to.
  struct LoaderInfo {
    int bytesLoaded = 0;
    int bytesTotal = 0;
    bool complete = false;
  };
  static LoaderInfo loaderInfo;

  platform::Signal<> onComplete;
  // While true, a completed load does not remove the preloader.
  bool adPlaying = false;
  // True once loading has completed.
  bool ready = false;

  // Adds itself as the top child of the platform's current root container.
  KettrinPreloader();

  void onUpdate(int bytesLoaded, int bytesTotal);
  void onLoaded();
  void adFinished();
  // Removes the preloader and fires onComplete; only the first call does anything.
  void unload();
  bool removed() const { return removed_; }

 private:
  bool removed_ = false;
};
