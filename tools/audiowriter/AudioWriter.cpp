/*
 * Turns float samples into Ogg Vorbis or 16-bit PCM WAV bytes in memory, writes bytes to a file
 * and generates sine clips. Samples are interleaved: channel c of frame i sits at i * channels +
 * c. In the Ogg path they pass through analysis blocks, packets and pages, and only finished pages
 * reach the output.
 */
#include "tools/audiowriter/AudioWriter.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>

namespace kettrin::tools::audio {

namespace {

// The page points into the stream's own buffers, which later calls on the stream may reuse, so its
// bytes are copied at once.
void append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Low byte first, as WAV requires: 0x1234 goes out as 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> encodeOgg(const AudioClip& clip, float quality, uint32_t serial) {
  if (clip.channels <= 0 || clip.rate <= 0) throw std::runtime_error("Ogg writer: bad channel count or rate");
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, clip.channels, clip.rate, quality) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("Ogg writer: the encoder refused the format");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "brellow-data");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // A fixed serial number keeps the output the same from run to run.
  ogg_stream_init(&os, static_cast<int>(serial));

  std::vector<uint8_t> out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // A decoder needs these three packets before any audio, in this order. The flush then closes
  // their last page even if it is not full, so audio starts on a fresh page.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) append(out, page);

  const int64_t frames = clip.frames();
  const int64_t chunk = 1024;
  int64_t at = 0;
  bool eos = false;
  bool ended = false;
  while (!eos) {
    // 2500 frames go in as 1024, 1024 and 452; after that n is 0. An empty clip goes straight to
    // the end signal.
    int64_t n = std::min(chunk, frames - at);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (int64_t i = 0; i < n; ++i) {
        for (int c = 0; c < clip.channels; ++c) buf[c][i] = clip.samples[static_cast<size_t>((at + i) * clip.channels + c)];
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      at += n;
    } else if (!ended) {
      // Writing zero samples tells the encoder that the input is over. It then flags its last
      // packet, and the page carrying that flag ends the outer loop; without this call the loop
      // would not finish.
      vorbis_analysis_wrote(&vd, 0);
      ended = true;
    }
    // The encoder buffers ahead, so one chunk may yield no block or several; all that are ready
    // are drained before more input.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &page) != 0) {
          append(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  // Torn down in reverse order of set-up, since the block and the analysis state refer to vi.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<uint8_t> encodeWav(const AudioClip& clip) {
  if (clip.channels <= 0 || clip.rate <= 0) throw std::runtime_error("WAV writer: bad channel count or rate");
  auto dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  // The size field counts what follows it: 36 more header bytes plus the data. 100 stereo frames
  // are 400 data bytes, giving 436.
  put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, static_cast<uint32_t>(clip.channels));
  put32(out, static_cast<uint32_t>(clip.rate));
  put32(out, static_cast<uint32_t>(clip.rate * clip.channels * 2));
  put16(out, static_cast<uint32_t>(clip.channels * 2));
  put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(out, dataBytes);
  for (float s : clip.samples) {
    // Clamped before scaling so that the result fits 16 bits: 1.5 gives 32767 and -1.5 gives
    // -32767.
    float c = s > 1 ? 1 : (s < -1 ? -1 : s);
    auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
    put16(out, static_cast<uint16_t>(v));
  }
  return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here too, because writing to an unopened stream sets its fail state.
  if (!f) throw std::runtime_error("cannot write " + path);
}

AudioClip sineTone(int rate, int channels, double hz, double ms, double amplitude) {
  AudioClip clip;
  clip.rate = rate;
  clip.channels = channels;
  // Rounded to the nearest frame: 10 ms at 22050 Hz is 220.5, which gives 221.
  auto frames = static_cast<int64_t>(std::llround(ms * rate / 1000.0));
  clip.samples.resize(static_cast<size_t>(frames * channels));
  for (int64_t i = 0; i < frames; ++i) {
    // The phase comes from the frame index rather than a running sum, so rounding errors do not
    // build up over a long tone.
    auto v = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) clip.samples[static_cast<size_t>(i * channels + c)] = v;
  }
  return clip;
}

}  // namespace kettrin::tools::audio
