#pragma once
// Where the companion's words go: results on standard output, errors and
// notes on standard error (with the program's name), written as WriteText
// writes (a Windows console in UTF-16). Tests record them.

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/terminal.h"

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
    WriteText(f, std::string(prefix).append(line).append("\n"));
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
