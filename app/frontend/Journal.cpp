/*
 * Records a session's input as text lines, each stamped with the start time of the frame that
 * consumed it. Open starts a new file with the seed and the screen size, FrameDelta and Events
 * append to it frame by frame, and Finish ends it with a quit event unless one was recorded. While
 * no file is open, these three do nothing.
 */
#include "app/frontend/Journal.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "engine/input/InputScript.h"

namespace app {

namespace {
constexpr const char* PREFIX = "journal-";
constexpr const char* SUFFIX = ".input";
}  // namespace

Journal::~Journal() {
  Close();
}

std::string Journal::Line(const engine::InputEvent& e, double time) {
  engine::InputEvent stamped = e;
  stamped.time = time;
  return engine::FormatInputEvent(stamped);
}

std::vector<std::filesystem::path> Journal::List(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(PREFIX, 0) == 0 && name.size() > std::char_traits<char>::length(SUFFIX) &&
        name.compare(name.size() - std::char_traits<char>::length(SUFFIX), std::string::npos,
                     SUFFIX) == 0)
      out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());  // names carry the start time
  return out;
}

bool Journal::Open(const std::filesystem::path& folder, uint64_t seed, int width, int height,
                   std::string& error) {
  Close();
  _quitWritten = false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[64];
  // Fields of fixed width make alphabetical order match the order of start times, which List's
  // sort relies on. The process id keeps two runs started in the same second apart.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  _path = folder / (std::string(PREFIX) + stamp + "-" + std::to_string(getpid()) + SUFFIX);
  _file = std::fopen(_path.c_str(), "w");
  if (!_file) {
    error = "cannot write the journal " + _path.string();
    return false;
  }
  std::fprintf(_file, "# Brannok input journal: replay with brannok --input <this file>\n");
  std::fprintf(_file, "0 seed %llu\n0 size %d %d\n", static_cast<unsigned long long>(seed), width,
               height);
  std::fflush(_file);
  auto all = List(folder);
  // The new file is already in the list and counts towards KEEP. If KEEP were 10, then 12 files
  // would lose the first two, the oldest. Adding to i rather than subtracting from the size avoids
  // unsigned wrap-around when there are fewer files.
  for (size_t i = 0; i + KEEP < all.size(); ++i) std::filesystem::remove(all[i], ec);
  return true;
}

void Journal::FrameDelta(double frameStart, float dt) {
  if (!_file) return;
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::FRAME_DELTA;
  e.x = dt;
  std::fprintf(_file, "%s\n", Line(e, frameStart).c_str());
}

void Journal::Events(double frameStart, const std::vector<engine::InputEvent>& events) {
  if (!_file) return;
  for (const engine::InputEvent& e : events) {
    // Open and FrameDelta write these two kinds themselves, so copying them would record them
    // twice.
    if (e.type == engine::InputEvent::Type::SEED || e.type == engine::InputEvent::Type::FRAME_DELTA)
      continue;
    std::fprintf(_file, "%s\n", Line(e, frameStart).c_str());
    _quitWritten |= e.type == engine::InputEvent::Type::QUIT;
  }
  // Hands the lines to the system now, including those FrameDelta left buffered, so that they
  // outlive a crash of the program.
  std::fflush(_file);
}

void Journal::Finish(double lastFrameStart) {
  if (!_file || _quitWritten) return;
  engine::InputEvent quit;
  quit.type = engine::InputEvent::Type::QUIT;
  std::fprintf(_file, "%s\n", Line(quit, lastFrameStart).c_str());
  _quitWritten = true;
  std::fflush(_file);
}

void Journal::Close() {
  if (_file) std::fclose(_file);
  // The null pointer makes a second Close harmless and turns later writes into no-ops.
  _file = nullptr;
}

}  // namespace app
