// For the 32-bit DLL alone. Its start-up code hands the unwind tables to the compiler's shared
// run-time library whenever the process has that loaded, as it may for another plug-in. The
// unwinder that is linked in here would then find none, and the first exception would end the host.

#include <windows.h>

// This file is linked first, so its place in the section is where the tables begin.
asm(".section .eh_frame,\"dr\"\n_stratify_unwind_tables:\n.text");

extern "C" const char stratify_unwind_tables[];
extern "C" void __register_frame_info(const void* tables, void* bookkeeping);

namespace stratify {
namespace {

constexpr char kSharedRuntime[] = "libgcc_s_dw2-1.dll";

void* bookkeeping[16];  // The unwinder needs less than half of it.

[[gnu::constructor]] void KeepUnwindTables() {
  if (GetModuleHandleA(kSharedRuntime)) __register_frame_info(stratify_unwind_tables, bookkeeping);
}

}  // namespace
}  // namespace stratify
