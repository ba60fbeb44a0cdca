/*
 * Makes the nth read and the nth write of a stream go wrong, for rising n and several kinds of
 * fault, and has Survives judge each call.
 */
#include "tests/sweep/road.h"

namespace stratify {
namespace {

using OneStreamCallFails = Road;

TEST_P(OneStreamCallFails, AndTheCallFailsCleanlyOrIsRight) {
  const MemoryStream::Fault faults[] = {
      {E_FAIL, 0}, {E_FAIL, 5}, {S_OK, 0}, {S_OK, 5}, {S_FALSE, 5}};
  for (const MemoryStream::Fault& fault : faults) {
    bool struck = true;
    for (size_t n = 1; struck; ++n) {
      ASSERT_TRUE(Survives([&](MemoryStream& stream, const Call& call) {
        stream.readFaults[n] = stream.writeFaults[n] = fault;
        const HRESULT result = call();
        // With 3 reads and 7 writes, n = 7 still strikes and n = 8 ends the loop.
        struck = stream.readSizes.size() >= n || stream.writeSizes.size() >= n;
        return result;
      })) << "call "
          << n << " moves " << fault.bytes << " bytes and answers " << fault.result;
      // Otherwise a journey that never touches the stream would pass untested.
      ASSERT_TRUE(struck || n > 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sweep, OneStreamCallFails, testing::ValuesIn(kJourneys));

}  // namespace
}  // namespace stratify
