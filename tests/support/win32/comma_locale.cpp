/*
 * Names the Windows locale "German", which writes decimals with a comma.
 */
#include "tests/support/comma_locale.h"

namespace stratify {

const char* CommaLocale::Provide() { return "German"; }

}  // namespace stratify
