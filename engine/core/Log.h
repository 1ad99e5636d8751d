#pragma once
// The engine log: info, warning and error lines to stderr, and to any capture a test holds.
// Text is built by concatenating the arguments, so data never acts as a format string:
//   Log::Info("Load Level ", name);

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { INFO, WARNING, ERROR };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  template <class... A>
  static void Info(const A&... parts) {
    Write(LogLevel::INFO, Join(parts...));
  }
  template <class... A>
  static void Warning(const A&... parts) {
    Write(LogLevel::WARNING, Join(parts...));
  }
  template <class... A>
  static void Error(const A&... parts) {
    Write(LogLevel::ERROR, Join(parts...));
  }

  static void Write(LogLevel level, std::string_view text);

  // Lines also go to stderr unless muted (tests mute it while capturing).
  static void SetEchoToStderr(bool on);

  template <class... A>
  static std::string Join(const A&... parts) {
    std::ostringstream s;
    s.precision(9);
    (s << ... << parts);
    return s.str();
  }
};

// Collects every log line written while it lives (nested captures all see the lines).
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return _entries; }
  // Number of lines containing `text` (at any level).
  int Count(std::string_view text) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  std::string All() const;
  void Clear() { _entries.clear(); }

 private:
  friend class Log;
  std::vector<LogEntry> _entries;
  bool _previousEcho;
};

}  // namespace engine
