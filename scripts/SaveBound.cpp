// The game's save is read only while it is of a size the game can write (GameState.h): the
// store moves a larger file aside unread, with its usual line, before any script opens it.
#include "platform/store/LocalStore.h"
#include "scripts/GameState.h"

namespace scripts {
namespace {

const bool saveBounded = [] {
  platform::LocalStore::limitFileSize(game::SAVE_NAME, game::MAX_SAVE_BYTES);
  return true;
}();

}  // namespace
}  // namespace scripts
