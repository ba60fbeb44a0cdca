/*
 * Tests the reading of a JPEG header and the writing of a JPEG file through JpegStreamManager. The
 * inputs of the probe are put together by hand from marker segments, and derived streams that
 * override Read play an empty and a failing source. The last test joins the two halves: libjpeg
 * writes into a file in memory, which the probe then reads.
 */
#include "common/jpeg_probe.h"

#include <gtest/gtest.h>

#include "common/file_memory.h"
#include "common/jpeg_stream_manager.h"
#include "tests/support/bytes.h"

namespace stratify {
namespace {

const Bytes kStart = Hex("FFD8");
// The frame and scan headers of 160 x 120 pixels in three components.
const Bytes kFrame = Hex("FFC0 0011 08 0078 00A0 03 012200 021100 031100");
const Bytes kScan = Hex("FFDA 000C 03 0100 0200 0300 003F00");

// A comment segment. `length` counts its own two bytes, as JPEG does, so it must be at least 2;
// 4085 gives 4083 bytes of filling. The filling is FF, the byte that begins a marker, so a reader
// that searches for markers instead of skipping by the length goes astray.
Bytes Comment(uint16_t length) {
  return Hex("FFFE") + Bytes{uint8_t(length >> 8), uint8_t(length)} + Bytes(length - 2, 0xFF);
}

JpegHeader Probe(const Bytes& file) {
  CFileMemory stream;
  stream.Attach(file.data(), file.size());
  return ReadJpegHeader(stream);
}

TEST(ReadJpegHeader, FindsTheFrameWhereverTheReadsEnd) {
  // Four bytes precede the length, so 4085 puts the frame at offset 4089, across a boundary of
  // 4096, and 4092 puts it right on the boundary. 2 is an empty comment.
  for (uint16_t length : {2, 4085, 4092, 20000}) {
    EXPECT_EQ(Probe(kStart + Comment(length) + kFrame + kScan), (JpegHeader{160, 120, 3}))
        << length;
  }
}

TEST(ReadJpegHeader, RefusesWhatIsNoWholeHeader) {
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"a PNG file", Hex("89504E47 0D0A1A0A")},
      {"no image", kStart + Hex("FFD9")},
      {"cut before the scan", kStart + kFrame},
      {"cut in a skipped segment", kStart + Hex("FFFE FFFF 00")},
      {"no width", kStart + Hex("FFC0 0011 08 0078 0000 03 012200 021100 031100") + kScan},
  };
  // The fourth file announces a segment of 65535 bytes and holds one byte of it. The last is
  // complete but for a width of 0.
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorCodeOf([&] { Probe(c.file); }), ErrCorruptJpeg) << c.what;
  }
}

TEST(ReadJpegHeader, RefusesAnEmptyStream) {
  struct : CFileMemory {
    // No bytes and no exception: the end must be noticed from the count.
    uint32_t Read(void*, uint32_t, bool) override { return 0; }
  } stream;
  EXPECT_EQ(ErrorCodeOf([&] { ReadJpegHeader(stream); }), ErrCorruptJpeg);
}

TEST(ReadJpegHeader, PassesOnWhatTheStreamThrows) {
  struct : CFileMemory {
    uint32_t Read(void*, uint32_t, bool) override { throw std::range_error("unplugged"); }
  } stream;
  EXPECT_THROW(ReadJpegHeader(stream), std::range_error);
}

// Noise, so that the file takes several buffers.
void WriteGreyJpeg(vcFile& stream, uint32_t width, uint32_t height) {
  Bytes row(width);
  LibraryGuard guard;
  JpegStreamManager destination;
  destination.Init(stream, guard);
  jpeg_error_mgr errors;
  jpeg_compress_struct compressor{};
  // `err` is set before jpeg_create_compress, which may already report through it; `dest` comes
  // after, as that call clears the other fields.
  compressor.err = jpeg_std_error(&errors);
  EXPECT_TRUE(guard.Run([&] {
    jpeg_create_compress(&compressor);
    compressor.dest = &destination;
    compressor.image_width = width;
    compressor.image_height = height;
    compressor.input_components = 1;
    compressor.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on in_color_space, which must be set by now.
    jpeg_set_defaults(&compressor);
    jpeg_start_compress(&compressor, TRUE);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(x * x * y * 37);
      JSAMPROW rows[] = {row.data()};
      jpeg_write_scanlines(&compressor, rows, 1);
    }
    jpeg_finish_compress(&compressor);
  }));
  jpeg_destroy_compress(&compressor);
}

TEST(JpegStreamManager, WritesAFileThatTheProbeReadsAndCloses) {
  CFileMemory stream(OpenMode::Create);
  WriteGreyJpeg(stream, 200, 100);
  stream.Close();
  EXPECT_GT(stream.Contents().size(), 8192u);
  // The end marker shows that the last, partly filled buffer was written too.
  EXPECT_EQ(BytesOf(stream.Contents().last(2)), Hex("FFD9"));

  EXPECT_EQ(ReadJpegHeader(stream), (JpegHeader{200, 100, 1}));
  // The probe must leave the stream closed, ready to be opened again.
  EXPECT_NO_THROW(stream.Open(OpenMode::Read));
}

}  // namespace
}  // namespace stratify
