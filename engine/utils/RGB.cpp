/*
 * Holds a colour as three floating-point channels and converts between that form and packed
 * 0xRRGGBB integers. The instance methods work on r, g and b; lerp and copy write their outcome
 * into an object the caller supplies. The static functions keep no state: they take a packed
 * colour and return a channel or a new packed colour. The registration at the end exposes both
 * groups by name and unpacks object arguments itself where a method takes an RGB.
 */
#include "engine/utils/RGB.h"

#include "engine/utils/ColorBytes.h"

namespace kettrin::utils {

using namespace colorbytes;

namespace {

using Args = std::span<const platform::Value>;
// A span does not check its index, so the size test is what allows a call with fewer arguments
// than expected.
double rgbNum(Args a, std::size_t i) { return i < a.size() ? platform::asNumber(a[i]) : 0.0; }

}  // namespace

RGB::RGB(Args a) : r(rgbNum(a, 0)), g(rgbNum(a, 1)), b(rgbNum(a, 2)) {}

void RGB::set(double nr, double ng, double nb) {
  r = nr;
  g = ng;
  b = nb;
}

// t is not limited to 0..1: going from 0.25 to 0.5 with t = 2 gives 0.75.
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
  // Just the low byte of each argument counts, so 256 is stored as 0 and -1 as if it were 255.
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

// The mask clears the target channel and keeps the other bits, the top byte included:
// setR(0x112233, 0xFF) gives 0xFF2233.
int32_t RGB::setR(int32_t c, int32_t n) { return s((u(c) & 0xFF00FFFFu) | (u(n & 0xFF) << 16)); }
int32_t RGB::setG(int32_t c, int32_t n) { return s((u(c) & 0xFFFF00FFu) | (u(n & 0xFF) << 8)); }
int32_t RGB::setB(int32_t c, int32_t n) { return s((u(c) & 0xFFFFFF00u) | u(n & 0xFF)); }
int32_t RGB::setRf(int32_t c, double f) { return s((u(c) & 0xFF00FFFFu) | (u(cbyte(f)) << 16)); }
int32_t RGB::setGf(int32_t c, double f) { return s((u(c) & 0xFFFF00FFu) | (u(cbyte(f)) << 8)); }
int32_t RGB::setBf(int32_t c, double f) { return s((u(c) & 0xFFFFFF00u) | u(cbyte(f))); }

KETTRIN_REGISTER(RGB, "com.kettrin.utils.RGB", ::platform::NoBase) {
  c.field("r", &RGB::r);
  c.field("g", &RGB::g);
  c.field("b", &RGB::b);
  c.method("set", &RGB::set);
  c.method("lerp", [](RGB& self, Args a) {
    RGB* other = a.size() > 0 ? a[0].as<RGB>() : nullptr;
    RGB* result = a.size() > 1 ? a[1].as<RGB>() : nullptr;
    // Without both objects the call does nothing. A missing t counts as 0, which makes result
    // equal to self.
    if (other && result) self.lerp(*other, *result, rgbNum(a, 2));
    return platform::Value();
  });
  c.method("getR8", &RGB::getR8);
  c.method("getG8", &RGB::getG8);
  c.method("getB8", &RGB::getB8);
  c.method("get24", &RGB::get24);
  c.method("set24", &RGB::set24);
  c.method("copy", [](RGB& self, Args a) {
    RGB* target = a.empty() ? nullptr : a[0].as<RGB>();
    if (!target) return platform::Value();
    // Hands back the target that was passed in, not a new object.
    return platform::Value(&self.copy(*target));
  });
  c.staticMethod("setRGBi", &RGB::setRGBi);
  c.staticMethod("setRGBf", &RGB::setRGBf);
  c.staticMethod("getR", &RGB::getR);
  c.staticMethod("getG", &RGB::getG);
  c.staticMethod("getB", &RGB::getB);
  c.staticMethod("getRf", &RGB::getRf);
  c.staticMethod("getGf", &RGB::getGf);
  c.staticMethod("getBf", &RGB::getBf);
  c.staticMethod("setR", &RGB::setR);
  c.staticMethod("setG", &RGB::setG);
  c.staticMethod("setB", &RGB::setB);
  c.staticMethod("setRf", &RGB::setRf);
  c.staticMethod("setGf", &RGB::setGf);
  c.staticMethod("setBf", &RGB::setBf);
}

}  // namespace kettrin::utils
