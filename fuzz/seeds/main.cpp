// The seed writers of the fuzz targets, in one program: `fuzz_seeds <target> <corpus folder>`
// writes the seed corpus of the fuzz target into the folder. Each writer is
// fuzz/seeds/<target>.cpp.
#include <cstdio>
#include <cstring>
#include <string>

namespace seedwriters::bmfont { int writeCorpus(const std::string& folder); }
namespace seedwriters::controlconfig { int writeCorpus(const std::string& folder); }
namespace seedwriters::gamepadstore { int writeCorpus(const std::string& folder); }
namespace seedwriters::json { int writeCorpus(const std::string& folder); }
namespace seedwriters::localstore { int writeCorpus(const std::string& folder); }
namespace seedwriters::mbs { int writeCorpus(const std::string& folder); }
namespace seedwriters::png { int writeCorpus(const std::string& folder); }
namespace seedwriters::scenetiles { int writeCorpus(const std::string& folder); }
namespace seedwriters::scripting { int writeCorpus(const std::string& folder); }
namespace seedwriters::shaderfile { int writeCorpus(const std::string& folder); }
namespace seedwriters::sound { int writeCorpus(const std::string& folder); }
namespace seedwriters::soundstream { int writeCorpus(const std::string& folder); }

namespace {

// Ties the name typed on the command line to the function that fills that target's folder.
struct Writer {
  const char* target;
  int (*write)(const std::string& folder);
};

// The lookup takes the first row whose name matches exactly, so names must stay distinct while
// their order is free. A new writer needs both a declaration above and a row here; without the row
// its name is answered as unknown.
const Writer kWriters[] = {
    {"bmfont", seedwriters::bmfont::writeCorpus},
    {"controlconfig", seedwriters::controlconfig::writeCorpus},
    {"gamepadstore", seedwriters::gamepadstore::writeCorpus},
    {"json", seedwriters::json::writeCorpus},
    {"localstore", seedwriters::localstore::writeCorpus},
    {"mbs", seedwriters::mbs::writeCorpus},
    {"png", seedwriters::png::writeCorpus},
    {"scenetiles", seedwriters::scenetiles::writeCorpus},
    {"scripting", seedwriters::scripting::writeCorpus},
    {"shaderfile", seedwriters::shaderfile::writeCorpus},
    {"sound", seedwriters::sound::writeCorpus},
    {"soundstream", seedwriters::soundstream::writeCorpus},
};

}  // namespace

// The exit status is 2 when the arguments are wrong or the target is unknown, and otherwise
// whatever the chosen writer returns, where 0 means success.
int main(int argc, char** argv) {
  // The program's own name counts as one, so two real arguments make 3.
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <fuzz target> <corpus folder>\n", argv[0]);
    return 2;
  }
  for (const Writer& w : kWriters) {
    // The folder is handed on as given; creating it, if need be, is up to the writer.
    if (std::strcmp(w.target, argv[1]) == 0) return w.write(argv[2]);
  }
  // Reached only when no row matched, so nothing has been written by then.
  std::fprintf(stderr, "%s: no seed writer for the fuzz target %s\n", argv[0], argv[1]);
  return 2;
}
