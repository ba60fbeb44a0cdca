/*
 * Checks what a host gets when a guarded call throws or reports an error. Throwing raises a value
 * inside GuardHostCall, and OutcomeOf turns the result into a code and message to compare.
 */
#include "filter/error_reporting.h"

#include <gmock/gmock.h>

#include "common/errors.h"
#include "tests/support/filter/filter_client.h"

namespace stratify {
namespace {

class ErrorReporting : public testing::Test {
  ComInitialisation com_;
};

template <typename Thrown>
Outcome Throwing(const Thrown& thrown) {
  return OutcomeOf(GuardHostCall([&]() -> HRESULT { throw thrown; }));
}

TEST_F(ErrorReporting, TurnsWhateverIsThrownIntoItsMessage) {
  EXPECT_EQ(Throwing(CBException(ErrInvalidPsd)),
            (Outcome{DISP_E_EXCEPTION, "Invalid or corrupted PSD file."}));
  EXPECT_EQ(Throwing(ErrFileOpen), FailureWithMessage(ErrFileOpen));
  EXPECT_EQ(Throwing(std::bad_alloc()), FailureWithMessage(ErrOutOfMemory));
  // A vector throws length_error when asked for too many elements, so this counts as lack of
  // memory, unlike out_of_range.
  EXPECT_EQ(Throwing(std::length_error("vector")), FailureWithMessage(ErrOutOfMemory));
  EXPECT_EQ(Throwing(std::out_of_range("vector")), FailureWithMessage(ErrUndefined));
  EXPECT_EQ(Throwing(42), FailureWithMessage(ErrUndefined));

  CBException custom(ErrFileRead);
  // E9 and 80 are é and € in Windows-1252; the message must arrive as UTF-8.
  custom.SetMessage("Caf\xE9 \x80");
  EXPECT_EQ(Throwing(custom), (Outcome{DISP_E_EXCEPTION, "Caf\xC3\xA9 \xE2\x82\xAC"}));
}

TEST_F(ErrorReporting, PutsTheIdOfAStringIntoTheResult) {
  EXPECT_EQ(OutcomeOf(GuardHostCall([] { return ReportErrorString(StringId::HeaderNotWritten); })),
            (Outcome{HRESULT(0x80041394), "Failed to write header record"}));
  // The id fills the low 16 bits even when it has no string: 0x80040000 + 0x1234.
  EXPECT_EQ(OutcomeOf(ReportErrorString(StringId{0x1234})),
            (Outcome{HRESULT(0x80041234), "Unknown Error"}));
}

}  // namespace
}  // namespace stratify
