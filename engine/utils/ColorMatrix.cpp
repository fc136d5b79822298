/*
 * Builds 4 x 5 colour matrices: each row makes one output channel from red, green, blue, alpha and
 * a fixed offset on the 0..255 scale. Most operations fill an Op and pass it to combine, which
 * multiplies it onto the current matrix so that the newest step acts first on a colour. The
 * current offsets take no part in that product, so an offset lasts only until the next combining
 * step. The single-axis rotations and the shears instead restart from identity. The finished
 * matrix is read out through getFilter, toArray, transformVector or applyMatrix.
 */
#include "engine/utils/ColorMatrix.h"

#include <cmath>
#include <span>

#include "engine/utils/IntMath.h"
#include "engine/utils/Utils.h"

namespace kettrin::utils {
namespace {

// Degrees times this give radians: 180 becomes about 3.14159.
constexpr double kRad = 0.01745329251994278;
// Takes a byte in 0..255 to a fraction in 0..1.
constexpr double kByte = 0.00392156862745098;

// Identity rows, to be overwritten by the operation at hand.
struct Op {
  // The ones sit at indexes 0, 6, 12 and 18, the diagonal of the four rows. A row that an
  // operation does not replace therefore passes its channel through unchanged.
  double n[20] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  // i is 0 to 3 for red, green, blue and alpha, and is not checked; row 3 starts at index 15. The
  // whole row is replaced, offset included.
  void row(int i, double r, double g, double b, double a, double o) {
    double* p = n + i * 5;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
    p[4] = o;
  }
};

// The simulation matrices, rows (r, g, b) for the output red, green and blue.
constexpr double kDeficiency[8][9] = {
    {0.567, 0.433, 0, 0.558, 0.442, 0, 0, 0.242, 0.758},
    {0.817, 0.183, 0, 0.333, 0.667, 0, 0, 0.125, 0.875},
    {0.625, 0.375, 0, 0.7, 0.3, 0, 0, 0.3, 0.7},
    {0.8, 0.2, 0, 0.258, 0.742, 0, 0, 0.142, 0.858},
    {0.95, 0.05, 0, 0, 0.433, 0.567, 0, 0.475, 0.525},
    {0.967, 0.033, 0, 0, 0.733, 0.267, 0, 0.183, 0.817},
    {0.299, 0.587, 0.114, 0.299, 0.587, 0.114, 0.299, 0.587, 0.114},
    {0.618, 0.32, 0.062, 0.163, 0.775, 0.062, 0.163, 0.32, 0.516},
};

// P = M[.,1..4] x N: the new offsets are M's 4x4 part applied to N's offsets.
void product(const double (&m)[20], const double (&n)[20], double (&p)[20]) {
  // p must be a separate array from m and n, because their entries are still read after the first
  // results are written. The callers use local arrays for this.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 5; ++j) {
      // m's fifth column is never read. With j = 4 this sums m's weights times n's offsets, so an
      // n without offsets gives a result without offsets.
      p[i * 5 + j] = m[i * 5 + 0] * n[0 * 5 + j] + m[i * 5 + 1] * n[1 * 5 + j] + m[i * 5 + 2] * n[2 * 5 + j] +
                     m[i * 5 + 3] * n[3 * 5 + j];
    }
  }
}

}  // namespace

// These three weights add up to 1, which keeps greys unchanged in desaturate and adjustHue. They
// are variables read at each call, so a new value affects later operations but not a matrix
// already built.
double ColorMatrix::LUMA_R = 0.212671;
double ColorMatrix::LUMA_G = 0.71516;
double ColorMatrix::LUMA_B = 0.072169;
// A second set of weights, also adding up to 1, which initHue uses to build its shear.
double ColorMatrix::LUMA_R2 = 0.3086;
double ColorMatrix::LUMA_G2 = 0.6094;
double ColorMatrix::LUMA_B2 = 0.082;
double ColorMatrix::INV3 = 0.3333333333333333;

