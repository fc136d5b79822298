#pragma once
// One corner set of an autotile format: for each quarter of a composed tile, the quarter
// piece of the source frame it is taken from, in half-tile units.
#include <string>

#include "platform/geom/Point.h"

namespace kettrin::models::scene {

class Corners {
 public:
  Corners(platform::Point tl, platform::Point tr, platform::Point bl, platform::Point br)
      : tl(tl), tr(tr), bl(bl), br(br) {}

  // "TL: (x=.., y=..), TR: ..., BL: ..., BR: ..."
  std::string toString() const;

  platform::Point tl;
  platform::Point tr;
  platform::Point bl;
  platform::Point br;
};

}  // namespace kettrin::models::scene
