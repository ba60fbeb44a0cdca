#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace stratify {

inline constexpr std::string_view kUsage =
    "usage: stratify-host identify FILE\n"
    "       stratify-host import [--dpi N] [--dialog] IN.psd OUT.wzn\n"
    "       stratify-host export [--dpi N] [--dialog | --whole-page] IN.wzn OUT.psd\n"
    "       stratify-host list FILE.wzn\n";

struct Command {
  enum class Action { Identify, Import, Export, List };

  Action action = Action::Identify;
  std::u16string input;
  std::u16string output;
  std::u16string dpi;  // A number as it was typed, or empty. Its range is for the filter to judge.
  bool dialog = false;
  bool wholePage = false;
};

// Reads the arguments after the program's name. Nothing when they do not follow kUsage.
std::optional<Command> ParseCommandLine(std::span<const std::u16string> arguments);

}  // namespace stratify