// The row by row order here must match assign, product and toArray, which all index entry (row,
// column) as row * 5 + column.
void ColorMatrix::values(double (&out)[20]) const {
  const double v[20] = {m11, m12, m13, m14, m15, m21, m22, m23, m24, m25,
                        m31, m32, m33, m34, m35, m41, m42, m43, m44, m45};
  for (int i = 0; i < 20; ++i) out[i] = v[i];
}

void ColorMatrix::assign(const double (&v)[20]) {
  m11 = v[0], m12 = v[1], m13 = v[2], m14 = v[3], m15 = v[4];
  m21 = v[5], m22 = v[6], m23 = v[7], m24 = v[8], m25 = v[9];
  m31 = v[10], m32 = v[11], m33 = v[12], m34 = v[13], m35 = v[14];
  m41 = v[15], m42 = v[16], m43 = v[17], m44 = v[18], m45 = v[19];
}

// Replaces this matrix M by M x N. The product goes to a local array first, since assign
// overwrites the fields it was made from. For example, adjustBrightness(0.1) on an identity matrix
// gives offsets of 25.5, and a following adjustSaturation(1) sets them to 0.
void ColorMatrix::combine(const double (&n)[20]) {
  double m[20];
  values(m);
  double p[20];
  product(m, n, p);
  assign(p);
}

// The fields are the real state and matrix is just a list filled from them, so it must be
// refreshed before the filter is built. matrix must not be null here.
std::shared_ptr<platform::ColorMatrixFilter> ColorMatrix::getFilter() {
  toArray(*matrix);
  return std::make_shared<platform::ColorMatrixFilter>(matrix);
}

ColorMatrix& ColorMatrix::identity() {
  assign(Op().n);
  return *this;
}

// set discards the current matrix, while mul combines the given one with it.
void ColorMatrix::set(const double (&v)[20]) { assign(v); }
void ColorMatrix::mul(const double (&v)[20]) { combine(v); }

// On its own this maps each colour channel x to 255 - x, so 200 becomes 55; alpha passes through.
ColorMatrix& ColorMatrix::invert() {
  Op op;
  op.row(0, -1, 0, 0, 0, 255);
  op.row(1, 0, -1, 0, 0, 255);
  op.row(2, 0, 0, -1, 0, 255);
  combine(op.n);
  return *this;
}

// Blends between grey and the original colour: 0 gives the same rows as desaturate, 1 leaves the
// colour alone, and 2 doubles its distance from grey.
ColorMatrix& ColorMatrix::adjustSaturation(double s) {
  const double u = 1 - s;
  const double r = u * LUMA_R, g = u * LUMA_G, b = u * LUMA_B;
  Op op;
  op.row(0, r + s, g, b, 0, 0);
  op.row(1, r, g + s, b, 0, 0);
  op.row(2, r, g, b + s, 0, 0);
  combine(op.n);
  return *this;
}

// The arguments are fractions of the full range, so 0.2 adds 51 to a channel.
ColorMatrix& ColorMatrix::adjustBrightnessRGB(double r, double g, double b) {
  Op op;
  op.row(0, 1, 0, 0, 0, 255 * r);
  op.row(1, 0, 1, 0, 0, 255 * g);
  op.row(2, 0, 0, 1, 0, 255 * b);
  combine(op.n);
  return *this;
}

ColorMatrix& ColorMatrix::adjustBrightness(double v) { return adjustBrightnessRGB(v, v, v); }

// The offset keeps 128 fixed while the slope changes. With 0.5 the slope is 1.5 and the offset
// -64, so 128 stays 128 and 200 becomes 236; with -1 every input becomes 128.
ColorMatrix& ColorMatrix::adjustContrastRGB(double r, double g, double b) {
  Op op;
  op.row(0, 1 + r, 0, 0, 0, (1 - (1 + r)) * 128);
  op.row(1, 0, 1 + g, 0, 0, (1 - (1 + g)) * 128);
  op.row(2, 0, 0, 1 + b, 0, (1 - (1 + b)) * 128);
  combine(op.n);
  return *this;
}

ColorMatrix& ColorMatrix::adjustContrast(double v) { return adjustContrastRGB(v, v, v); }

