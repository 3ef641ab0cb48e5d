/*
 * Adapts CLI11's help formatter by giving it Czech headings and widening the name column for
 * multi-byte letters, so that descriptions line up.
 */
#include "wording/help_format.h"

#include <sstream>
#include <string>

#include "wording/messages.h"

namespace pelikor::wording {

namespace {

class CzechFormatter final : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* opt, bool is_positional) const override {
    const std::string name = make_option_name(opt, is_positional) + make_option_opts(opt);
    std::size_t continuation = 0;
    for (const char c : name)
      if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) ++continuation;
    std::stringstream out;
    // format_help pads by bytes. With a width of 30 and two two-byte letters it gets 32, and the
    // description still starts at column 30.
    CLI::detail::format_help(out, name, make_option_desc(opt), get_column_width() + continuation);
    return out.str();
  }
};

}  // namespace

std::shared_ptr<CLI::Formatter> CzechHelpFormatter(std::size_t column_width) {
  auto f = std::make_shared<CzechFormatter>();
  // The keys are the strings CLI11 looks up; a misspelt one would leave the English heading in
  // place.
  f->label("Usage", std::string(msg::kHelpLabelUsage));
  f->label("OPTIONS", std::string(msg::kHelpLabelOptions));
  f->label("SUBCOMMAND", std::string(msg::kHelpLabelCommand));
  f->label("SUBCOMMANDS", std::string(msg::kHelpLabelCommand));
  f->label("Positionals", std::string(msg::kHelpLabelArguments));
  f->label("REQUIRED", std::string(msg::kHelpLabelRequired));
  f->column_width(column_width);
  return f;
}

}  // namespace pelikor::wording
