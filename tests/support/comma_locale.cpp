/*
 * Switches the C and C++ locales to a decimal comma for a scope, or around all tests through a
 * gtest environment.
 */
#include "tests/support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

namespace stratify {
namespace {

// MinGW's C++ library has no named locales.
struct DecimalComma : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

class CommaEnvironment : public testing::Environment {
  void SetUp() override { locale_.emplace(); }
  void TearDown() override { locale_.reset(); }

  std::optional<CommaLocale> locale_;
};

}  // namespace

CommaLocale::CommaLocale() : formerC_(std::setlocale(LC_ALL, nullptr)) {
  // A locale with an added facet has no name, so this leaves the C locale alone; setlocale must
  // follow.
  std::locale::global(std::locale(formerCpp_, new DecimalComma));
  std::setlocale(LC_ALL, Provide());
  EXPECT_STREQ(std::localeconv()->decimal_point, ",") << "scripts/setup makes the locale";
}

CommaLocale::~CommaLocale() {
  // Setting a named C++ locale also sets the C one, so formerC_ is restored last.
  std::locale::global(formerCpp_);
  std::setlocale(LC_ALL, formerC_.c_str());
}

bool RunAllTestsInCommaLocale() { return testing::AddGlobalTestEnvironment(new CommaEnvironment); }

}  // namespace stratify
