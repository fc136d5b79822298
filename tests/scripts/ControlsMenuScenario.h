#pragma once
// The controls menu reached as a player reaches it, for the scenario tests of that menu.
#include <gtest/gtest.h>

#include "engine/behavior/Script.h"
#include "scripts/controls/SetControls.h"
#include "support/scenario/Scenario.h"

namespace controls_menu_scenario {

inline scripts::controls::SetControls* menuOf(const kettrin::testing::Scenario& s) {
  return dynamic_cast<scripts::controls::SetControls*>(s.sceneScript("Set Controls"));
}

// From the options (scene 41) into the controls menu (scene 40), as the options' first row
// does, until the menu takes input; with `fadedIn`, also until it has faded in.
inline scripts::controls::SetControls* openMenu(kettrin::testing::Scenario& s, bool fadedIn = false) {
  using kettrin::behavior::Script;
  // A switch asked for while the start-up's own scene change runs would be dropped.
  EXPECT_TRUE(s.stepUntil([] { return !Script::isTransitioning(); }, 300));
  Script::switchScene(41);
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == 41 && !Script::isTransitioning(); }, 200));
  Script::switchScene(40);
  EXPECT_TRUE(s.stepUntil(
      [&] {
        scripts::controls::SetControls* m = s.sceneID() == 40 ? menuOf(s) : nullptr;
        return m != nullptr && m->_MenuOpen && !m->_StoppedMenu && m->_ControlOn &&
               (!fadedIn || m->_MenuOpacity >= 100);
      },
      300));
  return menuOf(s);
}

}  // namespace controls_menu_scenario