// At 0 degrees the cosine is 1 and the sine 0, which reduces the rows to identity. Each row adds
// up to 1 at any angle as long as the LUMA weights do, because the cosine and sine factors each
// cancel out; that is why greys keep their value. Changing one of the sine constants alone would
// break this.
ColorMatrix& ColorMatrix::adjustHue(double degrees) {
  const double t = degrees * kRad;
  const double c = std::cos(t);
  const double s = std::sin(t);
  const double lr = LUMA_R, lg = LUMA_G, lb = LUMA_B;
  Op op;
  op.row(0, lr + c * (1 - lr) + s * (-lr), lg + c * (-lg) + s * (-lg), lb + c * (-lb) + s * (1 - lb), 0, 0);
  op.row(1, lr + c * (-lr) + s * 0.143, lg + c * (1 - lg) + s * 0.14, lb + c * (-lb) + s * (-0.283), 0, 0);
  op.row(2, lr + c * (-lr) + s * (-(1 - lr)), lg + c * (-lg) + s * lg, lb + c * (1 - lb) + s * lb, 0, 0);
  combine(op.n);
  return *this;
}

// Colour becomes plain white and the luminance moves into alpha; the incoming alpha is ignored.
ColorMatrix& ColorMatrix::luminance2Alpha() {
  Op op;
  op.row(0, 0, 0, 0, 0, 255);
  op.row(1, 0, 0, 0, 0, 255);
  op.row(2, 0, 0, 0, 0, 255);
  op.row(3, LUMA_R, LUMA_G, LUMA_B, 0, 0);
  combine(op.n);
  return *this;
}

// Works like adjustContrastRGB, but on alpha alone: with v = 1, an alpha of 128 stays and 160
// becomes 192.
ColorMatrix& ColorMatrix::adjustAlphaContrast(double v) {
  Op op;
  op.row(3, 0, 0, 0, 1 + v, (1 - (1 + v)) * 128);
  combine(op.n);
  return *this;
}

// Mixes the original colour with its luminance tinted by rgb; the top byte of rgb is ignored. With
// amount 0 the rows are identity. With amount 1 and 0xFF8000, a grey of 200 becomes 200 red, about
// 100.4 green and 0 blue.
ColorMatrix& ColorMatrix::colorize(int32_t rgb, double amount) {
  const uint32_t c = static_cast<uint32_t>(rgb);
  const double cr = ((c >> 16) & 0xFF) * kByte;
  const double cg = ((c >> 8) & 0xFF) * kByte;
  const double cb = (c & 0xFF) * kByte;
  const double u = 1 - amount;
  const double lr = LUMA_R, lg = LUMA_G, lb = LUMA_B;
  Op op;
  op.row(0, u + amount * cr * lr, amount * cr * lg, amount * cr * lb, 0, 0);
  op.row(1, amount * cg * lr, u + amount * cg * lg, amount * cg * lb, 0, 0);
  op.row(2, amount * cb * lr, amount * cb * lg, u + amount * cb * lb, 0, 0);
  combine(op.n);
  return *this;
}

// Each argument is a mask naming the inputs averaged into that output: 1 red, 2 green, 4 blue, 8
// alpha. For example, r = 3 makes red half the old red plus half the old green.
ColorMatrix& ColorMatrix::setChannels(int32_t r, int32_t g, int32_t b, int32_t a) {
  Op op;
  const int32_t masks[4] = {r, g, b, a};
  for (int i = 0; i < 4; ++i) {
    // Counts the chosen inputs among the low four bits. An empty mask gets weight 0 instead of
    // dividing by zero, so that output becomes 0.
    int n = 0;
    for (int bit = 0; bit < 4; ++bit) n += (masks[i] >> bit) & 1;
    const double w = n > 0 ? 1.0 / n : 0.0;
    op.row(i, (masks[i] & 1) ? w : 0, (masks[i] & 2) ? w : 0, (masks[i] & 4) ? w : 0, (masks[i] & 8) ? w : 0, 0);
  }
  combine(op.n);
  return *this;
}

