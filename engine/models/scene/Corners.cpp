/*
 * Formats a corner set as one line of text, with floatToText rendering the coordinates and the
 * corners in TL, TR, BL, BR order.
 */
#include "engine/models/scene/Corners.h"

#include "platform/runtime/Numbers.h"

namespace kettrin::models::scene {

namespace {

std::string pointText(const platform::Point& p) {
  return "(x=" + platform::floatToText(p.x) + ", y=" + platform::floatToText(p.y) + ")";
}

}  // namespace

std::string Corners::toString() const {
  return "TL: " + pointText(tl) + ", TR: " + pointText(tr) + ", BL: " + pointText(bl) + ", BR: " + pointText(br);
}

}  // namespace kettrin::models::scene
