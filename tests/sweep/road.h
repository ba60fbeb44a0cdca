#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/message_box.h"
#include "tests/support/documents.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/memory_stream.h"
#include "tests/support/temp_folder.h"

namespace stratify {

enum class Direction { Import, Export };

struct Journey {
  const char* name;
  Direction direction;
  Bytes (*document)();
};

inline void PrintTo(const Journey& journey, std::ostream* out) { *out << journey.name; }

inline constexpr Journey kJourneys[] = {
    {"ImportLayers", Direction::Import, LayeredPsd},
    {"ImportProfile", Direction::Import, ProfiledPsd},
    {"ExportBitmaps", Direction::Export, BitmapStream},
    {"ExportText", Direction::Export, TextStream},
};

// Takes one document through one filter object, again and again.
class Road : public testing::TestWithParam<Journey> {
 protected:
  using Call = std::function<HRESULT()>;

  // Makes `call`, which uses `stream`, with something going wrong.
  using Trouble = std::function<HRESULT(MemoryStream& stream, const Call& call)>;

  // Learns the right output from a call without trouble.
  void SetUp() override;

  // Whether the call gives the right output or fails cleanly, and after a failure whether the next
  // call gives the right output.
  testing::AssertionResult Survives(const Trouble& trouble);

  bool Imports() const { return GetParam().direction == Direction::Import; }

 private:
  struct Ending {
    HRESULT result;
    Bytes output;
    ULONG references;
  };

  Ending Travel(const Trouble& trouble);

  const Bytes document_ = GetParam().document();
  const TempFolder folder_;
  const MessageBoxCapture noBoxes_{[](const std::string&, const std::string&) {}};
  FilterClient client_;
  Bytes rightOutput_;
};

}  // namespace stratify
