#pragma once
// A 4x5 colour matrix (rows: output red, green, blue, alpha; columns: input r, g, b, a and an
// offset in 0..255 units), built step by step. Combining operations multiply their own
// operation matrix N into the current one: N acts first, and the old offsets are dropped.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/utils/ARGB.h"
#include "engine/utils/ColorDeficiencyTypes.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/runtime/Reflected.h"

namespace kettrin::utils {

// Reachable by name ("com.kettrin.utils.ColorMatrix"): the twenty numbers, the statics and the
// operations (a missing number counts as 0, a missing optional argument takes its default).
class ColorMatrix : public platform::Reflected {
  KETTRIN_REFLECTED(ColorMatrix)
 public:
  static double LUMA_R;
  static double LUMA_G;
  static double LUMA_B;
  static double LUMA_R2;
  static double LUMA_G2;
  static double LUMA_B2;
  static double INV3;

  double m11 = 1, m12 = 0, m13 = 0, m14 = 0, m15 = 0;
  double m21 = 0, m22 = 1, m23 = 0, m24 = 0, m25 = 0;
  double m31 = 0, m32 = 0, m33 = 1, m34 = 0, m35 = 0;
  double m41 = 0, m42 = 0, m43 = 0, m44 = 1, m45 = 0;
  // Rewritten by every getFilter; the filters are made from it.
  std::shared_ptr<std::vector<double>> matrix = std::make_shared<std::vector<double>>();
  std::unique_ptr<ColorMatrix> preHue;
  std::unique_ptr<ColorMatrix> postHue;
  bool hueInitialized = false;

  ColorMatrix() = default;

  // The twenty numbers in row order into `matrix`, and a new filter made from them.
  std::shared_ptr<platform::ColorMatrixFilter> getFilter();

  ColorMatrix& identity();
  // Twenty numbers in row order.
  void set(const double (&values)[20]);
  void mul(const double (&values)[20]);

  ColorMatrix& invert();
  ColorMatrix& adjustSaturation(double s);
  ColorMatrix& adjustBrightnessRGB(double r, double g, double b);
  ColorMatrix& adjustBrightness(double v);
  ColorMatrix& adjustContrastRGB(double r, double g, double b);
  ColorMatrix& adjustContrast(double v);
  ColorMatrix& adjustHue(double degrees);
  ColorMatrix& luminance2Alpha();
  ColorMatrix& adjustAlphaContrast(double v);
  ColorMatrix& colorize(int32_t rgb, double amount = 1);
  ColorMatrix& setChannels(int32_t r = 1, int32_t g = 2, int32_t b = 4, int32_t a = 8);
  ColorMatrix& average(double r = 0.33333333, double g = 0.33333333, double b = 0.33333333);
  ColorMatrix& threshold(double threshold, double factor = 256);
  ColorMatrix& desaturate();
  ColorMatrix& setMultiplicators(double r = 1, double g = 1, double b = 1, double a = 1);
  ColorMatrix& thresholdAlpha(double threshold, double factor = 256);
  ColorMatrix& averageRGB2Alpha();
  ColorMatrix& invertAlpha();
  ColorMatrix& rgb2Alpha(double r, double g, double b);
  ColorMatrix& setAlpha(double alpha);
  ColorMatrix& applyColorDeficiency(ColorDeficiencyTypes type);

  // Replacing operations: the identity with the listed entries.
  ColorMatrix& rotateRed(double degrees);
  ColorMatrix& rotateGreen(double degrees);
  ColorMatrix& rotateBlue(double degrees);
  ColorMatrix& shearRed(double green, double blue);
  ColorMatrix& shearGreen(double red, double blue);
  ColorMatrix& shearBlue(double red, double green);

  ColorMatrix& clearChannels(bool red = false, bool green = false, bool blue = false, bool alpha = false);
  // r, g, b, a from elements 0..3 (missing ones count as 0); the array grows to 4 if shorter.
  std::vector<double>& transformVector(std::vector<double>& values) const;
  // The twenty numbers into elements 0..19, growing the array if shorter.
  std::vector<double>& toArray(std::vector<double>& target) const;
  // Source channels in 0..255; each result rounded, truncated and clamped to 0..255.
  ARGB& applyMatrix(const ARGB& source, ARGB& target) const;

  void initHue();
  ColorMatrix& rotateHue(double degrees);

  // result = a x b by the combining rule; result may be a or b.
  static ColorMatrix& mulMatrixMatrix(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& result);
  // Each number becomes b * t + a * (1 - t); t is not clamped.
  static ColorMatrix& blendMatrixMatrix(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& result, double t);

  // The twenty numbers in row order.
  void values(double (&out)[20]) const;

 private:
  void combine(const double (&n)[20]);
  void assign(const double (&v)[20]);
};

}  // namespace kettrin::utils
