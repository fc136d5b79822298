/*
 * Turns a JSON sound recipe into mono float samples and packs such samples as Ogg Vorbis.
 * synthesise reads the recipe through num and nums, whose fallbacks fill in missing settings, then
 * lets the recipe's kind pick one branch that writes the buffer. The branches share the envelope,
 * square and midi helpers, and the result is clamped at the end. encodeVorbis is a separate step
 * that takes finished samples and hands them to the audio writer.
 */
#include "tools/sound/SoundMaker.h"

#include "tools/audiowriter/AudioWriter.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

namespace tools {

namespace {

// A value of the wrong type counts as missing, so "freq": "high" also gives the fallback.
double num(const Json& r, const char* key, double fallback) {
  auto it = r.find(key);
  return it != r.end() && it->is_number() ? it->get<double>() : fallback;
}

std::vector<double> nums(const Json& r, const char* key, std::vector<double> fallback) {
  auto it = r.find(key);
  if (it == r.end() || !it->is_array()) return fallback;
  std::vector<double> out;
  // Elements that are not numbers are dropped, so the notes after them move up one place.
  for (const Json& x : *it)
    if (x.is_number()) out.push_back(x.get<double>());
  return out;
}

// Attack and release so that no sound starts or ends with a click.
double envelope(double t, double length, double attack = 0.005, double release = 0.03) {
  if (t < attack) return t / attack;
  // With length 0.2 and release 0.03 the fall starts at 0.17 and reaches 0.5 at 0.185. The max
  // keeps the gain at 0 once t passes length.
  if (t > length - release) return std::max(0.0, (length - t) / release);
  return 1;
}

double square(double phase) { return std::sin(phase) >= 0 ? 1 : -1; }

// A deterministic noise source, so that every build makes the same files.
struct Noise {
  // The seed must not be 0: the shifts and xors below would then return 0 for ever.
  std::uint32_t s = 0x9E3779B9u;
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return (s / 4294967295.0) * 2 - 1;
  }
};

// Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880 Hz.
double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

}  // namespace

