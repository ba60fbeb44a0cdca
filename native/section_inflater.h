#pragma once

// Reads one compressed section: raw deflate data, then the CRC-32 and the count of its bytes.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string_view>

namespace stratify {

// The results of a section. Other negative ones are zlib's.
enum SectionResult : int32_t {
  SectionGoingOn = 0,
  SectionEnded = 1,
  SectionUnreadable = -1,  // A read after the data was found bad.
  SectionRefused = -2,
  SectionBadData = -3,
  SectionNotCompressed = -7,
};

struct SectionState;

class SectionInflater {
 public:
  SectionInflater();
  ~SectionInflater();

  // Opens the section at the position of `raw`, which must outlive it. The last 'r' or 'w' in
  // `modeText` is the mode, and only reading is possible. After true, GetLastResult tells whether
  // the data is too short or not compressed at all.
  bool Open(std::iostream& raw, std::string_view modeText, std::string_view name = {});

  // As Open, but takes the data to be compressed without looking.
  bool OpenPlain(std::iostream& raw, std::string_view modeText, std::string_view name = {});

  // Null when no section is open. The operations below then answer SectionRefused.
  SectionState* GetState() const { return state_.get(); }
  int32_t GetLastResult() const;

  // The number of bytes delivered, too few where the data ends or is bad; or a negative result.
  int32_t Read(std::span<uint8_t> buffer);

  // As a Read of one byte, which the next read delivers again.
  int32_t PeekChar(char& c);

  // For a start inside the open section. Sections do not nest, so this makes it unreadable.
  int32_t Recheck();

  // Requires the data to end here, checks the trailer and moves the raw stream behind it. Then as
  // Free.
  int32_t Close();

  // Lets go of the section. Answers its last result when that is negative, else 0.
  int32_t Free();

 private:
  std::unique_ptr<SectionState> state_;
};

// The compressed bytes consumed so far.
int64_t SectionTell(SectionState& state);

// Sections are never written.
inline int32_t SectionWrite(SectionState&, std::span<const uint8_t>) { return SectionRefused; }
inline int32_t SectionFlush(SectionState&) { return SectionRefused; }

}  // namespace stratify
