/*
 * Answers fsync with an EIO failure when the living FlushHook says so, and otherwise passes the
 * call on.
 */
#include "tests/sweep/posix/flush_hook.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace stratify {
namespace {

const FlushHook* current = nullptr;

}  // namespace

FlushHook::FlushHook(Verdict fails) : fails_(std::move(fails)) { current = this; }

FlushHook::~FlushHook() { current = nullptr; }

}  // namespace stratify

int fsync(int descriptor) {
  if (stratify::current && stratify::current->Fails(descriptor)) {
    errno = EIO;
    return -1;
  }
  // RTLD_NEXT skips this very function, which would otherwise call itself without end.
  static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  return next(descriptor);
}
