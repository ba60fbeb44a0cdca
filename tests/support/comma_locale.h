#pragma once

#include <locale>
#include <string>

namespace stratify {

// While it lives, the decimal point of the C and the C++ locale is a comma, as a host may have set
// it. Fails the test when the system has no such locale.
class CommaLocale {
 public:
  CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;
  ~CommaLocale();

 private:
  // Makes a locale with a decimal comma known to setlocale, and answers its name.
  static const char* Provide();

  std::string formerC_;
  std::locale formerCpp_;
};

// Has every test of the program run under a CommaLocale. Initialise a global with it.
bool RunAllTestsInCommaLocale();

}  // namespace stratify
