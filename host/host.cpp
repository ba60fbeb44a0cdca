/*
 * Runs one command from parsed arguments to exit code. RunHost parses, Run sets up COM and
 * dispatches to the filter calls or the listing, and errors come back as exceptions that end as a
 * message on standard error.
 */
#include "host/host.h"

#include <exception>
#include <optional>

#include "host/command_line.h"
#include "host/failure.h"
#include "host/filter_calls.h"
#include "host/record_listing.h"
#include "host/system.h"
#include "platform/message_box.h"

namespace stratify {
namespace {

enum ExitCode { kSuccess = 0, kFailure = 1, kWrongUsage = 2 };

void PrintMessage(const std::string& caption, const std::string& text) {
  Print(stderr, caption + ": " + text + "\n");
}

void Run(const Command& command) {
  const ComInitialisation com;
  std::optional<MessageBoxCapture> capture;
  // Without a dialog, message boxes go to PrintMessage. The capture is declared after the COM
  // initialisation, so it ends first.
  if (!command.dialog) capture.emplace(PrintMessage);

  switch (command.action) {
    case Command::Action::Identify:
      return Print(stdout, std::to_string(IdentifyFile(command.input)) + "\n");
    case Command::Action::Import:
      return ImportFile(command);
    case Command::Action::Export:
      return ExportFile(command);
    case Command::Action::List:
      return ListRecords(command.input);
  }
}

}  // namespace

int RunHost(std::span<const std::u16string> arguments) {
  try {
    const std::optional<Command> command = ParseCommandLine(arguments);
    if (!command) {
      Print(stderr, kUsage);
      return kWrongUsage;
    }
    Run(*command);
    // Print reports no failure itself, so output lost to a full disk, for example, is noticed
    // here, before success is answered.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      throw Failure("Cannot write to standard output");
    }
    return kSuccess;
  } catch (const std::exception& failure) {
    PrintMessage("stratify-host", failure.what());
    return kFailure;
  }
}

}  // namespace stratify
