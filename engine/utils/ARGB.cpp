/*
 * Converts colours between four double channels, nominally 0 to 1, and bytes packed into one
 * 32-bit integer. Instance methods read or overwrite the a, r, g and b fields, while the static
 * ones work on packed integers and plain numbers. Fractions become bytes through byte in the
 * instance methods and through the clamping cbyte in the static ones; bytes become fractions by
 * multiplying by K. The registration at the end exposes the fields and methods by name, with
 * wrappers where an argument must be an ARGB object.
 */
#include "engine/utils/ARGB.h"

#include "engine/utils/ColorBytes.h"

namespace kettrin::utils {

using namespace colorbytes;

namespace {

using Args = std::span<const platform::Value>;
// The bounds check comes before the read, so a script may pass fewer arguments than a call takes.
double argbNum(Args a, std::size_t i) { return i < a.size() ? platform::asNumber(a[i]) : 0.0; }

}  // namespace

ARGB::ARGB(Args v) : a(argbNum(v, 0)), r(argbNum(v, 1)), g(argbNum(v, 2)), b(argbNum(v, 3)) {}

void ARGB::set(double na, double nr, double ng, double nb) {
  a = na;
  r = nr;
  g = ng;
  b = nb;
}

// Each channel moves the fraction t of the way to other: from 0.2 to 0.6 with t = 0.25 gives 0.3.
// Nothing clamps t, so a value outside 0..1 extrapolates. The four results are worked out before
// set writes them, so result may be this colour or other.
void ARGB::lerp(const ARGB& other, double t, ARGB& result) const {
  const double na = a + (other.a - a) * t;
  const double nr = r + (other.r - r) * t;
  const double ng = g + (other.g - g) * t;
  const double nb = b + (other.b - b) * t;
  result.set(na, nr, ng, nb);
}

int32_t ARGB::getA8() const { return byte(a); }
int32_t ARGB::getR8() const { return byte(r); }
int32_t ARGB::getG8() const { return byte(g); }
int32_t ARGB::getB8() const { return byte(b); }

// Expects channels in 0..1, because byte does not clamp and a larger value would reach into the
// bits of the next channel up. Alpha is left out.
int32_t ARGB::get24() const { return s((u(byte(r)) << 16) | (u(byte(g)) << 8) | u(byte(b))); }

// Only the low eight bits of each argument count, so 256 is taken as 0. Alpha keeps its value.
void ARGB::set24(int32_t nr, int32_t ng, int32_t nb) {
  r = (nr & 0xFF) * K;
  g = (ng & 0xFF) * K;
  b = (nb & 0xFF) * K;
}

// The parts are shifted as unsigned values because an alpha byte of 128 or more reaches the sign
// bit. Opaque red gives 0xFFFF0000, which is negative as an int32_t.
int32_t ARGB::get32() const {
  return s((u(byte(a)) << 24) | (u(byte(r)) << 16) | (u(byte(g)) << 8) | u(byte(b)));
}

void ARGB::set32(int32_t na, int32_t nr, int32_t ng, int32_t nb) {
  a = (na & 0xFF) * K;
  r = (nr & 0xFF) * K;
  g = (ng & 0xFF) * K;
  b = (nb & 0xFF) * K;
}

ARGB& ARGB::copy(ARGB& target) const {
  target.set(a, r, g, b);
  return target;
}

// na needs no mask, since the shift by 24 pushes its higher bits out; the other three would
// otherwise run into their neighbours.
int32_t ARGB::setARGBi(int32_t na, int32_t nr, int32_t ng, int32_t nb) {
  return s((u(na) << 24) | (u(nr & 0xFF) << 16) | (u(ng & 0xFF) << 8) | u(nb & 0xFF));
}

// cbyte holds each fraction to 0..1 first, so 1.5 packs as 255 and cannot disturb another channel.
int32_t ARGB::setARGBf(double na, double nr, double ng, double nb) {
  return s((u(cbyte(na)) << 24) | (u(cbyte(nr)) << 16) | (u(cbyte(ng)) << 8) | u(cbyte(nb)));
}

// For example, 0x80FF0000 gives a of about 0.502, r of 1, and g and b of 0.
ARGB ARGB::toARGB(int32_t c) {
  const uint32_t v = u(c);
  return ARGB((v >> 24) * K, ((v >> 16) & 0xFF) * K, ((v >> 8) & 0xFF) * K, (v & 0xFF) * K);
}

int32_t ARGB::getRGB(int32_t c) { return s(u(c) & 0xFFFFFFu); }

// Keeps the alpha of c. The new parts are not masked, so each must already be in 0..255.
int32_t ARGB::setRGB(int32_t c, int32_t nr, int32_t ng, int32_t nb) {
  return s((u(c) & 0xFF000000u) | (u(nr) << 16) | (u(ng) << 8) | u(nb));
}

int32_t ARGB::getA(int32_t c) { return s(u(c) >> 24); }
double ARGB::getAf(int32_t c) { return getA(c) * K; }
int32_t ARGB::getR(int32_t c) { return s((u(c) >> 16) & 0xFF); }
int32_t ARGB::getG(int32_t c) { return s((u(c) >> 8) & 0xFF); }
int32_t ARGB::getB(int32_t c) { return s(u(c) & 0xFF); }
double ARGB::getRf(int32_t c) { return getR(c) * K; }
double ARGB::getGf(int32_t c) { return getG(c) * K; }
double ARGB::getBf(int32_t c) { return getB(c) * K; }

// The single-channel setters clear one byte of c with a mask and then OR the new byte into the
// gap.
int32_t ARGB::setA(int32_t c, int32_t n) { return s((u(c) & 0x00FFFFFFu) | (u(n) << 24)); }
int32_t ARGB::setAf(int32_t c, double f) { return s((u(c) & 0x00FFFFFFu) | (u(cbyte(f)) << 24)); }
int32_t ARGB::setR(int32_t c, int32_t n) { return s((u(c) & 0xFF00FFFFu) | (u(n & 0xFF) << 16)); }
int32_t ARGB::setRf(int32_t c, double f) { return s((u(c) & 0xFF00FFFFu) | (u(cbyte(f)) << 16)); }
// n goes in unmasked and must be in 0..255; a higher bit would land in red.
int32_t ARGB::setG(int32_t c, int32_t n) { return s((u(c) & 0xFFFF00FFu) | (u(n) << 8)); }
int32_t ARGB::setGf(int32_t c, double f) { return s((u(c) & 0xFFFF00FFu) | (u(cbyte(f)) << 8)); }
int32_t ARGB::setB(int32_t c, int32_t n) { return s((u(c) & 0xFFFFFF00u) | u(n)); }
int32_t ARGB::setBf(int32_t c, double f) { return s((u(c) & 0xFFFFFF00u) | u(cbyte(f))); }

KETTRIN_REGISTER(ARGB, "com.kettrin.utils.ARGB", ::platform::NoBase) {
  c.field("a", &ARGB::a);
  c.field("r", &ARGB::r);
  c.field("g", &ARGB::g);
  c.field("b", &ARGB::b);
  c.method("set", &ARGB::set);
  c.method("lerp", [](ARGB& self, Args v) {
    ARGB* other = v.size() > 0 ? v[0].as<ARGB>() : nullptr;
    ARGB* result = v.size() > 2 ? v[2].as<ARGB>() : nullptr;
    if (other && result) self.lerp(*other, argbNum(v, 1), *result);
    return platform::Value();
  });
  c.method("getA8", &ARGB::getA8);
  c.method("getR8", &ARGB::getR8);
  c.method("getG8", &ARGB::getG8);
  c.method("getB8", &ARGB::getB8);
  c.method("get24", &ARGB::get24);
  c.method("set24", &ARGB::set24);
  c.method("get32", &ARGB::get32);
  c.method("set32", &ARGB::set32);
  // Hands back the same target object that was passed in, or an empty Value when the first
  // argument is not an ARGB.
  c.method("copy", [](ARGB& self, Args v) {
    ARGB* target = v.empty() ? nullptr : v[0].as<ARGB>();
    if (!target) return platform::Value();
    return platform::Value(&self.copy(*target));
  });
  c.staticMethod("setARGBi", &ARGB::setARGBi);
  c.staticMethod("setARGBf", &ARGB::setARGBf);
  c.staticMethod("getRGB", &ARGB::getRGB);
  c.staticMethod("setRGB", &ARGB::setRGB);
  c.staticMethod("getA", &ARGB::getA);
  c.staticMethod("getAf", &ARGB::getAf);
  c.staticMethod("getR", &ARGB::getR);
  c.staticMethod("getG", &ARGB::getG);
  c.staticMethod("getB", &ARGB::getB);
  c.staticMethod("getRf", &ARGB::getRf);
  c.staticMethod("getGf", &ARGB::getGf);
  c.staticMethod("getBf", &ARGB::getBf);
  c.staticMethod("setA", &ARGB::setA);
  c.staticMethod("setAf", &ARGB::setAf);
  c.staticMethod("setR", &ARGB::setR);
  c.staticMethod("setRf", &ARGB::setRf);
  c.staticMethod("setG", &ARGB::setG);
  c.staticMethod("setGf", &ARGB::setGf);
  c.staticMethod("setB", &ARGB::setB);
  c.staticMethod("setBf", &ARGB::setBf);
}

}  // namespace kettrin::utils
