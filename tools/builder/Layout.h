#pragma once
// The layout rules of the menu screens, checked on the generated pictures as the screens show
// them: the actors a screen's data places, the ones its scripts create (from checks.json
// "menuScreens"), and the texts the controls menu draws from its settings. Each fault names the
// screen, the actor and the rule:
//   "overlap"  two buttons or labels overlap;
//   "border"   a button or label crosses a panel's border;
//   "fit"      a label does not fit inside its button at its own size;
//   "finger"   a finger does not stand beside its row, vertically centred on it within 2 px;
//   "contrast" a text's contrast against what is drawn under it is below 4.5:1;
//   "label"    two buttons of the screen read alike (letter case and spaces aside).
#include <vector>

#include "tools/builder/Source.h"

namespace tools {

std::vector<SourceError> checkMenuLayouts(const Source& source);

// The contrast ratio of two colours (0xRRGGBB, alpha ignored), from 1 to 21.
double contrastRatio(std::uint32_t a, std::uint32_t b);

}  // namespace tools
