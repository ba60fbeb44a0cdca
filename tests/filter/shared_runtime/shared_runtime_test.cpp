// The DLL in a process that has loaded the compiler's shared run-time library before it, as a host
// may for another plug-in. Apart from the other tests, because that library stays loaded.

#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>

#include "common/errors.h"
#include "platform/win32/module_handle.h"
#include "tests/support/filter/win32/filter_dll.h"
#include "tests/support/memory_stream.h"
#include "tests/support/psd_builder.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

using Library = std::unique_ptr<std::remove_pointer_t<HMODULE>, CallOnDelete<FreeLibrary>>;

// The build puts the two DLLs of that library into a folder beside this program.
Library LoadSharedRuntime() {
  std::filesystem::path path = ModulePath(MainModule());
  path.replace_filename("shared_runtime/libgcc_s_dw2-1.dll");
  return Library(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

// An exception thrown inside the DLL that finds no unwind entry has the DLL's run-time library
// abort the process, without a word. This says why, before the process ends.
extern "C" void ReportAbort(int) {
  std::fputs(
      "Aborted inside the DLL: an exception thrown there found no unwind entry, as when "
      "the DLL does not hand its unwind tables over.\n",
      stderr);
}

class AbortReport {
 public:
  AbortReport() : previous_(std::signal(SIGABRT, ReportAbort)) {}
  ~AbortReport() { std::signal(SIGABRT, previous_); }

 private:
  void (*const previous_)(int);
};

TEST(WithTheSharedRuntimeLoaded, AFailureInsideTheDllReachesTheCallerAsItsMessage) {
  const AbortReport report;
  const Library runtime = LoadSharedRuntime();
  ASSERT_TRUE(runtime);
  const FilterDll dll;
  const TempFolder folder;
  const Bytes sound = PsdBuilder().Build();
  const std::u16string damaged = folder.Write(u"cut.psd", Bytes(sound.begin(), sound.begin() + 25));
  for (const char* time : {"first", "second"}) {
    MemoryStream output;
    EXPECT_EQ(dll.NewClient().Import(damaged, &output), FailureWithMessage(ErrInvalidPsd)) << time;
  }
}

}  // namespace
}  // namespace stratify
