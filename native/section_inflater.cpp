/*
 * Inflates a raw deflate section from a seekable stream in blocks and checks it against its
 * trailer. Opening builds a state whose lastResult steers the rest: inflating goes on only while
 * it is SectionGoingOn. Reads keep a running CRC-32 of what they inflate, and closing compares
 * that and the byte count with the trailer. Input is read ahead of need, so the raw stream usually
 * stands beyond the bytes consumed until a successful close moves it back.
 */
#include "native/section_inflater.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <istream>
#include <optional>

#include "native/memory.h"
#include "native/string_256.h"

namespace stratify {
namespace {

constexpr size_t kInputBlockSize = 32768;
constexpr size_t kTrailerSize = 8;
constexpr std::string_view kPlainSignature = "%%VRColourTable";

static_assert(SectionGoingOn == Z_OK && SectionEnded == Z_STREAM_END &&
              SectionRefused == Z_STREAM_ERROR && SectionBadData == Z_DATA_ERROR);

}  // namespace

// Must stay at one address: zlib keeps a pointer back to the engine, and next_in points into
// input. The reference raw is declared before start, which is initialised from it.
struct SectionState {
  SectionState(std::iostream& raw, std::string_view name) : raw(raw), name(name) {}
  SectionState(const SectionState&) = delete;
  SectionState& operator=(const SectionState&) = delete;
  ~SectionState() { inflateEnd(&engine); }

