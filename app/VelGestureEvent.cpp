/*
 * Renders a gesture event as one line of text, passing coordinates and any numeric payload through
 * a shared number formatter.
 */
#include "app/VelGestureEvent.h"

#include <cstdio>

namespace {

std::string num(double v) {
  char buf[40];
  // Fifteen significant digits print 0.1 as 0.1, where seventeen would give 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

std::string VelGestureEvent::toString() const {
  std::string s = type() + "(" + std::to_string(touchPointID) + "): local=(" + num(localX) + "," + num(localY) +
                  "), stage=(" + num(stageX) + "," + num(stageY) + "), extra=";
  if (const auto* p = std::get_if<platform::Point>(&extra)) {
    s += "Point(" + num(p->x) + "," + num(p->y) + ")";
  } else if (const auto* d = std::get_if<double>(&extra)) {
    s += num(*d);
  } else {
    s += "null";
  }
  return s;
}
