#pragma once
// The volume and pan given to a playing sound. Volume is at least 0; pan is clamped to
// [-1, 1] (-1 all left, 1 all right).
namespace platform {

class SoundTransform {
 public:
  explicit SoundTransform(double volume = 1, double pan = 0) {
    setVolume(volume);
    setPan(pan);
  }

  double volume() const { return volume_; }
  double pan() const { return pan_; }
  // NaN counts as 0 for both.
  void setVolume(double v) { volume_ = v > 0 ? v : 0; }
  void setPan(double p) { pan_ = p > 1 ? 1 : (p < -1 ? -1 : (p == p ? p : 0)); }

  // volume * min(1, 1 - pan) and volume * min(1, 1 + pan).
  double leftGain() const { return volume_ * (pan_ > 0 ? 1 - pan_ : 1); }
  double rightGain() const { return volume_ * (pan_ < 0 ? 1 + pan_ : 1); }

  bool operator==(const SoundTransform&) const = default;

 private:
  double volume_ = 1;
  double pan_ = 0;
};

}  // namespace platform
