#include "engine/utils/RGB.h"

#include "engine/utils/ColorBytes.h"

namespace kettrin::utils {

using namespace colorbytes;

void RGB::set(double nr, double ng, double nb) {
  r = nr;
  g = ng;
  b = nb;
}

void RGB::lerp(const RGB& other, RGB& result, double t) const {
  const double nr = r + (other.r - r) * t;
  const double ng = g + (other.g - g) * t;
  const double nb = b + (other.b - b) * t;
  result.set(nr, ng, nb);
}

int32_t RGB::getR8() const { return byte(r); }
int32_t RGB::getG8() const { return byte(g); }
int32_t RGB::getB8() const { return byte(b); }

int32_t RGB::get24() const { return s((u(byte(r)) << 16) | (u(byte(g)) << 8) | u(byte(b))); }

void RGB::set24(int32_t nr, int32_t ng, int32_t nb) {
  r = (nr & 0xFF) * K;
  g = (ng & 0xFF) * K;
  b = (nb & 0xFF) * K;
}

RGB& RGB::copy(RGB& target) const {
  target.set(r, g, b);
  return target;
}

int32_t RGB::setRGBi(int32_t nr, int32_t ng, int32_t nb) {
  return s((u(nr & 0xFF) << 16) | (u(ng & 0xFF) << 8) | u(nb & 0xFF));
}

int32_t RGB::setRGBf(double nr, double ng, double nb) {
  return s((u(cbyte(nr)) << 16) | (u(cbyte(ng)) << 8) | u(cbyte(nb)));
}

int32_t RGB::getR(int32_t c) { return s((u(c) >> 16) & 0xFF); }
int32_t RGB::getG(int32_t c) { return s((u(c) >> 8) & 0xFF); }
int32_t RGB::getB(int32_t c) { return s(u(c) & 0xFF); }
double RGB::getRf(int32_t c) { return getR(c) * K; }
double RGB::getGf(int32_t c) { return getG(c) * K; }
double RGB::getBf(int32_t c) { return getB(c) * K; }

int32_t RGB::setR(int32_t c, int32_t n) { return s((u(c) & 0xFF00FFFFu) | (u(n & 0xFF) << 16)); }
int32_t RGB::setG(int32_t c, int32_t n) { return s((u(c) & 0xFFFF00FFu) | (u(n & 0xFF) << 8)); }
int32_t RGB::setB(int32_t c, int32_t n) { return s((u(c) & 0xFFFFFF00u) | u(n & 0xFF)); }
int32_t RGB::setRf(int32_t c, double f) { return s((u(c) & 0xFF00FFFFu) | (u(cbyte(f)) << 16)); }
int32_t RGB::setGf(int32_t c, double f) { return s((u(c) & 0xFFFF00FFu) | (u(cbyte(f)) << 8)); }
int32_t RGB::setBf(int32_t c, double f) { return s((u(c) & 0xFFFFFF00u) | u(cbyte(f))); }

}  // namespace kettrin::utils
