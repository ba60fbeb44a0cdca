#include "filter/stored_zlib.h"

#include <algorithm>
#include <utility>

namespace stratify {
namespace {

constexpr uint64_t kStreamHeader = 2;
constexpr uint64_t kStreamCheck = 4;  // Adler-32
constexpr uint64_t kBlockHeader = 5;  // Its type, padded to a byte, the length and its complement.
constexpr uint64_t kLargestBlock = 65535;
constexpr uint64_t kWindowSize = 32 * 1024;

// At the default memory level zlib holds output that has found no room in 64 KiB, and never
// stores a block there that would not fit whole.
constexpr uint64_t kPendingSize = 64 * 1024;
constexpr uint64_t kLargestPendingBlock = std::min(kPendingSize - kBlockHeader, kLargestBlock);

// Short of the end of the stream, no block is smaller than the window.
constexpr uint64_t kSmallestBlock = kWindowSize;
static_assert(kSmallestBlock <= kLargestPendingBlock);

// Stored deflate as zlib does it, with every copy of bytes replaced by a count of them. Its input
// comes in calls as libpng makes them: each row with no flush, then an empty one that finishes.
class StoredDeflate {
 public:
  explicit StoredDeflate(uint64_t outputBlock) : outputBlock_(outputBlock) {}

  // libpng hands over `size` bytes and calls again while zlib leaves some of them, or, when
  // finishing, until the stream has ended; it empties the output block each time it is full.
  void Write(uint64_t size, bool finish) {
    for (;;) {
      if (room_ == 0) room_ = outputBlock_;
      const uint64_t offered = size;
      const uint64_t writtenBefore = written_;
      input_ = size;
      const bool ended = Deflate(finish);
      size = std::exchange(input_, 0);
      if (ended || (!finish && size == 0)) return;
      if (size == offered && written_ == writtenBefore) return;  // No headway: libpng gives up.
    }
  }

  uint64_t Length() const { return written_; }

 private:
  enum class Outcome { NeedsMore, Finishing, Finished };

  // One call of deflate: whether the stream has ended.
  bool Deflate(bool finish) {
    if (pending_ > 0) {
      Drain();
      if (room_ == 0) return false;
    }
    if (!started_) {
      started_ = true;
      pending_ += kStreamHeader;
      Drain();
      if (pending_ > 0) return false;
    }
    if (input_ > 0 || (finish && !lastBlockMade_)) {
      const Outcome outcome = Store(finish);
      if (outcome != Outcome::NeedsMore) lastBlockMade_ = true;
      if (outcome != Outcome::Finished) return false;
    }
    if (!finish) return false;
    if (!checkMade_) {
      checkMade_ = true;
      pending_ += kStreamCheck;
      Drain();
    }
    return pending_ == 0;
  }

  // Blocks go straight to the output while they can be large enough, or hold all that is left
  // when finishing. The rest of the input waits in the window, which becomes a block through the
  // pending output once it is large enough, or when finishing.
  Outcome Store(bool finish) {
    const uint64_t offered = input_;
    bool last = false;
    while (room_ >= kBlockHeader) {
      const uint64_t waiting = windowEnd_ - blockStart_;
      const uint64_t length = std::min({kLargestBlock, waiting + input_, room_ - kBlockHeader});
      const bool all = length == waiting + input_;
      if (length < kSmallestBlock && (!finish || !all)) break;
      last = finish && all;
      Put(kBlockHeader + length);
      const uint64_t fromWindow = std::min(waiting, length);
      blockStart_ += fromWindow;
      input_ -= length - fromWindow;
      if (last) break;
    }
    Remember(offered - input_);
    if (last) return Outcome::Finished;

    uint64_t space = 2 * kWindowSize - windowEnd_;
    if (input_ > space && blockStart_ >= kWindowSize) {
      Slide();
      space += kWindowSize;
    }
    const uint64_t kept = std::min(space, input_);
    windowEnd_ += kept;
    input_ -= kept;

    const uint64_t waiting = windowEnd_ - blockStart_;
    if (waiting >= kSmallestBlock || (finish && input_ == 0 && waiting <= kLargestPendingBlock)) {
      const uint64_t length = std::min(waiting, kLargestPendingBlock);
      last = finish && input_ == 0 && length == waiting;
      pending_ += kBlockHeader + length;
      blockStart_ += length;
      Drain();
    }
    return last ? Outcome::Finishing : Outcome::NeedsMore;
  }

  // The window keeps the last bytes that went straight to the output.
  void Remember(uint64_t copied) {
    if (copied == 0) return;
    if (copied >= kWindowSize) {
      windowEnd_ = kWindowSize;
    } else {
      if (2 * kWindowSize - windowEnd_ <= copied) windowEnd_ -= kWindowSize;
      windowEnd_ += copied;
    }
    blockStart_ = windowEnd_;
  }

  void Slide() {
    blockStart_ -= kWindowSize;
    windowEnd_ -= kWindowSize;
  }

  void Put(uint64_t count) {
    room_ -= count;
    written_ += count;
  }

  void Drain() {
    const uint64_t count = std::min(pending_, room_);
    Put(count);
    pending_ -= count;
  }

  const uint64_t outputBlock_;
  uint64_t written_ = 0;
  uint64_t room_ = 0;
  uint64_t input_ = 0;
  uint64_t pending_ = 0;
  uint64_t windowEnd_ = 0;
  uint64_t blockStart_ = 0;
  bool started_ = false;
  bool lastBlockMade_ = false;
  bool checkMade_ = false;
};

}  // namespace

uint64_t StoredZlibSize(uint64_t rowSize, uint64_t rows, uint64_t outputBlock) {
  StoredDeflate deflate(outputBlock);
  for (uint64_t row = 0; row < rows; ++row) deflate.Write(rowSize, /*finish=*/false);
  deflate.Write(0, /*finish=*/true);
  return deflate.Length();
}

}  // namespace stratify