std::vector<float> synthesise(const Json& r) {
  const std::string kind = r.value("kind", std::string());
  const double seconds = num(r, "seconds", 0.2);
  const size_t n = static_cast<size_t>(seconds * kSoundRate);
  std::vector<float> out(n, 0.0f);
  const double volume = num(r, "volume", 0.6);
  // A fresh generator for each call keeps a recipe's samples independent of the sounds made before
  // it.
  Noise noise;
  if (kind == "blip") {
    const double f = num(r, "freq", 880);
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kSoundRate;
      out[i] = static_cast<float>(volume * envelope(t, seconds) * (0.7 * square(2 * std::numbers::pi * f * t) * 0.5 + 0.5 * std::sin(2 * std::numbers::pi * f * t)));
    }
  } else if (kind == "sweep") {
    const double f0 = num(r, "from", 880), f1 = num(r, "to", 220);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kSoundRate, f = f0 + (f1 - f0) * t / seconds;
      // The phase is summed step by step because f changes with each sample. Using sin(2 pi f t)
      // instead would sweep twice as far: 880 to 220 would end at -440 Hz.
      phase += 2 * std::numbers::pi * f / kSoundRate;
      out[i] = static_cast<float>(volume * envelope(t, seconds) * (0.6 * std::sin(phase) + 0.4 * square(phase) * 0.5));
    }
  } else if (kind == "noise") {
    const double smooth = num(r, "smooth", 0.5), decay = num(r, "decay", 3);
    double last = 0;
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kSoundRate;
      // A one-pole low-pass: smooth 0 leaves the noise as it is, and values nearer 1 make it
      // duller and quieter.
      last = last * smooth + noise.next() * (1 - smooth);
      out[i] = static_cast<float>(volume * envelope(t, seconds, 0.002) * std::exp(-decay * t / seconds) * last * 2);
    }
  } else if (kind == "chord" || kind == "arpeggio" || kind == "phrase") {
    std::vector<double> notes = nums(r, "notes", {72, 76, 79});
    // A step of 0 starts all the notes of a chord together; otherwise the notes are spread evenly
    // over the sound.
    const double step = kind == "chord" ? 0 : seconds / static_cast<double>(notes.size());
    for (size_t k = 0; k < notes.size(); ++k) {
      const double f = midi(notes[k]), start = step * static_cast<double>(k);
      // A phrase note stops where the next begins, while the others ring to the end. With 3 notes
      // in 0.6 s, the second starts at 0.2 and lasts 0.2 in a phrase but 0.4 in an arpeggio.
      const double len = kind == "phrase" ? step : seconds - start;
      for (size_t i = static_cast<size_t>(start * kSoundRate); i < n; ++i) {
        const double t = static_cast<double>(i) / kSoundRate - start;
        if (t > len) break;
        out[i] += static_cast<float>(volume / (kind == "chord" ? notes.size() : 1) * envelope(t, len, 0.005, len * 0.4) *
                                     (std::sin(2 * std::numbers::pi * f * t) + 0.3 * std::sin(4 * std::numbers::pi * f * t)));
      }
    }
  } else if (kind == "music") {
    // A looping tune: a melody of MIDI notes (0 for a rest) on the beat, a bass line under it.
    const double tempo = num(r, "tempo", 120), beat = 60.0 / tempo;
    const std::vector<double> melody = nums(r, "notes", {72, 74, 76, 79, 76, 74, 72, 0});
    const std::vector<double> bass = nums(r, "bass", {48, 48, 55, 55});
    // Only whole beats are played; a remainder shorter than a beat stays silent.
    const size_t beats = static_cast<size_t>(seconds / beat);
    for (size_t b = 0; b < beats; ++b) {
      const double start = beat * static_cast<double>(b);
      // Both lines repeat when they run out, and a bass note lasts two beats: beats 0 to 3 use
      // bass entries 0, 0, 1, 1.
      const double m = melody[b % melody.size()], lo = bass[(b / 2) % bass.size()];
      for (size_t i = static_cast<size_t>(start * kSoundRate); i < n && i < static_cast<size_t>((start + beat) * kSoundRate); ++i) {
        const double t = static_cast<double>(i) / kSoundRate - start;
        double v = 0;
        if (m > 0) v += 0.35 * envelope(t, beat, 0.01, beat * 0.5) * (0.6 * std::sin(2 * std::numbers::pi * midi(m) * t) + 0.2 * square(2 * std::numbers::pi * midi(m) * t));
        v += 0.25 * envelope(t, beat, 0.01, 0.05) * std::sin(2 * std::numbers::pi * midi(lo) * t);
        // A noise burst of 50 ms, fading to nothing, marks every second beat.
        if (b % 2 == 0 && t < 0.05) v += 0.15 * noise.next() * (1 - t / 0.05);
        out[i] = static_cast<float>(volume * v);
      }
    }
    // The loop joins without a click: fade the last few milliseconds into the first.
    for (size_t i = 0; i < 64 && i < n; ++i) out[n - 1 - i] *= static_cast<float>(i / 64.0);
  } else {
    throw std::runtime_error("unknown sound recipe kind \"" + kind + "\"");
  }
  // Overlapping arpeggio notes are added at full volume and can pass 1, so the range is enforced
  // here.
  for (float& s : out) s = std::max(-1.0f, std::min(1.0f, s));
  return out;
}

// The rate must be the one the samples were made at, kSoundRate for synthesise, or pitch and
// length change on playback.
std::vector<std::uint8_t> encodeVorbis(const std::vector<float>& samples, int rate) {
  kettrin::tools::audio::AudioClip clip;
  clip.rate = rate;
  clip.channels = 1;
  clip.samples = samples;
  // Placeholder sounds: a low quality keeps the files small and the build quick.
  return kettrin::tools::audio::encodeOgg(clip, 0.1f);
}

}  // namespace tools
