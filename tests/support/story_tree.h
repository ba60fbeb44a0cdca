#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "native/conversion_dpi.h"
#include "native/record_writer.h"
#include "tests/support/memory_stream.h"
#include "tests/support/native_stream.h"

namespace stratify {

// The text stories among the records of a stream, each line behind a line feed:
//
//   Paragraph
//     TextString "Hi"
//       Typeface "Arial", FontSize 9000, RgbColour 0 0 0, ColourRef ^
//
// Children are indented, and records without children share a line. A typeface shows the family of
// the definition it names; "^" stands for the number of the record before. Fails the test when a
// level stays open or a payload has the wrong size.
std::string StoryTree(const NativeRecords& records);

// The records that `write` hands to the RecordWriter it is called with, at a resolution of `dpi`.
template <typename Write>
NativeRecords WrittenRecords(Write write, double dpi = kDefaultDpi) {
  MemoryStream stream;
  CExporter exporter;
  EXPECT_TRUE(exporter.OpenStream(&stream));
  RecordWriter writer(exporter);
  const double formerDpi = std::exchange(ConversionDpi(), dpi);
  write(writer);
  ConversionDpi() = formerDpi;
  EXPECT_TRUE(exporter.Finish());
  return ParseNativeStream(stream.contents);
}

}  // namespace stratify
