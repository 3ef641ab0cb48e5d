#pragma once
// The --help layout of the command-line programs (pelikor-cli, pelikor-sim):
// CLI11's headings in Czech, and its left column padded by characters, not
// by bytes (a Czech letter takes two in UTF-8).

#include <CLI/CLI.hpp>

#include <cstddef>
#include <memory>

namespace pelikor::wording {

// The formatter for CLI::App::formatter(); column_width as CLI11's own.
[[nodiscard]] std::shared_ptr<CLI::Formatter> CzechHelpFormatter(std::size_t column_width);

}  // namespace pelikor::wording
