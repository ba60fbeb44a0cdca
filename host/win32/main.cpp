#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <vector>

#include "host/host.h"
#include "platform/win32/wide.h"

int wmain(int argc, wchar_t** argv) {
  // The same bytes as on Linux, line ends included.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);

  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(stratify::AsUtf16(argv[i]));
  return stratify::RunHost(arguments);
}
