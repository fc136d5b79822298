#pragma once
// The checks of the control settings a save brings back: the keyboard configuration (one key
// list per control) and the control configuration (one "<control>/<gamepad inputs>" text per
// control). Each says why an entry cannot stand for its control, or nothing when it can, so
// that a bad entry is skipped with a line naming the save and the control.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace scripts::controls::saved {

// Far more keys than any control is bound to.
inline constexpr std::size_t kMaxKeysPerControl = 16;
// Far longer than the entry of a control with every input of a gamepad bound to it.
inline constexpr std::size_t kMaxEntryLength = 512;
// The platform reports devices, buttons, axes and hats by numbers of one byte.
inline constexpr int32_t kMaxInputNumber = 255;

// Why a saved key list cannot bind its control; empty when it can: a list of 1 to
// kMaxKeysPerControl key codes, whole numbers from 1 to the last code the engine takes.
std::string unusableKeys(const platform::Value& keyList);

// True for a gamepad input id as the input system writes them: "<pad>, <button>",
// "<pad>, +axis <n>", "<pad>, -axis <n>" or "<pad>, <up|down|left|right> hat", with numbers of
// at most three digits up to kMaxInputNumber, without leading zeros, and nothing else.
bool isGamepadInputId(std::string_view id);

// Why a control-configuration entry cannot stand for `control`; empty when it can: a text of at
// most kMaxEntryLength characters without control characters, the control's name, one "/" and
// its gamepad input ids separated by "|" (none for a control without one).
std::string unusablePads(const platform::Value& entry, const std::string& control);

}  // namespace scripts::controls::saved
