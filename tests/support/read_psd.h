#pragma once

#include "psd/reader.h"
#include "tests/support/message_box_log.h"
#include "tests/support/psd_builder.h"
#include "tests/support/temp_folder.h"

namespace stratify {

// What the reader makes of a file, with the message boxes it showed.
struct ReadOutcome : PsdReadResult {
  std::vector<std::string> boxes;
};

inline ReadOutcome ReadPsd(const Bytes& file) {
  const TempFolder folder;
  MessageBoxLog log;
  return {ReadPsdFile(folder.Write(u"in.psd", file)), log.lines};
}

inline ReadOutcome ReadPsd(const PsdBuilder& file) { return ReadPsd(file.Build()); }

}  // namespace stratify
