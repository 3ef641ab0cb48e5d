#pragma once
// Where the companion's words go: results on standard output, errors and
// notes on standard error (with the program's name). Tests record them.

#include <cstdio>
#include <string>
#include <string_view>

namespace pelikor::cli {

class Console {
 public:
  virtual ~Console() = default;
  virtual void Out(std::string_view line) = 0;   // one line of results
  virtual void Err(std::string_view line) = 0;   // one line of an error or a note
};

class StdConsole final : public Console {
 public:
  void Out(std::string_view line) override { Print(stdout, "", line); }
  void Err(std::string_view line) override { Print(stderr, "pelikor-cli: ", line); }

 private:
  static void Print(std::FILE* f, std::string_view prefix, std::string_view line) {
    std::fprintf(f, "%.*s%.*s\n", static_cast<int>(prefix.size()), prefix.data(), static_cast<int>(line.size()),
                 line.data());
    std::fflush(f);
  }
};

// Keeps every line, each ended by '\n'.
class RecordingConsole final : public Console {
 public:
  void Out(std::string_view line) override { (out += line) += '\n'; }
  void Err(std::string_view line) override { (err += line) += '\n'; }
  std::string out, err;
};

}  // namespace pelikor::cli
