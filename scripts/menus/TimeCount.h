#pragma once
// The time-trial clock's time text, the one time format of the game: minutes without
// leading zeros, `minuteSecond`, two digits of seconds, `secondDecimals`, two digits of
// hundredths. Digits are cut, never rounded, and come from the floating-point value as it
// stands, so 0.29 reads "0:00:28"; a negative time follows the same arithmetic.
#include <string>

namespace scripts::menus {

std::string formatTimer(double seconds, const std::string& minuteSecond, const std::string& secondDecimals);

}  // namespace scripts::menus
