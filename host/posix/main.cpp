/*
 * Converts the arguments after the program's name from UTF-8 to UTF-16 and hands them to RunHost.
 */
#include <vector>

#include "host/host.h"
#include "platform/unicode.h"

int main(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(stratify::Utf8ToUtf16(argv[i]));
  return stratify::RunHost(arguments);
}
