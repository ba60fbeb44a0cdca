/*
 * Calls RunAllTestsInCommaLocale while globals are initialised, before main starts the tests.
 */
#include "tests/support/comma_locale.h"

const bool kInCommaLocale = stratify::RunAllTestsInCommaLocale();
