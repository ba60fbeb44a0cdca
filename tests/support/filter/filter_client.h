#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "filter/host_interface.h"
#include "filter/module.h"

namespace stratify {

// How a call ended: EXPECT_EQ(client.Import(...), Outcome{S_OK}).
struct Outcome {
  HRESULT result;
  std::optional<std::string> message = {};  // Of the error information, in UTF-8.

  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome);

// `result` with the thread's error information, which it takes.
Outcome OutcomeOf(HRESULT result);

// A failure with the message of an entry of the string table, such as a BErrorCode.
Outcome FailureWithMessage(uint32_t id);

using Options = std::vector<std::u16string_view>;
using GetClassObjectFunction = decltype(&DllGetClassObject);

// A new filter, called as the host calls it.
class FilterClient {
 public:
  explicit FilterClient(GetClassObjectFunction getClassObject = DllGetClassObject);

  IKTFilter& Filter() const { return *filter_; }

  // The score, of a call that is expected to succeed.
  int32_t IdentifyFile(const std::u16string& path);
  Outcome Import(std::u16string_view path, IStream* output, const Options& options = {u"silent"});
  Outcome PrepareExport(const Options& options = {u"silent"});
  Outcome Export(const std::u16string& path, IStream* input);

  // What the last PrepareExport handed back, in UTF-8.
  const std::optional<std::string>& Configuration() const { return configuration_; }

 private:
  ComInitialisation com_;
  ComPtr<IKTFilter> filter_;
  std::optional<std::string> configuration_;
};

}  // namespace stratify
