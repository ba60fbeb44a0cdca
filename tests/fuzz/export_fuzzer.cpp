// The input is a record stream and one more byte of choices. An export that fails leaves no file,
// and one that succeeds leaves a file that the filter's own reader takes.

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <zlib.h>

#include <csignal>

#include "common/byte_reader.h"
#include "platform/files.h"
#include "psd/reader.h"
#include "tests/fuzz/harness.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/memory_stream.h"

namespace stratify {
namespace {

constexpr uint8_t kCrop = 1;
constexpr uint8_t kCompress = 2;

// Without this, hardly any change to a PNG file would get past the checksum of its chunk.
void RepairPngChecksums(Bytes& stream) {
  constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
  constexpr size_t kWord = sizeof(uint32_t);
  for (size_t at = 0; (at = AsText(stream).find(kSignature, at)) != kSignature.npos;) {
    at += kSignature.size();
    while (stream.size() - at >= 3 * kWord) {
      const size_t covered = kWord + ByteReader(std::span(stream).subspan(at)).U32();
      if (covered > stream.size() - at - 2 * kWord) break;
      const uint32_t checksum = SwapBytes32(crc32(0, &stream[at + kWord], covered));
      std::memcpy(&stream[at + kWord + covered], &checksum, kWord);
      at += covered + 2 * kWord;
    }
  }
}

// The same records in a compressed section, whose own checksum is right.
Bytes Compressed(const Bytes& stream) {
  const size_t magic = NativeMagic().size();
  const size_t end = Framed({{TagEndOfFile}}).size();
  if (stream.size() < magic + end) return stream;
  const Bytes records(stream.begin() + magic, stream.end() - end);
  return NativeMagic() + CompressedSection(records + Framed({{TagEndCompression}})) +
         Framed({{TagEndOfFile}});
}

// Makes the disk look full beyond kMaxOutputSize while it lives.
class SmallDisk {
 public:
  SmallDisk() {
    getrlimit(RLIMIT_FSIZE, &limit_);
    const rlimit small = {kMaxOutputSize, limit_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    std::signal(SIGXFSZ, SIG_IGN);
  }
  ~SmallDisk() { setrlimit(RLIMIT_FSIZE, &limit_); }

 private:
  rlimit limit_;
};

}  // namespace

void Fuzz(Bytes input, const TempFolder& folder) {
  if (input.empty()) return;
  const uint8_t choices = input.back();
  input.pop_back();
  RepairPngChecksums(input);
  MemoryStream stream(choices & kCompress ? Compressed(input) : input);

  const SmallDisk disk;
  const std::u16string path = folder.PathOf(u"out.psd");
  FilterClient client;
  if (choices & kCrop) client.PrepareExport();
  if (SUCCEEDED(client.Export(path, &stream).result)) {
    EXPECT_THAT(ReadPsdFile(path).error, testing::AnyOf(ErrNone, ErrOutOfMemory));
    EXPECT_TRUE(RemoveFile(path));
  }
  EXPECT_THAT(folder.Names(), testing::IsEmpty());
  EXPECT_EQ(stream.references, 1u);
}

}  // namespace stratify
