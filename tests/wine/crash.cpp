// A program that reads through a null pointer. Under the tests' Wine it has to end at once, with a
// failure and its backtrace, in place of waiting for a dialog that no one can close.

int main() {
  volatile int* nowhere = nullptr;
  return *nowhere;
}
