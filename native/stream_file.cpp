/*
 * Reads and writes a standard stream directly, or goes through section_ while compressed_ is set.
 * Failures are kept in the stream's own state bits, so the end of a section is translated into
 * those bits as well. StartDecompression opens the section or finds that the data is plain, the
 * reads then draw on it, and StopCompression closes it. What the section code answers is kept in
 * lastCompressionResult_ when it is reported as an error.
 */
#include "native/stream_file.h"

#include <algorithm>

namespace stratify {
namespace {

// What a read finds in its first byte when the compressed data has ended.
constexpr uint8_t kEndOfSectionByte = 0xFF;

std::ios::seekdir ToSeekDirection(QDFile::Origin origin) {
  if (origin == QDFile::Origin::Start) return std::ios::beg;
  return origin == QDFile::Origin::Current ? std::ios::cur : std::ios::end;
}

}  // namespace

std::unique_ptr<std::iostream> QDStreamFile::SetStream(std::unique_ptr<std::iostream> stream) {
  // The section was opened on the old stream, so it goes before that stream is handed back to the
  // caller.
  section_.Free();
  return std::exchange(stream_, std::move(stream));
}

bool QDStreamFile::RequirePlain() {
  if (compressed_) ReportError(NativeReadFailed);
  return !compressed_;
}

bool QDStreamFile::RequireSection() {
  if (!section_.GetState()) ReportError(NativeReadFailed);
  return section_.GetState() != nullptr;
}

// Asks the buffer, because tellg fails a stream that is at its end.
int64_t QDStreamFile::Tell(std::ios::openmode side) {
  if (HasFailed()) return kNoPosition;
  return Stream().rdbuf()->pubseekoff(0, std::ios::cur, side);
}

uint32_t QDStreamFile::GetSize() {
  const int64_t position = GetReadPosition();
  // Without a valid position there would be nothing to return to after the seek to the end.
  if (position == kNoPosition) return 0;
  const int64_t end = Stream().seekg(0, std::ios::end).tellg();
  Stream().seekg(position);
  return static_cast<uint32_t>(std::max<int64_t>(end, 0));
}

QDFile& QDStreamFile::Seek(int64_t offset, Origin origin) {
  if (RequirePlain()) Stream().seekg(offset, ToSeekDirection(origin));
  return *this;
}

QDFile& QDStreamFile::SeekWrite(int64_t position) {
  if (RequirePlain()) Stream().seekp(position);
  return *this;
}

int64_t QDStreamFile::GetPosition() {
  if (!RequirePlain()) return kNoPosition;
  // Only a mode with kModeIn and without kModeOut asks for the read position; both flags, or
  // neither, give the write position.
  const bool readOnly = (openMode_ & (kModeIn | kModeOut)) == kModeIn;
  return Tell(readOnly ? std::ios::in : std::ios::out);
}

uint32_t QDStreamFile::GetBytesRead() {
  if (!compressed_) return bytesRead_;
  // Before the section has a state, the stream's read position stands in for the count.
  SectionState* state = section_.GetState();
  return static_cast<uint32_t>(state ? SectionTell(*state) : GetReadPosition());
}

void QDStreamFile::ReadSection(std::span<uint8_t> buffer) {
  const int32_t count = section_.Read(buffer);
  if (count < 0) {
    ReportSectionError(count, NativeCompressedReadFailed);
  } else if (count == 0 && !buffer.empty()) {
    buffer[0] = kEndOfSectionByte;
    // clear replaces the whole state, so a read that begins at the end of the section sets eofbit
    // without failbit: HasFailed stays false while IsGood turns false. A read that gets 3 of 4
    // bytes sets failbit instead, as the data broke off in the middle.
    Stream().clear(std::ios::eofbit);
  } else if (static_cast<size_t>(count) < buffer.size()) {
    Stream().clear(std::ios::failbit);
  }
}

QDFile& QDStreamFile::Read(std::span<uint8_t> buffer) {
  if (!compressed_) {
    Stream().read(reinterpret_cast<char*>(buffer.data()), buffer.size());
  } else if (RequireSection()) {
    ReadSection(buffer);
  }
  if (HasFailed()) ReportError(NativeReadFailed);
  bytesRead_ += buffer.size();
  return *this;
}

QDFile& QDStreamFile::GetChar(char& c) {
  if (!compressed_) {
    Stream().get(c);
  } else if (RequireSection()) {
    ReadSection({reinterpret_cast<uint8_t*>(&c), 1});
  }
  return *this;
}

bool QDStreamFile::PeekChar(char& c) {
  if (!compressed_) {
    // At the end, peek answers eof and c receives a meaningless value, so callers must go by the
    // answer and not by c.
    const int next = Stream().peek();
    c = static_cast<char>(next);
    return next != std::iostream::traits_type::eof();
  }
  if (!RequireSection()) return false;
  const int32_t result = section_.PeekChar(c);
  if (result < 0) ReportSectionError(result, NativeCompressedReadFailed);
  if (result == 0) Stream().setstate(std::ios::eofbit);
  return result > 0;
}

QDFile& QDStreamFile::ReadLine(String_256& line) {
  line.CopyFrom({});
  size_t length = 0;
  for (char c = 0; PeekChar(c); ++length) {
    if (c == '\r' || c == '\n') {
      GetChar(c);
      // PeekChar overwrites c, so the last test looks at the character behind the '\r'. "a\r\nb"
      // thus gives "a" and leaves "b" next, while a '\r' followed by anything else ends the line
      // alone.
      if (c == '\r' && PeekChar(c) && c == '\n') GetChar(c);
      break;
    }
    // The character has only been peeked at, so the rest of an overlong line is left for the next
    // call. The inline block of 514 bytes takes 513 characters and the NUL.
    if (length + 1 >= line.GetBuffer().size()) break;
    GetChar(c);
    line.AppendChar(c);
  }
  return *this;
}

QDFile& QDStreamFile::Write(std::span<const uint8_t> data) {
  if (!compressed_) {
    Stream().write(reinterpret_cast<const char*>(data.data()), data.size());
    if (HasFailed()) ReportError(NativeWriteFailed);
  } else if (RequireSection()) {
    ReportSectionError(SectionWrite(*section_.GetState(), data), NativeCompressedWriteFailed);
    ReportError(NativeWriteFailed);
  }
  return *this;
}

QDFile& QDStreamFile::WriteChar(char c) { return Write({reinterpret_cast<uint8_t*>(&c), 1}); }

QDFile& QDStreamFile::PutChar(char c) {
  if (!compressed_) {
    Stream().put(c);
    return *this;
  }
  // Does not use RequireSection, so a missing section is reported as NativeWriteFailed alone,
  // without a NativeReadFailed before it.
  if (SectionState* state = section_.GetState()) {
    const uint8_t byte = c;
    ReportSectionError(SectionWrite(*state, {&byte, 1}), NativeCompressedWriteFailed);
  }
  ReportError(NativeWriteFailed);
  return *this;
}

QDFile& QDStreamFile::WriteString(const StringBase& text, size_t length) {
  // A length of 0 stands for the whole text: "abcdef" with 3 writes "abc", with 0 all six
  // characters. A length beyond the end is cut to the text.
  const std::string_view part = length == 0 ? text.View() : text.View().substr(0, length);
  return Write({reinterpret_cast<const uint8_t*>(part.data()), part.size()});
}

void QDStreamFile::Flush() {
  if (!compressed_) {
    Stream().flush();
  } else if (RequireSection()) {
    ReportSectionError(SectionFlush(*section_.GetState()), NativeCompressedReadFailed);
    ReportError(NativeReadFailed);
  }
}

bool QDStreamFile::IsBad() const {
  // The query also records an error, each time it finds the stream bad.
  if (Stream().bad()) SetError(NativeBadStream, 0);
  return Stream().bad();
}

void QDStreamFile::ReportSectionError(int32_t result, NativeError id) {
  lastCompressionResult_ = result;
  ReportError(id);
}

NativeError QDStreamFile::SectionErrorId() const {
  // A mode with both flags counts as writing, as it does in ModeText.
  return openMode_ & kModeOut ? NativeCompressedWriteFailed : NativeCompressedReadFailed;
}

String_256 QDStreamFile::ModeText() const {
  String_256 text;
  // Reading in binary gives "rb" and writing in binary "wb"; 'w' wins when both directions are
  // set.
  if (openMode_ & (kModeIn | kModeOut)) text.AppendChar(openMode_ & kModeOut ? 'w' : 'r');
  if (openMode_ & kModeBinary) text.AppendChar('b');
  return text;
}

bool QDStreamFile::StartCompression(std::string_view name) {
  return section_.OpenPlain(Stream(), ModeText().View(), name);
}

bool QDStreamFile::StartDecompression() {
  lastCompressionResult_ = 0;
  // A section that already has a state is checked again instead of being opened a second time.
  if (section_.GetState()) {
    section_.Recheck();
  } else if (!section_.Open(Stream(), ModeText().View())) {
    return false;
  }
  const int32_t result = section_.GetLastResult();
  // Data that is not compressed is no error: the section is dropped and compressed_ cleared, so
  // that later reads take the bytes straight from the stream.
  if (result == SectionNotCompressed) {
    section_.Free();
    compressed_ = false;
  } else if (result != SectionGoingOn) {
    ReportSectionError(result, SectionErrorId());
  }
  return true;
}

bool QDStreamFile::StopCompression() {
  // Nothing is open when StartDecompression found plain data, and ending such a section succeeds.
  if (!section_.GetState()) return true;
  const int32_t result = section_.Close();
  if (result >= 0) return true;
  lastCompressionResult_ = result;
  RecordCompressionError(SectionErrorId());
  return false;
}

}  // namespace stratify
