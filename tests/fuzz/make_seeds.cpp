// make_seeds FOLDER: writes a few inputs for each fuzzer into the subfolder of its name.

#include <filesystem>
#include <fstream>
#include <string>

#include "common/byte_reader.h"
#include "tests/support/documents.h"
#include "tests/support/type_tool_blocks.h"
#include "tests/support/zip_builder.h"

namespace stratify {
namespace {

void WriteSeeds(const std::filesystem::path& folder, const std::vector<Bytes>& seeds) {
  std::filesystem::create_directories(folder);
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream file(folder / ("seed" + std::to_string(i)), std::ios::binary);
    file.exceptions(std::ios::failbit | std::ios::badbit);
    file << AsText(seeds[i]) << std::flush;
  }
}

void WriteAllSeeds(const std::filesystem::path& folder) {
  const Type6Block boxed{
      .transform = {2, 1, -1, 3, 10, 20},
      .text = u"One\x03two\rThree\r",
      .paragraphs = {{8, "/Justification 2 /StartIndent 4.5"}, {6, "/SpaceAfter 2"}},
      .styles = {{4, "/FontCaps 1 /Kerning 20 /Tracking 5 /AutoLeading false /Leading 9"},
                 {10, "/FillColor << /Type 2 /Values [ 1 0 .5 0 1 ] >> /BaselineShift 2"}},
      .box = "0 0 80 40"};
  const ZipMember stored{.name = "../a/b", .content = Bytes(40, 7), .method = ZipMember::kStored};
  const ZipMember dated{.content = Bytes(3000, 7), .localExtra = Hex("5554 0500 01 00000040")};

  WriteSeeds(folder / "import", {LayeredPsd(), ProfiledPsd(), CmykPsd()});
  WriteSeeds(folder / "export", {BitmapStream() + Hex("01"), TextStream() + Hex("02")});
  WriteSeeds(folder / "engine_data", {Type6Block().Build(), boxed.Build()});
  WriteSeeds(folder / "zip", {ZipOf({dated}), ZipOf({stored, dated, {}})});
}

}  // namespace
}  // namespace stratify

int main(int count, char** arguments) {
  if (count != 2) return 2;
  stratify::WriteAllSeeds(arguments[1]);
}
