/*
 * Points LOCPATH at the test locales, unless already set.
 */
#include "tests/support/comma_locale.h"

#include <cstdlib>

namespace stratify {

const char* CommaLocale::Provide() {
  setenv("LOCPATH", STRATIFY_LOCALES, /*replace=*/0);
  return "de_DE.UTF-8";
}

}  // namespace stratify
