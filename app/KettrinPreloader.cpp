#include "app/KettrinPreloader.h"

#include "platform/app/Application.h"
#include "platform/display/Stage.h"

KettrinPreloader::LoaderInfo KettrinPreloader::loaderInfo;

KettrinPreloader::KettrinPreloader() { platform::currentRoot().addChild(this); }

void KettrinPreloader::onUpdate(int bytesLoaded, int bytesTotal) {
  loaderInfo.bytesLoaded = bytesLoaded;
  loaderInfo.bytesTotal = bytesTotal;
}

void KettrinPreloader::onLoaded() {
  loaderInfo.complete = true;
  ready = true;
  if (!adPlaying) unload();
}

void KettrinPreloader::adFinished() {
  adPlaying = false;
  if (ready) unload();
}

void KettrinPreloader::unload() {
  // A second unload (an advert ending after the load had already removed the preloader) would
  // create a second engine.
  if (removed_) return;
  removed_ = true;
  platform::Sprite& root = platform::currentRoot();
  if (parent() == &root) root.removeChild(this);
  if (platform::Stage* st = root.stage()) st->setFocus(nullptr);
  onComplete.dispatch();
}
