// The program's worker threads run below the main thread: each lowers itself when it starts,
// read back here from the system (the scheduling policy and the nice value of the thread).
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/store/SaveWriter.h"
#include "platform/system/WorkerThread.h"
#include "tools/audiowriter/AudioWriter.h"

namespace fs = std::filesystem;
using platform::ThreadScheduling;
using platform::WorkerPriority;

namespace {

int ownNice() {
  errno = 0;
  // On Linux the nice value belongs to a thread, so passing the id from gettid() reads the calling
  // thread alone, not the whole process.
  return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// The scheduling a new thread reads back after lowering itself to `priority`.
ThreadScheduling lowered(WorkerPriority priority) {
  // The lowering happens on a short-lived thread so that the test's own thread keeps its
  // scheduling. The join comes before the return because the lambda writes `seen` by reference.
  ThreadScheduling seen;
  std::thread([&] {
    // The name has 24 characters on purpose: Linux keeps 15 and a terminator, so it should read
    // back cut to "kt-test-worker-".
    platform::becomeWorker("kt-test-worker-long-name", priority);
    seen = platform::threadScheduling();
  }).join();
  return seen;
}

// The threads of this process named `name`.
std::vector<ThreadScheduling> threadsNamed(const std::string& name) {
  // The match is on the exact name, and the result is a snapshot: a thread that has not named
  // itself yet is missing from it, and no match gives an empty list.
  std::vector<ThreadScheduling> found;
  for (const platform::NamedThread& t : platform::processThreads())
    if (t.scheduling.name == name) found.push_back(t.scheduling);
  return found;
}

fs::path scratch(const std::string& name) {
  const char* tmp = std::getenv("BRELLOW_TEST_TMP");
  // The process id keeps parallel runs apart. With the variable unset, process 42 asking for
  // "music" gets /tmp/worker-thread-42/music.
  const fs::path dir = fs::path(tmp ? tmp : "/tmp") / ("worker-thread-" + std::to_string(getpid())) / name;
  fs::create_directories(dir);
  return dir;
}

}  // namespace

TEST(WorkerThread, AnIdleWorkerTakesOnlyIdleTimeAndIsNamed) {
  const ThreadScheduling s = lowered(WorkerPriority::Idle);
  ASSERT_TRUE(s.known);
  EXPECT_EQ(s.policy, SCHED_IDLE);
  EXPECT_EQ(s.name, "kt-test-worker-") << "a thread's name holds 15 characters";
  // The calling thread is left as it was.
  EXPECT_EQ(platform::threadScheduling().policy, SCHED_OTHER);
}

TEST(WorkerThread, ABackgroundWorkerRunsTenNiceStepsBelowItsMaker) {
  // Read before the worker starts, so the same value serves both as the base for the worker's nice
  // value and as proof that the maker did not move.
  const int mine = ownNice();
  const ThreadScheduling s = lowered(WorkerPriority::Background);
  ASSERT_TRUE(s.known);
  EXPECT_EQ(s.policy, SCHED_OTHER);
  // Linux stops at nice 19. A run at nice 0 expects 10, while a run already at nice 12 expects 19,
  // not 22.
  EXPECT_EQ(s.nice, std::min(mine + 10, 19));
  EXPECT_EQ(ownNice(), mine) << "only the worker is lowered";
}

TEST(WorkerThread, ABatchWorkerKeepsItsMakersNiceValue) {
  const int mine = ownNice();
  const ThreadScheduling s = lowered(WorkerPriority::Batch);
  ASSERT_TRUE(s.known);
  // Batch is a policy of its own, so the nice value has to be compared separately to show that the
  // share is unchanged.
  EXPECT_EQ(s.policy, SCHED_BATCH);
  EXPECT_EQ(s.nice, mine) << "a normal thread's share";
  EXPECT_EQ(platform::threadScheduling().policy, SCHED_OTHER);
}

// The music decoder waits for the running thread instead of preempting it, at a normal share.
TEST(WorkerThread, TheMusicDecoderRunsBatch) {
  namespace audio = kettrin::tools::audio;
  const int mine = ownNice();
  const fs::path file = scratch("music") / "tune.ogg";
  audio::writeFile(file.string(), audio::encodeOgg(audio::sineTone(48000, 2, 440, 300)));
  const std::shared_ptr<platform::Sound> tune = platform::Sound::stream(file.string());
  ASSERT_NE(tune, nullptr);
  const std::shared_ptr<platform::SoundChannel> playing = tune->play();
  ASSERT_NE(playing, nullptr);
  std::vector<ThreadScheduling> decoders;
  // The decoder's thread starts in its own time, so it is polled for: up to 200 tries, 5 ms apart,
  // about a second in all.
  for (int i = 0; i < 200 && decoders.empty(); ++i) {
    decoders = threadsNamed("kt-music");
    // A thread found under the name but without the batch policy was caught midway through
    // lowering itself. The list is emptied so that the loop looks again.
    if (decoders.empty() || decoders[0].policy != SCHED_BATCH) {
      decoders.clear();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Stopped before the checks, because a failing ASSERT leaves the test at once and the sound
  // would still be playing.
  playing->stop();
  ASSERT_EQ(decoders.size(), 1u) << "the decoder named itself and took the batch policy";
  EXPECT_EQ(decoders[0].nice, mine);
}

TEST(WorkerThread, ThePicturePreparerRunsIdle) {
  const fs::path root = scratch("pictures");
  fs::create_directories(root / "data");
  // A 1 x 1 PNG.
  static const unsigned char png[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
      0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
      0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  // The temporary stream closes at the end of this statement, so the picture is complete on disk
  // before the preparer is asked for it.
  std::ofstream(root / "data" / "one.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
  platform::Assets::setRoot(root.string());
  platform::Assets::preparePicture("assets/data/one.png");
  platform::Assets::waitForPreparedPictures();
  // The worker is looked up after its work is done, so this relies on the thread staying alive
  // between pictures.
  const std::vector<ThreadScheduling> preparers = threadsNamed("kt-pictures");
  ASSERT_EQ(preparers.size(), 1u) << "the preparer's worker is running";
  EXPECT_EQ(preparers[0].policy, SCHED_IDLE);
  // The root is static and outlives this test, so the scratch folder must not stay set for the
  // tests that follow.
  platform::Assets::setRoot("");
}

TEST(WorkerThread, TheSaveWriterRunsInTheBackground) {
  const int mine = ownNice();
  platform::SaveWriter writer;
  // Two levels tell three cases apart: outer empty means the completion never ran, inner empty
  // means the save succeeded, and a string is the reason for a failure.
  std::optional<std::optional<std::string>> outcome;
  writer.write(scratch("saves") / "save.json", "{}", [&](const std::optional<std::string>& e) { outcome = e; });
  // The order matters: finish() waits for the worker to end the write, then deliver() runs the
  // completion on this thread, which fills `outcome`.
  writer.finish();
  writer.deliver();
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->has_value()) << **outcome;
  const std::vector<ThreadScheduling> writers = threadsNamed("kt-saves");
  ASSERT_FALSE(writers.empty());
  // Other writers in the process may carry the same name, so the number is left open and each one
  // found must be lowered.
  for (const ThreadScheduling& w : writers) {
    EXPECT_EQ(w.policy, SCHED_OTHER);
    EXPECT_EQ(w.nice, std::min(mine + 10, 19));
  }
}