// The weights are used as given; unless they add up to 1, the overall brightness changes too.
ColorMatrix& ColorMatrix::average(double r, double g, double b) {
  Op op;
  for (int i = 0; i < 3; ++i) op.row(i, r, g, b, 0, 0);
  combine(op.n);
  return *this;
}

// Gives factor * (luminance - level) in all three channels. With level 128 and factor 256,
// luminance 127 gives -256 and 129 gives 256, which applyMatrix clamps to 0 and 255. A smaller
// factor makes a softer edge.
ColorMatrix& ColorMatrix::threshold(double level, double factor) {
  Op op;
  for (int i = 0; i < 3; ++i) op.row(i, LUMA_R * factor, LUMA_G * factor, LUMA_B * factor, 0, -factor * level);
  combine(op.n);
  return *this;
}

ColorMatrix& ColorMatrix::desaturate() {
  Op op;
  for (int i = 0; i < 3; ++i) op.row(i, LUMA_R, LUMA_G, LUMA_B, 0, 0);
  combine(op.n);
  return *this;
}

ColorMatrix& ColorMatrix::setMultiplicators(double r, double g, double b, double a) {
  Op op;
  op.row(0, r, 0, 0, 0, 0);
  op.row(1, 0, g, 0, 0, 0);
  op.row(2, 0, 0, b, 0, 0);
  op.row(3, 0, 0, 0, a, 0);
  combine(op.n);
  return *this;
}

// Applies the same steep slope to alpha and leaves the colour channels alone.
ColorMatrix& ColorMatrix::thresholdAlpha(double level, double factor) {
  Op op;
  op.row(3, 0, 0, 0, factor, -factor * level);
  combine(op.n);
  return *this;
}

// Like luminance2Alpha, but alpha is the plain mean of the three channels, through INV3.
ColorMatrix& ColorMatrix::averageRGB2Alpha() {
  Op op;
  for (int i = 0; i < 3; ++i) op.row(i, 0, 0, 0, 0, 255);
  op.row(3, INV3, INV3, INV3, 0, 0);
  combine(op.n);
  return *this;
}

ColorMatrix& ColorMatrix::invertAlpha() {
  Op op;
  op.row(3, 0, 0, 0, -1, 255);
  combine(op.n);
  return *this;
}

// The caller's weights decide alpha and are not normalised; colour is set to white.
ColorMatrix& ColorMatrix::rgb2Alpha(double r, double g, double b) {
  Op op;
  for (int i = 0; i < 3; ++i) op.row(i, 0, 0, 0, 0, 255);
  op.row(3, r, g, b, 0, 0);
  combine(op.n);
  return *this;
}

// Scales the incoming alpha rather than replacing it: 0.5 turns 200 into 100.
ColorMatrix& ColorMatrix::setAlpha(double alpha) {
  Op op;
  op.row(3, 0, 0, 0, alpha, 0);
  combine(op.n);
  return *this;
}

// An enum value can be cast from any integer, as the registration below does, so the index is
// checked before it reaches the table. Outside 0..7 the matrix stays unchanged.
ColorMatrix& ColorMatrix::applyColorDeficiency(ColorDeficiencyTypes type) {
  const int index = static_cast<int>(type);
  if (index < 0 || index > 7) return *this;
  const double* d = kDeficiency[index];
  Op op;
  for (int i = 0; i < 3; ++i) op.row(i, d[i * 3], d[i * 3 + 1], d[i * 3 + 2], 0, 0);
  combine(op.n);
  return *this;
}

// Starts again from identity, so earlier adjustments are lost; to add a turn to an existing
// matrix, build it in a separate one and join them with mulMatrixMatrix. At 90 degrees the green
// output is minus blue and the blue output is green.
ColorMatrix& ColorMatrix::rotateRed(double degrees) {
  const double t = degrees * kRad;
  identity();
  m22 = std::cos(t);
  m23 = -std::sin(t);
  m32 = std::sin(t);
  m33 = std::cos(t);
  return *this;
}

