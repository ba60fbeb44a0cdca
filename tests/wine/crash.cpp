// A program that crashes. Under the tests' Wine it has to end at once and print its backtrace, in
// place of waiting for a dialog that no one can close.

#include <windows.h>

int main() {
  RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  return 0;
}