  std::iostream& raw;
  String_256 name;
  int64_t start = raw.tellg();
  z_stream engine{};
  int32_t lastResult = SectionGoingOn;
  bool inputEnded = false;
  uint32_t crc = 0;
  // A byte already inflated and counted in crc, so delivering it again must not go through
  // Inflate.
  std::optional<uint8_t> peeked;
  std::array<uint8_t, kInputBlockSize> input;
};

namespace {

uint32_t ReadLittleEndian32(const uint8_t* bytes) {
  // The top byte is widened first, because shifting 0x80 or more by 24 would overflow an int.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
}

// Reads up to `count` more bytes behind the input that is still unused. Meeting the end of the raw
// stream must not fail the reads after the section, so that state is cleared; a bad one is kept.
void Refill(SectionState& state, size_t count) {
  z_stream& engine = state.engine;
  // The unused bytes move to the front, possibly over themselves; together with `count` they must
  // fit the block.
  std::memmove(state.input.data(), engine.next_in, engine.avail_in);
  engine.next_in = state.input.data();
  state.raw.read(reinterpret_cast<char*>(engine.next_in + engine.avail_in), count);
  const size_t received = state.raw.gcount();
  state.raw.clear(state.raw.rdstate() & std::ios::badbit);
  engine.avail_in += received;
  state.inputEnded = received < count;
}

size_t Inflate(SectionState& state, std::span<uint8_t> output) {
  z_stream& engine = state.engine;
  engine.next_out = output.data();
  engine.avail_out = output.size();
  while (engine.avail_out > 0 && state.lastResult == SectionGoingOn) {
    if (engine.avail_in == 0 && !state.inputEnded) Refill(state, kInputBlockSize);
    // Once the input has ended, a call that can make no progress answers Z_BUF_ERROR, which stops
    // the loop on truncated data.
    state.lastResult = inflate(&engine, Z_NO_FLUSH);
  }
  const size_t count = output.size() - engine.avail_out;
  if (count > 0) state.crc = crc32(state.crc, output.data(), count);
  return count;
}

SectionResult InspectStart(SectionState& state) {
  char signature[kPlainSignature.size()];
  const bool whole = state.raw.read(signature, sizeof signature).good();
  // A short read sets failbit, under which the seek back to the start would fail.
  state.raw.clear(state.raw.rdstate() & std::ios::badbit);
  if (!state.raw.seekg(state.start) || !whole) return SectionBadData;
  const bool plain = std::string_view(signature, sizeof signature) == kPlainSignature;
  return plain ? SectionNotCompressed : SectionGoingOn;
}

bool PassTrailer(SectionState& state) {
  const z_stream& engine = state.engine;
  if (engine.avail_in < kTrailerSize && !state.inputEnded) Refill(state, kTrailerSize);
  if (engine.avail_in < kTrailerSize) return false;
  const bool matches = ReadLittleEndian32(engine.next_in) == state.crc &&
                       ReadLittleEndian32(engine.next_in + sizeof state.crc) ==
                           static_cast<uint32_t>(engine.total_out);
  // With 100 unused bytes, 8 are the trailer and the stream goes back 92. The seek comes before
  // the verdict, so a mismatch moves it too.
  const std::streamoff readAhead = engine.avail_in - kTrailerSize;
  return state.raw.seekg(-readAhead, std::ios::cur) && matches;
}

}  // namespace

SectionInflater::SectionInflater() = default;
SectionInflater::~SectionInflater() = default;

bool SectionInflater::Open(std::iostream& raw, std::string_view modeText, std::string_view name) {
  if (!OpenPlain(raw, modeText, name)) return false;
  state_->lastResult = InspectStart(*state_);
  return true;
}

bool SectionInflater::OpenPlain(std::iostream& raw, std::string_view modeText,
                                std::string_view name) {
  Free();
  const size_t mode = modeText.find_last_of("rw");
  // "rb" passes, but "rw" is refused because its last mode letter is 'w'.
  if (mode == modeText.npos || modeText[mode] != 'r') return false;

  auto state = TryMake<SectionState>(raw, name);
  if (!state) return false;
  z_stream& engine = state->engine;
  engine.zalloc = [](void*, uInt items, uInt size) { return AllocateBlock(size_t{items} * size); };
  engine.zfree = [](void*, void* block) { FreeBlock(block); };
  engine.next_in = state->input.data();
  // Negative window bits select deflate data without header or checksum, so zlib verifies no
  // trailer itself.
  if (inflateInit2(&engine, -MAX_WBITS) != Z_OK) return false;
  state_ = std::move(state);
  return true;
}

int32_t SectionInflater::GetLastResult() const {
  return state_ ? state_->lastResult : SectionRefused;
}

int32_t SectionInflater::Read(std::span<uint8_t> buffer) {
  if (!state_ || buffer.size() > INT32_MAX) return SectionRefused;
  size_t count = 0;
  // A peeked byte comes first, even when the data behind it is already known to be bad.
  if (state_->peeked && !buffer.empty()) {
    buffer[count++] = *state_->peeked;
    state_->peeked.reset();
  } else if (state_->lastResult == SectionBadData) {
    return SectionUnreadable;
  }
  return static_cast<int32_t>(count + Inflate(*state_, buffer.subspan(count)));
}

int32_t SectionInflater::PeekChar(char& c) {
  uint8_t byte = 0;
  const int32_t result = Read({&byte, 1});
  if (result > 0) {
    state_->peeked = byte;
    c = static_cast<char>(byte);
  }
  return result;
}

int32_t SectionInflater::Recheck() {
  if (state_) state_->lastResult = SectionBadData;
  return GetLastResult();
}

int32_t SectionInflater::Close() {
  if (!state_) return SectionRefused;
  // The last byte may have been delivered before the engine saw the end of the data.
  uint8_t surplus = 0;
  // This extra read lets the engine reach the end mark; a byte actually delivered, peeked or new,
  // means unread data and fails the section.
  if (Read({&surplus, 1}) > 0 || (state_->lastResult == SectionEnded && !PassTrailer(*state_))) {
    state_->lastResult = SectionBadData;
  }
  return Free();
}

int32_t SectionInflater::Free() {
  // Taken before the state goes; SectionEnded, being 1, becomes 0.
  const int32_t result = std::min<int32_t>(GetLastResult(), 0);
  state_.reset();
  return result;
}

int64_t SectionTell(SectionState& state) {
  // Started at 1000, with the stream at 33768 and 30000 bytes unused, this gives 2768.
  return int64_t{state.raw.tellg()} - state.start - state.engine.avail_in;
}

}  // namespace stratify
