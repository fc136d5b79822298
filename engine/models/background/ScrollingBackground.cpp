/*
 * Hands the picture arguments to ImageBackground, whose constructor may load the frames before the
 * two velocities are stored, and overrides draw with an empty body, so a call to it paints
 * nothing.
 */
#include "engine/models/background/ScrollingBackground.h"

namespace kettrin::models::background {

ScrollingBackground::ScrollingBackground(std::int32_t ID, std::int32_t atlasID, std::string name,
                                         std::vector<std::int32_t> durations, double parallaxX, double parallaxY,
                                         bool repeats, double xVelocity, double yVelocity)
    : ImageBackground(ID, atlasID, std::move(name), std::move(durations), parallaxX, parallaxY, repeats),
      xVelocity(xVelocity),
      yVelocity(yVelocity) {}

void ScrollingBackground::draw(platform::Graphics&, int, int, int, int) {}

}  // namespace kettrin::models::background
