/*
 * Turns the arguments into a Command, or into nothing once one does not fit. The first argument
 * picks a row of the subcommand table, which decides whether conversion options are allowed and
 * how many files are needed. Files and options may be mixed, since files are gathered in the loop
 * and counted after it.
 */
#include "host/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/unicode.h"

namespace stratify {
namespace {

struct Subcommand {
  std::u16string_view name;
  Command::Action action;
  bool converts;  // It takes options and an output file.
};

constexpr Subcommand kSubcommands[] = {
    {u"identify", Command::Action::Identify, false},
    {u"import", Command::Action::Import, true},
    {u"export", Command::Action::Export, true},
    {u"list", Command::Action::List, false},
};

// Takes fixed notation that is used up to its end: 96.5 passes, while 1e3 and 300x leave
// characters over. from_chars also accepts inf and nan, which isfinite turns away. Negative
// numbers and zero pass.
bool IsNumber(std::u16string_view argument) {
  const std::string text = Utf16ToUtf8(argument);
  const char* const end = text.data() + text.size();
  double value = 0;
  const auto parsed = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  return parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(value);
}

}  // namespace

std::optional<Command> ParseCommandLine(std::span<const std::u16string> arguments) {
  if (arguments.empty()) return std::nullopt;
  const Subcommand* subcommand = std::ranges::find(kSubcommands, arguments[0], &Subcommand::name);
  if (subcommand == std::end(kSubcommands)) return std::nullopt;

  Command command;
  command.action = subcommand->action;
  std::vector<std::u16string> files;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    if (!argument.starts_with(u"--")) {
      files.push_back(argument);
    } else if (argument == u"--dpi" && subcommand->converts) {
      // Steps on to the value so that the loop does not take it for a file; the bounds test must
      // come before the access.
      if (++i == arguments.size() || !IsNumber(arguments[i])) return std::nullopt;
      command.dpi = arguments[i];
    } else if (argument == u"--dialog" && subcommand->converts) {
      command.dialog = true;
    } else if (argument == u"--whole-page" && command.action == Command::Action::Export) {
      command.wholePage = true;
    } else {
      return std::nullopt;
    }
  }
  if (command.dialog && command.wholePage) return std::nullopt;
  // At least one file is certain after this, as front() and back() need.
  if (files.size() != (subcommand->converts ? 2 : 1)) return std::nullopt;
  command.input = files.front();
  if (subcommand->converts) command.output = files.back();
  return command;
}

}  // namespace stratify