// The minus sign sits in the third row here, not the first, unlike the placement in the other two
// rotations.
ColorMatrix& ColorMatrix::rotateGreen(double degrees) {
  const double t = degrees * kRad;
  identity();
  m11 = std::cos(t);
  m13 = std::sin(t);
  m31 = -std::sin(t);
  m33 = std::cos(t);
  return *this;
}

ColorMatrix& ColorMatrix::rotateBlue(double degrees) {
  const double t = degrees * kRad;
  identity();
  m11 = std::cos(t);
  m12 = -std::sin(t);
  m21 = std::sin(t);
  m22 = std::cos(t);
  return *this;
}

// Also restarts from identity. Red then gains green times the green input plus blue times the blue
// input.
ColorMatrix& ColorMatrix::shearRed(double green, double blue) {
  identity();
  m12 = green;
  m13 = blue;
  return *this;
}

ColorMatrix& ColorMatrix::shearGreen(double red, double blue) {
  identity();
  m21 = red;
  m23 = blue;
  return *this;
}

ColorMatrix& ColorMatrix::shearBlue(double red, double green) {
  identity();
  m31 = red;
  m32 = green;
  return *this;
}

// Zeroes whole rows in place, offsets included, without combining; a cleared alpha makes the
// result fully transparent.
ColorMatrix& ColorMatrix::clearChannels(bool red, bool green, bool blue, bool alpha) {
  if (red) m11 = m12 = m13 = m14 = m15 = 0;
  if (green) m21 = m22 = m23 = m24 = m25 = 0;
  if (blue) m31 = m32 = m33 = m34 = m35 = 0;
  if (alpha) m41 = m42 = m43 = m44 = m45 = 0;
  return *this;
}

// Entries missing from v count as 0. The four results are computed before v is written, since each
// needs the old values, and they are neither rounded nor clamped. Entries after the fourth are
// kept.
std::vector<double>& ColorMatrix::transformVector(std::vector<double>& v) const {
  auto at = [&v](std::size_t i) { return i < v.size() ? v[i] : 0.0; };
  const double r = at(0), g = at(1), b = at(2), a = at(3);
  double m[20];
  values(m);
  double out[4];
  for (int i = 0; i < 4; ++i) {
    const double* row = m + i * 5;
    out[i] = row[0] * r + row[1] * g + row[2] * b + row[3] * a + row[4];
  }
  if (v.size() < 4) v.resize(4);
  for (int i = 0; i < 4; ++i) v[i] = out[i];
  return v;
}

// Grows a short target to 20 entries but never shrinks a longer one.
std::vector<double>& ColorMatrix::toArray(std::vector<double>& target) const {
  double m[20];
  values(m);
  if (target.size() < 20) target.resize(20);
  for (int i = 0; i < 20; ++i) target[i] = m[i];
  return target;
}

// Works on channels in 0..255, the scale of the offsets, and stores whole numbers in that range,
// not the fractions ARGB::get32 expects. Writing starts after the last read, so source and target
// may be the same colour.
ARGB& ColorMatrix::applyMatrix(const ARGB& source, ARGB& target) const {
  double m[20];
  values(m);
  double out[4];
  for (int i = 0; i < 4; ++i) {
    const double* row = m + i * 5;
    // The 0.5 is added for rounding before the conversion to an integer, and the clamp follows.
    const double x = row[0] * source.r + row[1] * source.g + row[2] * source.b + row[3] * source.a + 0.5 + row[4];
    out[i] = Utils::clamp(intmath::toInt(x), 0, 255);
  }
  target.r = out[0];
  target.g = out[1];
  target.b = out[2];
  target.a = out[3];
  return target;
}

