// The sounds each script class plays from its own code (by sound ID; sounds named by a
// behaviour's attributes are found from the attributes). A scene's load decodes, or opens,
// only the sounds of the classes its actors, its behaviours and the actor types it can make
// use, so a class that plays a sound not listed here plays it with a decode in that step.
#include <cstdint>
#include <initializer_list>

#include "engine/behavior/CreatedTypes.h"
#include "scripts/GameState.h"

namespace scripts {
namespace {

namespace sound = game::sound;

struct Row {
  const char* className;
  std::initializer_list<int32_t> sounds;
};

[[maybe_unused]] const bool kDeclared = [] {
  const Row rows[] = {
      // Level pieces.
      {"scripts.ActorEvents_733", {sound::OPENING}},                           // boss door
      {"scripts.Design_485_485_SavingStatueBehavior", {sound::SAVING}},         // save statue
      {"scripts.ActorEvents_713", {sound::OPENING}},                            // floor switch 1
      {"scripts.ActorEvents_918", {sound::OPENING}},                            // floor switch 2
      {"scripts.Design_335_335_LockedDoorBehavior", {sound::OPENING}},          // locked door
      {"scripts.Design_522_522_TreasureBehavior", {sound::OPENING, sound::REVEAL}},
      {"scripts.ActorEvents_975", {sound::LEVEL_MUSIC}},                        // music starter
      // The player.
      {"scripts.ActorEvents_480", {sound::HURT}},
      {"scripts.Design_232_232_KnifeThrow", {sound::THROW}},
      {"scripts.Design_163_163_Jumping", {sound::JUMP}},
      {"scripts.ActorEvents_877", {sound::BURN, sound::LEVEL_MUSIC, sound::GAME_OVER}},
      {"scripts.ActorEvents_520", {sound::SPLASH, sound::LEVEL_MUSIC, sound::GAME_OVER}},
      {"scripts.ActorEvents_546", {sound::LEVEL_MUSIC, sound::GAME_OVER}},
      // Enemies.
      {"scripts.ActorEvents_747", {sound::EXPLOSION, sound::SHOCK}},            // boss defeat
      // Menus and their buttons.
      {"scripts.ActorEvents_985", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_983", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_981", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_979", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_1032", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_1051", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_863", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_940", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_859", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_673", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_657", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_1042", {sound::MENU_CONFIRM}},                     // save button
      {"scripts.Design_567_567_DesktopTimeTrialMenu", {sound::MENU_CONFIRM, sound::MENU_CURSOR, sound::TIME_TRIAL_START}},
      {"scripts.ActorEvents_943", {sound::OPENING}},                            // hidden unlock
      {"scripts.ActorEvents_873", {sound::MENU_CONFIRM}},                      // pause: resume
      {"scripts.ActorEvents_689", {sound::MENU_CONFIRM}},                      // pause: quit
      {"scripts.ActorEvents_687", {sound::MENU_CONFIRM, sound::MENU_CURSOR}},  // pause controller
      {"scripts.ActorEvents_1034", {sound::MENU_CONFIRM}},                     // option toggles
      {"scripts.ActorEvents_1036", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_1038", {sound::MENU_CONFIRM}},
      {"scripts.ActorEvents_776", {sound::EXPLOSION}},                          // delete save
      {"scripts.Design_556_556_OptionsDesktopMenuBehavior", {sound::MENU_CONFIRM, sound::MENU_CURSOR}},
      {"scripts.ActorEvents_1049", {sound::EXPLOSION}},                         // erase progress
      {"scripts.ActorEvents_977", {sound::MENU_CONFIRM}},                      // continue
      {"scripts.ActorEvents_932", {sound::TIME_TRIAL_START}},
      {"scripts.ActorEvents_671", {sound::MENU_CONFIRM}},                      // play / continue
      // Scenes.
      {"scripts.SceneEvents_0", {sound::LEVEL_MUSIC}},
      {"scripts.SceneEvents_1", {sound::MENU_CONFIRM, sound::MENU_CURSOR}},
      {"scripts.SceneEvents_3", {sound::TITLE_MUSIC}},
      {"scripts.SceneEvents_5", {sound::TITLE_MUSIC}},
      {"scripts.SceneEvents_6", {sound::MENU_CONFIRM, sound::MENU_CURSOR}},
      {"scripts.SceneEvents_12", {sound::TITLE_MUSIC}},
      {"scripts.SceneEvents_27", {sound::BOSS_MUSIC, sound::REVEAL, sound::SHOCK, sound::VICTORY}},
      {"scripts.SceneEvents_28", {sound::CREDITS_MUSIC}},
      {"scripts.SceneEvents_31", {sound::MENU_CONFIRM}},
      {"scripts.SceneEvents_39", {sound::CONFETTI, sound::MENU_CONFIRM}},
      {"scripts.SceneEvents_40", {sound::MENU_CONFIRM}},
      {"scripts.SceneEvents_41", {sound::MENU_CONFIRM}},
      {"scripts.SceneEvents_42", {sound::EXPLOSION, sound::MENU_CONFIRM, sound::MENU_CURSOR}},
  };
  for (const Row& row : rows) kettrin::behavior::declarePlayedSounds(row.className, row.sounds);
  return true;
}();

}  // namespace
}  // namespace scripts
