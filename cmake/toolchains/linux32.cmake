# 32-bit Linux on an x86-64 machine, with Debian's multilib compiler and i386 packages: the sizes
# of the product, under the sanitizers.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

# As for the product, SSE2 in place of the x87 unit.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT ${CMAKE_C_FLAGS_INIT})