// Builds the two matrices once for this object and then keeps them. Clearing hueInitialized forces
// a rebuild, which is also how changed LUMA_R2, LUMA_G2 and LUMA_B2 values take effect.
void ColorMatrix::initHue() {
  // The flag is writable by name: set without the two matrices, they are made all the same.
  if (hueInitialized && preHue && postHue) return;
  hueInitialized = true;
  // Each step joins by the combining rule (the step acts first on colours). preHue turns about
  // red by -45 degrees and about green, then shears blue by the turned luminance weights;
  // postHue undoes the three steps in reverse, so the two are exact inverses.
  const double greenTurn = std::acos(0.7751357857532742) / kRad;
  // One scratch matrix serves every step, because the rotate and shear methods reset it to
  // identity before writing.
  ColorMatrix step;
  preHue = std::make_unique<ColorMatrix>();
  mulMatrixMatrix(*preHue, step.rotateRed(-45), *preHue);
  mulMatrixMatrix(*preHue, step.rotateGreen(greenTurn), *preHue);
  // The fourth entry only fills the alpha place; the shear uses the first three results.
  std::vector<double> lum = {LUMA_R2, LUMA_G2, LUMA_B2, 1};
  preHue->transformVector(lum);
  // Both ratios divide by the turned blue weight, so LUMA values that make it 0 would leave no
  // usable shear.
  const double red = lum[0] / lum[2];
  const double green = lum[1] / lum[2];
  mulMatrixMatrix(*preHue, step.shearBlue(red, green), *preHue);

  postHue = std::make_unique<ColorMatrix>();
  mulMatrixMatrix(*postHue, step.shearBlue(-red, -green), *postHue);
  mulMatrixMatrix(*postHue, step.rotateGreen(-greenTurn), *postHue);
  mulMatrixMatrix(*postHue, step.rotateRed(45), *postHue);
}

// initHue must come first, since both matrices are dereferenced. The turn about blue is placed
// between preHue and its inverse, so 0 degrees leaves the 4 x 4 part unchanged apart from
// rounding. These factors have no offsets, so the result has none either.
ColorMatrix& ColorMatrix::rotateHue(double degrees) {
  initHue();
  ColorMatrix step;
  mulMatrixMatrix(*this, *preHue, *this);
  mulMatrixMatrix(*this, step.rotateBlue(degrees), *this);
  mulMatrixMatrix(*this, *postHue, *this);
  return *this;
}

// b acts first on colours, then a. Both are copied out before result is written, so result may be
// a or b, as initHue and rotateHue rely on.
ColorMatrix& ColorMatrix::mulMatrixMatrix(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& result) {
  double ma[20], mb[20], p[20];
  a.values(ma);
  b.values(mb);
  product(ma, mb, p);
  result.assign(p);
  return result;
}

// t = 0 gives a and t = 1 gives b; 0.25 takes a quarter of b and three quarters of a, offsets
// included. t is not clamped.
ColorMatrix& ColorMatrix::blendMatrixMatrix(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& result,
                                            double t) {
  double ma[20], mb[20], p[20];
  a.values(ma);
  b.values(mb);
  for (int i = 0; i < 20; ++i) p[i] = mb[i] * t + ma[i] * (1 - t);
  result.assign(p);
  return result;
}

namespace {

using Args = std::span<const platform::Value>;

// A null counts as missing and takes the fallback, while an explicit 0 is kept.
double num(Args a, std::size_t i, double fallback = 0) {
  return i < a.size() && !a[i].isNull() ? platform::asNumber(a[i]) : fallback;
}
int32_t whole(Args a, std::size_t i, int32_t fallback) {
  return i < a.size() && !a[i].isNull() ? platform::ValueConvert<int32_t>::from(a[i]) : fallback;
}
bool flag(Args a, std::size_t i) { return i < a.size() && platform::asBoolean(a[i]); }
// Missing entries become 0, not identity values, so a short list blanks the remaining rows.
void twenty(Args a, double (&v)[20]) {
  for (std::size_t i = 0; i < 20; ++i) v[i] = num(a, i);
}

}  // namespace

