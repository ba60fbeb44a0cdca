#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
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
  // Its one layer is converted to other colours, unless there is no memory for the new bitmap.
  bool convertsColours = false;
};

inline void PrintTo(const Journey& journey, std::ostream* out) { *out << journey.name; }

inline constexpr Journey kJourneys[] = {
    {"ImportLayers", Direction::Import, LayeredPsd},
    {"ImportProfile", Direction::Import, ProfiledPsd, true},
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
  // call gives the right output. An import may also give the output of its layer with the colours
  // that the file gives it.
  testing::AssertionResult Survives(const Trouble& trouble);

  bool Imports() const { return GetParam().direction == Direction::Import; }

  // Whether a call has given the layer with the file's colours.
  bool HasKeptColours() const { return hasKeptColours_; }

 private:
  struct Ending {
    HRESULT result;
    Bytes output;
    ULONG references;
  };

  Ending Travel(const Trouble& trouble);

  // What the import writes when its layer is not converted.
  Bytes OutputWithColoursKept() const;

  const Bytes document_ = GetParam().document();
  const TempFolder folder_;
  const MessageBoxCapture noBoxes_{[](const std::string&, const std::string&) {}};
  FilterClient client_;
  Bytes rightOutput_;
  std::optional<Bytes> keptColoursOutput_;
  bool hasKeptColours_ = false;
};

}  // namespace stratify
