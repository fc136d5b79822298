#pragma once
// The vocabulary the game's scripts share: names of game attributes, of "Items List" and
// "Achievements List" entries and of messages, and the IDs of scenes, actor types, groups,
// sounds, fonts and sound channels. Scripts name these values through this header only,
// never as bare texts or numbers, so that a name used by several scripts is written once.
#include <cstdint>

namespace scripts::game {

// Game attributes: held by the engine for the whole run, saved under SAVE_NAME.
namespace attr {
inline constexpr const char* PLAYER_HEALTH = "Player Health";
inline constexpr const char* LIFE_FRUITS_COLLECTED = "Life Fruits Collected";
inline constexpr const char* ITEMS_LIST = "Items List";
inline constexpr const char* SAVING_STATUE_NUMBER = "Saving Statue Number";
inline constexpr const char* TIME_TRIAL_MODE_ON = "Time Trial Mode On";
inline constexpr const char* TIME_COUNTER = "Time Counter";
inline constexpr const char* DEATH_COUNTER = "Death Counter";
inline constexpr const char* PLAYER_X = "Player X";
inline constexpr const char* PLAYER_Y = "Player Y";
inline constexpr const char* RESPAWN_X = "Respawn X";
inline constexpr const char* RESPAWN_Y = "Respawn Y";
inline constexpr const char* LOCATION_LIST = "Location List";
inline constexpr const char* ACHIEVEMENTS_LIST = "Achievements List";
inline constexpr const char* KNIFES = "Knifes";
inline constexpr const char* INTERNAL_GLOBAL_HEALTH = "INTERNALGLOBALHEALTH";
inline constexpr const char* FULLSCREEN = "Fullscreen";
inline constexpr const char* MUTE = "Mute?";
inline constexpr const char* MUTE_SOUNDS = "Mute Sounds";
inline constexpr const char* IPHONEX_ADJUSTMENT_X = "iPhoneX Adjustment X";
inline constexpr const char* IPHONEX_ADJUSTMENT_Y = "iPhoneX Adjustment Y";
inline constexpr const char* TIME_TRIAL_UNLOCKED = "Time Trial Unlocked";
inline constexpr const char* AD_COUNTER = "Ad Counter";
inline constexpr const char* BEST_TIME = "Best Time";
inline constexpr const char* LEAST_DEATHS = "Least Deaths";
inline constexpr const char* CONTROL_CONFIG = "ControlConfig";
}  // namespace attr

// The studio's pages that the links menu and the link buttons open: fixed addresses only.
namespace link {
inline constexpr const char* FOLLOW_PAGE = "https://example.org/brellow/follow";
inline constexpr const char* SOCIAL_PAGE = "https://example.org/brellow/social";
inline constexpr const char* GALLERY_PAGE = "https://example.org/brellow/gallery";
inline constexpr const char* PORTFOLIO_PAGE = "https://example.org/brellow/portfolio";
}  // namespace link

// The one save slot of the game.
inline constexpr const char* SAVE_NAME = "mySave";
// The largest file of SAVE_NAME that is read; a larger one is moved aside unread (it holds
// the start for seconds while it is read). The largest save the game writes, every game
// attribute at its widest and every gamepad input of a saved configuration bound, is some
// 45 kB, and each repeated hidden unlock of the title adds ten item names (145 bytes): the
// bound leaves room for some 28,000 of those. A file at the bound is read in well under a
// tenth of a second.
inline constexpr std::uintmax_t MAX_SAVE_BYTES = 4u << 20;
// The input system keeps saved gamepad bindings in the store of this prefix and their name.
inline constexpr const char* GAMEPAD_STORE_PREFIX = "_jc-";

// Entries of "Items List": the thirteen chest items in the order of a chest's item table,
// then the progress flags. A locked door's own open flag is game data (its "DoorXOpen").
namespace item {
inline constexpr const char* MAP = "Map";
inline constexpr const char* KEY1 = "Key1";
inline constexpr const char* KEY2 = "Key2";
inline constexpr const char* KEY3 = "Key3";
inline constexpr const char* BOSSKEY = "Bosskey";
inline constexpr const char* FRUIT1 = "Fruit1";
inline constexpr const char* FRUIT2 = "Fruit2";
inline constexpr const char* FRUIT3 = "Fruit3";
inline constexpr const char* FRUIT4 = "Fruit4";
inline constexpr const char* GLOVE = "Glove";
inline constexpr const char* KNIVES = "Knives";
inline constexpr const char* BOOTS = "Boots";
inline constexpr const char* SOLES = "Soles";
inline constexpr const char* CHEST_ITEMS[] = {MAP, KEY1, KEY2, KEY3, BOSSKEY, FRUIT1, FRUIT2,
                                              FRUIT3, FRUIT4, GLOVE, KNIVES, BOOTS, SOLES};
inline constexpr const char* BUTTON1 = "Button1";
inline constexpr const char* BUTTON2 = "Button2";
inline constexpr const char* BLOCK_CHECKPOINT = "BlockCheckpoint";
inline constexpr const char* BLOCK_CHECKPOINT2 = "BlockCheckpoint2";
inline constexpr const char* DEAD = "Dead";
}  // namespace item

// Entries of "Achievements List".
namespace achievement {
inline constexpr const char* SPIDER_STOMPER = "SpiderStomper";
inline constexpr const char* STATUE_SHUNNER = "StatueShunner";
inline constexpr const char* DAREDEVIL = "Daredevil";
inline constexpr const char* DANGER_DODGER = "DangerDodger";
inline constexpr const char* FLEET_FEET = "FleetFeet";
inline constexpr const char* SPEED_RUNNER = "SpeedRunner";
inline constexpr const char* CREDITS = "Credits";
}  // namespace achievement

// Messages: custom events (no arguments) and custom blocks (with an argument list).
namespace msg {
inline constexpr const char* CUSTOM_EVENT = "_customEvent_";
inline constexpr const char* CUSTOM_BLOCK = "_customBlock_";
inline constexpr const char* BOSS_DEAD = "_customEvent_BossDead";
inline constexpr const char* CAN_MOVE = "_customEvent_CanMove";
inline constexpr const char* SHOOT = "_customEvent_Shoot";
inline constexpr const char* FLICKER = "_customEvent_Flicker";
inline constexpr const char* FADE = "_customEvent_Fade";
inline constexpr const char* SAVE = "_customEvent_Save";
inline constexpr const char* RESPAWN = "_customEvent_Respawn";
inline constexpr const char* INVINCIBLE = "_customEvent_Invincible";
inline constexpr const char* INTERRUPT_TIMER = "_customEvent_InterruptTimer";
inline constexpr const char* CONTINUE_TIMER = "_customEvent_ContinueTimer";
inline constexpr const char* START_DRAWING_TIMER = "_customEvent_StartDrawingTimer";
inline constexpr const char* STOP_DRAWING_TIMER = "_customEvent_StopDrawingTimer";
inline constexpr const char* MUTE = "_customEvent_Mute";
inline constexpr const char* MUTE_SOUND = "_customEvent_MuteSound";
inline constexpr const char* PAUSE_COOLDOWN = "_customEvent_PauseCooldown";
inline constexpr const char* RESUME_GAME = "_customEvent_ResumeGame";
inline constexpr const char* RELEASED = "_customEvent_Released";
inline constexpr const char* SETUP_CONTROLS = "SetupControls";  // shouted as CUSTOM_EVENT + this
inline constexpr const char* ACHIEVEMENT_STEAM = "AchievementSteam";
inline constexpr const char* CONFETTI = "_customEvent_Confetti";
inline constexpr const char* DAMAGE = "_customBlock_Damage";
inline constexpr const char* HEAL = "_customBlock_Heal";
inline constexpr const char* FULL_RESTORE = "_customBlock_FullRestore";
inline constexpr const char* SET_HEALTH = "_customBlock_SetHealth";
inline constexpr const char* SET_INVINCIBILITY = "_customBlock_SetInvincibility";
inline constexpr const char* GET_CURRENT_HEALTH = "_customBlock_GetCurrentHealth";
inline constexpr const char* GET_MAX_HEALTH = "_customBlock_GetMaxHealth";
inline constexpr const char* GET_INVINCIBILITY = "_customBlock_GetInvincibility";
inline constexpr const char* RESIZE_SCENE_MENU_WINDOW = "_customBlock_ResizeSceneMenuWindow";
// Events between two controls menus (each sent as CUSTOM_EVENT + this).
inline constexpr const char* STOP_MENU = "StopMenu";
inline constexpr const char* HIDE_MENU = "HideMenu";
inline constexpr const char* SHOW_MENU = "ShowMenu";
inline constexpr const char* RESTART_MENU = "RestartMenu";
inline constexpr const char* ACTIVATE_OPTIONS = "ActivateOptions";
inline constexpr const char* LOOP_ANIM = "_customBlock_LoopAnim";
inline constexpr const char* CLEAR_ANIM_CAT = "_customBlock_ClearAnimCat";
inline constexpr const char* CLEAR_CAT = "_customBlock_ClearCat";
inline constexpr const char* SLOW_TO_MAX = "_customBlock_SlowToMax";
}  // namespace msg

// Behaviour display names that scripts address by say.
namespace behavior {
inline constexpr const char* HEALTH_MANAGER = "Health Manager";
inline constexpr const char* ANIMATION_MANAGER = "Animation Manager";
inline constexpr const char* EXPLODE_ON_DEATH = "Explode On Death";
inline constexpr const char* SET_CONTROLS = "Set Controls";
inline constexpr const char* RESIZE_SCENE_MENU_WINDOW = "Resize Scene Menu Window";
// The one menu that a closing controls menu tells to activate its options.
inline constexpr const char* DISPLAY_OPTIONS = "Display Options";
inline constexpr const char* WALKING = "Walking";
inline constexpr const char* TIME_COUNT = "Time Count";
}  // namespace behavior

// Actor values shared by the player's behaviours and read by hazards.
namespace value {
inline constexpr const char* ON_GROUND = "On Ground?";
inline constexpr const char* FACING_RIGHT = "Facing Right?";
inline constexpr const char* IS_JUMPING = "Is Jumping?";
inline constexpr const char* IS_FALLING = "Is Falling?";
inline constexpr const char* IS_DUCKING = "Is Ducking?";
inline constexpr const char* IS_SLOPE_SLIDING = "Is Slope Sliding?";
inline constexpr const char* IS_WALL_SLIDING = "Is Wall Sliding?";
inline constexpr const char* INVINCIBLE = "Invincible";
}  // namespace value

// Controls that scripts name themselves, not through a control attribute.
namespace control {
inline constexpr const char* LEFT = "Left";
inline constexpr const char* RIGHT = "Right";
}  // namespace control

// The room letter of the boss arena, where the camera no longer follows the player.
inline constexpr const char* BOSS_ROOM_LETTER = "R";

// Actor types named by the scripts.
namespace actortype {
inline constexpr int32_t PLAYER = 480;
inline constexpr int32_t HURT_PLAYER = 506;
inline constexpr int32_t DYING_PLAYER = 546;
inline constexpr int32_t DYING_PLAYER_WATER = 520;
inline constexpr int32_t DYING_PLAYER_LAVA = 877;
inline constexpr int32_t SCRIPTED_PLAYER = 737;
inline constexpr int32_t KNIFE = 484;
inline constexpr int32_t KNIFE_COUNT_RESET = 494;
inline constexpr int32_t HIT_EFFECT = 508;
inline constexpr int32_t FINAL_BOSS = 745;
inline constexpr int32_t BOSS_DEFEAT = 747;
inline constexpr int32_t BOSS_PROJECTILE = 753;
inline constexpr int32_t ENEMY_PROJECTILE = 727;
inline constexpr int32_t EXPLOSION = 504;
inline constexpr int32_t TITLE_CARD = 625;
inline constexpr int32_t RUN_STATISTICS = 934;
inline constexpr int32_t MESSAGE_BOX = 534;
inline constexpr int32_t MESSAGE_PROMPT = 536;
inline constexpr int32_t HEARTS_3 = 544;
inline constexpr int32_t HEARTS_4 = 549;
inline constexpr int32_t HEARTS_5 = 551;
inline constexpr int32_t HEARTS_6 = 851;
inline constexpr int32_t HEARTS_7 = 853;
inline constexpr int32_t HEARTS_DISPLAYS[] = {HEARTS_3, HEARTS_4, HEARTS_5, HEARTS_6, HEARTS_7};
inline constexpr int32_t HUD_PIECES[] = {832, 949, 951, 953, 955, 957, 959, 961, 963};
inline constexpr int32_t HUD_BOTTOM_RIGHT = 832;  // hidden while a chest's message shows
inline constexpr int32_t KNIFE_ICONS[] = {955, 959};
inline constexpr int32_t SAVING_DISPLAY = 635;
inline constexpr int32_t PUSHABLE_BLOCK = 482;
inline constexpr int32_t CHECKPOINT_BLOCK = 525;
inline constexpr int32_t PRESSED_SWITCH = 715;
inline constexpr int32_t SWITCH_INDICATOR_1 = 717;
inline constexpr int32_t SWITCH_INDICATOR_2 = 920;
inline constexpr int32_t MUSIC_STARTER = 975;
inline constexpr int32_t MENU_FINGER = 987;
inline constexpr int32_t CONFETTI_PIECE = 989;
inline constexpr int32_t TITLE_MENU_BUTTONS[] = {671, 673, 859, 863, 940, 977, 979, 981, 983, 985};
inline constexpr int32_t ERASE_MENU_YES = 1049;
inline constexpr int32_t ERASE_MENU_NO = 1051;
inline constexpr int32_t PAUSE_CONTROLLER = 687;
inline constexpr int32_t MAP_COVER = 845;
inline constexpr int32_t SCREEN_ORIGIN_PIECE = 973;
inline constexpr int32_t MAP_MARKER = 780;
inline constexpr int32_t TITLE_ROW_BUTTONS[] = {977, 979, 981, 983, 985};
// The buttons of the other main-menu layout, which the title scene takes away.
inline constexpr int32_t OTHER_MENU_BUTTONS[] = {671, 673, 859, 940, 863};
}  // namespace actortype

// Actor groups named by number.
namespace group {
inline constexpr int32_t PLAYERS = 0;
inline constexpr int32_t BLOCKS = 4;     // press floor switches, clear blockers, hurt 623 from above
inline constexpr int32_t BOSS_HITS = 6;  // hits that make the boss blink
inline constexpr int32_t STOMPABLE = 7;
inline constexpr int32_t PLATFORMS = 9;  // moving platforms; a hurt ends on them
inline constexpr int32_t WATER = 12;
inline constexpr int32_t HARMFUL = 13;
inline constexpr int32_t LAVA = 14;
inline constexpr int32_t PAUSE_OVERLAY = 11;  // the pause overlay's actors, cleared on resume
}  // namespace group

// Sound channels: music on 1 (looped), effects on 2 and 3, the health manager's sounds on 4.
namespace channel {
inline constexpr int32_t MUSIC = 1;
inline constexpr int32_t EFFECTS = 2;
inline constexpr int32_t EFFECTS2 = 3;
inline constexpr int32_t HEALTH = 4;
}  // namespace channel

// Sounds named by the scripts.
namespace sound {
inline constexpr int32_t MENU_CONFIRM = 261;
inline constexpr int32_t JUMP = 261;
inline constexpr int32_t HURT = 496;
inline constexpr int32_t LEVEL_MUSIC = 498;
inline constexpr int32_t THROW = 499;
inline constexpr int32_t SPLASH = 522;
inline constexpr int32_t OPENING = 529;
inline constexpr int32_t REVEAL = 530;
inline constexpr int32_t GAME_OVER = 548;
inline constexpr int32_t SAVING = 637;
inline constexpr int32_t TITLE_MUSIC = 656;
inline constexpr int32_t BOSS_MUSIC = 736;
inline constexpr int32_t SHOCK = 743;
inline constexpr int32_t EXPLOSION = 755;
inline constexpr int32_t VICTORY = 756;
inline constexpr int32_t CREDITS_MUSIC = 775;
inline constexpr int32_t BURN = 879;
inline constexpr int32_t CONFETTI = 991;
inline constexpr int32_t MENU_CURSOR = 1046;
inline constexpr int32_t TIME_TRIAL_START = 1053;
}  // namespace sound

// Fonts named by the scripts.
namespace font {
inline constexpr int32_t STATS = 937;
}  // namespace font

// Scenes named by the scripts.
namespace scene {
inline constexpr int32_t STARTUP = 4;
inline constexpr int32_t INTRO = 3;
inline constexpr int32_t SPLASH = 5;
inline constexpr int32_t TITLE = 1;
inline constexpr int32_t FIRST_LEVEL = 8;
// Where a continued game starts, for "Saving Statue Number" 1 to 6.
inline constexpr int32_t CONTINUE_SCENES[] = {9, 16, 15, 25, 32, 35};
inline constexpr int32_t LINKS_MENU = 6;
inline constexpr int32_t RESULTS = 39;
inline constexpr int32_t BACK_TO_TITLE_MENU = 41;
inline constexpr int32_t BOSS_ARENA = 27;
inline constexpr int32_t CREDITS = 28;
inline constexpr int32_t RETURN_TO_TITLE = 12;
inline constexpr int32_t CONTROLS_MENU = 40;
inline constexpr int32_t EXTRAS = 31;
inline constexpr int32_t ERASE_MENU = 42;
inline constexpr int32_t ROOM_EXIT_A = 35;
inline constexpr int32_t ROOM_EXIT_B = 38;
}  // namespace scene

// Where the player arrives in the boss arena.
inline constexpr int32_t ARENA_ARRIVAL_X = 320;
inline constexpr int32_t ARENA_ARRIVAL_Y = 224;
// Where a new game puts the player in the first level.
inline constexpr int32_t NEW_GAME_X = 192;
inline constexpr int32_t NEW_GAME_Y = -96;
// The standard scene fade colour of the game's scripts.
inline constexpr int32_t FADE_COLOR = 0x204631;
// Where a queued music starter stands: outside the scene, on the layer of ID 0.
inline constexpr int32_t MUSIC_STARTER_X = -32;
inline constexpr int32_t MUSIC_STARTER_Y = -32;
// Layer IDs of the actors queued for the next scene.
inline constexpr int32_t PLAYER_LAYER_ID = 1;
inline constexpr int32_t QUEUED_LAYER_ID = 0;
// Channel volumes: the music plays at 0.4, effects at 1; muted is 0.
inline constexpr double MUSIC_VOLUME = 0.4;
inline constexpr double EFFECTS_VOLUME = 1;

}  // namespace scripts::game