KETTRIN_REGISTER(ColorMatrix, "com.kettrin.utils.ColorMatrix", ::platform::NoBase) {
  c.field("m11", &ColorMatrix::m11);
  c.field("m12", &ColorMatrix::m12);
  c.field("m13", &ColorMatrix::m13);
  c.field("m14", &ColorMatrix::m14);
  c.field("m15", &ColorMatrix::m15);
  c.field("m21", &ColorMatrix::m21);
  c.field("m22", &ColorMatrix::m22);
  c.field("m23", &ColorMatrix::m23);
  c.field("m24", &ColorMatrix::m24);
  c.field("m25", &ColorMatrix::m25);
  c.field("m31", &ColorMatrix::m31);
  c.field("m32", &ColorMatrix::m32);
  c.field("m33", &ColorMatrix::m33);
  c.field("m34", &ColorMatrix::m34);
  c.field("m35", &ColorMatrix::m35);
  c.field("m41", &ColorMatrix::m41);
  c.field("m42", &ColorMatrix::m42);
  c.field("m43", &ColorMatrix::m43);
  c.field("m44", &ColorMatrix::m44);
  c.field("m45", &ColorMatrix::m45);
  c.field("hueInitialized", &ColorMatrix::hueInitialized);
  c.staticField("LUMA_R", &ColorMatrix::LUMA_R);
  c.staticField("LUMA_G", &ColorMatrix::LUMA_G);
  c.staticField("LUMA_B", &ColorMatrix::LUMA_B);
  c.staticField("LUMA_R2", &ColorMatrix::LUMA_R2);
  c.staticField("LUMA_G2", &ColorMatrix::LUMA_G2);
  c.staticField("LUMA_B2", &ColorMatrix::LUMA_B2);
  c.staticField("INV3", &ColorMatrix::INV3);

  using M = ColorMatrix;
  // Wraps an operation so that the script gets the same matrix back and can call the next one on
  // it. op is captured by value because the registered method keeps it after this function ends.
  auto chain = [&c](const char* name, auto op) {
    c.method(name, [op](M& m, Args a) {
      op(m, a);
      return platform::Value(&m);
    });
  };
  chain("identity", [](M& m, Args) { m.identity(); });
  chain("invert", [](M& m, Args) { m.invert(); });
  chain("adjustSaturation", [](M& m, Args a) { m.adjustSaturation(num(a, 0)); });
  chain("adjustBrightnessRGB", [](M& m, Args a) { m.adjustBrightnessRGB(num(a, 0), num(a, 1), num(a, 2)); });
  chain("adjustBrightness", [](M& m, Args a) { m.adjustBrightness(num(a, 0)); });
  chain("adjustContrastRGB", [](M& m, Args a) { m.adjustContrastRGB(num(a, 0), num(a, 1), num(a, 2)); });
  chain("adjustContrast", [](M& m, Args a) { m.adjustContrast(num(a, 0)); });
  chain("adjustHue", [](M& m, Args a) { m.adjustHue(num(a, 0)); });
  chain("luminance2Alpha", [](M& m, Args) { m.luminance2Alpha(); });
  chain("adjustAlphaContrast", [](M& m, Args a) { m.adjustAlphaContrast(num(a, 0)); });
  chain("colorize", [](M& m, Args a) { m.colorize(whole(a, 0, 0), num(a, 1, 1)); });
  // The default masks map each channel to itself, so leaving out an argument keeps that channel.
  chain("setChannels",
        [](M& m, Args a) { m.setChannels(whole(a, 0, 1), whole(a, 1, 2), whole(a, 2, 4), whole(a, 3, 8)); });
  chain("average", [](M& m, Args a) { m.average(num(a, 0, 0.33333333), num(a, 1, 0.33333333), num(a, 2, 0.33333333)); });
  chain("threshold", [](M& m, Args a) { m.threshold(num(a, 0), num(a, 1, 256)); });
  chain("desaturate", [](M& m, Args) { m.desaturate(); });
  // The default of 1 leaves a channel that is not given at its own strength.
  chain("setMultiplicators", [](M& m, Args a) { m.setMultiplicators(num(a, 0, 1), num(a, 1, 1), num(a, 2, 1), num(a, 3, 1)); });
  chain("thresholdAlpha", [](M& m, Args a) { m.thresholdAlpha(num(a, 0), num(a, 1, 256)); });
  chain("averageRGB2Alpha", [](M& m, Args) { m.averageRGB2Alpha(); });
  chain("invertAlpha", [](M& m, Args) { m.invertAlpha(); });
  chain("rgb2Alpha", [](M& m, Args a) { m.rgb2Alpha(num(a, 0), num(a, 1), num(a, 2)); });
  chain("setAlpha", [](M& m, Args a) { m.setAlpha(num(a, 0)); });
  chain("rotateRed", [](M& m, Args a) { m.rotateRed(num(a, 0)); });
  chain("rotateGreen", [](M& m, Args a) { m.rotateGreen(num(a, 0)); });
  chain("rotateBlue", [](M& m, Args a) { m.rotateBlue(num(a, 0)); });
  chain("shearRed", [](M& m, Args a) { m.shearRed(num(a, 0), num(a, 1)); });
  chain("shearGreen", [](M& m, Args a) { m.shearGreen(num(a, 0), num(a, 1)); });
  chain("shearBlue", [](M& m, Args a) { m.shearBlue(num(a, 0), num(a, 1)); });
  chain("clearChannels", [](M& m, Args a) { m.clearChannels(flag(a, 0), flag(a, 1), flag(a, 2), flag(a, 3)); });
  chain("rotateHue", [](M& m, Args a) { m.rotateHue(num(a, 0)); });
  // Takes a name or an index. A null, an unknown name or an index outside the table leaves the
  // matrix as it was, and the call still returns it.
  chain("applyColorDeficiency", [](M& m, Args a) {
    if (a.empty() || a[0].isNull()) return;
    const platform::Value& t = a[0];
    if (t.isText()) {
      if (auto type = colorDeficiencyTypeByName(t.text())) m.applyColorDeficiency(*type);
    } else {
      m.applyColorDeficiency(static_cast<ColorDeficiencyTypes>(whole(a, 0, -1)));
    }
  });
  c.method("applyMatrix", [](M& m, Args a) {
    ARGB* source = a.size() > 0 ? a[0].as<ARGB>() : nullptr;
    ARGB* target = a.size() > 1 ? a[1].as<ARGB>() : nullptr;
    if (!source || !target) return platform::Value();
    return platform::Value(&m.applyMatrix(*source, *target));
  });
  c.method("initHue", [](M& m, Args) {
    m.initHue();
    return platform::Value();
  });
  // Unlike the chained operations, set and mul return an empty Value.
  c.method("set", [](M& m, Args a) {
    double v[20];
    twenty(a, v);
    m.set(v);
    return platform::Value();
  });
  c.method("mul", [](M& m, Args a) {
    double v[20];
    twenty(a, v);
    m.mul(v);
    return platform::Value();
  });
  // Works on a copy in doubles and writes the first 20 entries back into the caller's own list,
  // which is also the return value. Without a list it returns an empty Value.
  c.method("toArray", [](M& m, Args a) {
    platform::ListPtr target = a.empty() ? nullptr : a[0].list();
    if (!target) return platform::Value();
    std::vector<double> values;
    for (const platform::Value& v : *target) values.push_back(platform::asNumber(v));
    m.toArray(values);
    // values holds at least as many entries as the list did, so this can only lengthen it; entries
    // past the twentieth keep their original values.
    target->resize(values.size());
    for (std::size_t i = 0; i < 20; ++i) (*target)[i] = platform::Value(values[i]);
    return platform::Value(target);
  });
  // Follows the same pattern as toArray with four entries, growing a shorter list so that all four
  // results fit.
  c.method("transformVector", [](M& m, Args a) {
    platform::ListPtr target = a.empty() ? nullptr : a[0].list();
    if (!target) return platform::Value();
    std::vector<double> values;
    for (const platform::Value& v : *target) values.push_back(platform::asNumber(v));
    m.transformVector(values);
    if (target->size() < 4) target->resize(4);
    for (std::size_t i = 0; i < 4; ++i) (*target)[i] = platform::Value(values[i]);
    return platform::Value(target);
  });
}

}  // namespace kettrin::utils
