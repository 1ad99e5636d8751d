/*
 * Writes each log line to stderr while the echo flag is on, and appends a copy to every registered
 * capture. A capture registers its own address when built; its destructor removes it and puts the
 * earlier echo setting back.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}
bool& Echo() {
  static bool echo = true;
  return echo;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::INFO:
      return "";
    case LogLevel::WARNING:
      return "warning: ";
    case LogLevel::ERROR:
      return "error: ";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  if (Echo()) {
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
  for (LogCapture* c : Captures()) c->_entries.push_back({level, std::string(text)});
}

void Log::SetEchoToStderr(bool on) {
  Echo() = on;
}

// The old setting is saved before the body changes it. Nested captures must end in reverse order,
// or the echo flag is left at the wrong value.
LogCapture::LogCapture(bool echo) : _previousEcho(Echo()) {
  Echo() = echo;
  Captures().push_back(this);
}

LogCapture::~LogCapture() {
  auto& c = Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
  Echo() = _previousEcho;
}

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) {
    return e.text.find(text) != std::string::npos;
  }));
}

std::string LogCapture::All() const {
  std::string s;
  for (const auto& e : _entries) s += e.text + "\n";
  return s;
}

}  // namespace engine
