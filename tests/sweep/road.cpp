/*
 * Runs a document through the filter and judges the outcome. Travel sets up fresh input, makes the
 * call under a given trouble and collects result, output and stream references. SetUp keeps the
 * output of an untroubled run, and Survives compares later runs with it.
 */
#include "tests/sweep/road.h"

#include "filter/import_records.h"
#include "native/exporter.h"
#include "platform/error_info.h"
#include "psd/reader.h"

namespace stratify {
namespace {

using namespace std::string_literals;

constexpr std::u16string_view kFileName = u"document.psd";

Bytes OlderFile() { return BytesOf("an older file"); }

HRESULT NoTrouble(MemoryStream&, const std::function<HRESULT()>& call) { return call(); }

}  // namespace

void Road::SetUp() {
  const Ending ending = Travel(NoTrouble);
  ASSERT_EQ(ending.result, S_OK);
  rightOutput_ = ending.output;
  if (GetParam().convertsColours) {
    keptColoursOutput_ = OutputWithColoursKept();
    // If the two were equal, Survives would take a converted layer for one with kept colours.
    ASSERT_NE(keptColoursOutput_, rightOutput_);
  }
}

testing::AssertionResult Road::Survives(const Trouble& trouble) {
  using testing::AssertionFailure;
  Ending ending = Travel(trouble);
  if (ending.references != 1) return AssertionFailure() << "the stream is not given back";
  // Travel writes one file in both directions, so a second name is a leftover.
  if (folder_.Names().size() != 1) return AssertionFailure() << "a file is left or lost";
  if (FAILED(ending.result)) {
    if (!Imports() && ending.output != OlderFile()) {
      return AssertionFailure() << "the older file is damaged";
    }
    // The retry replaces the failed ending, so it also goes through the checks below.
    ending = Travel(NoTrouble);
    if (ending.result != S_OK) return AssertionFailure() << "the next call fails";
    if (ending.output != rightOutput_) return AssertionFailure() << "the next output is wrong";
  }
  // Without a colour conversion keptColoursOutput_ holds no value and equals no output. S_FALSE is
  // not a failure code, yet it ends in the error branch.
  if (ending.result == S_OK && ending.output == keptColoursOutput_) {
    hasKeptColours_ = true;
  } else if (ending.result != S_OK || ending.output != rightOutput_) {
    return AssertionFailure() << "success with a wrong output";
  }
  return testing::AssertionSuccess();
}

Road::Ending Road::Travel(const Trouble& trouble) {
  const std::u16string path = folder_.Write(kFileName, Imports() ? document_ : OlderFile());
  // The s suffix keeps the text behind the null character, where a plain literal would end.
  const Bstr pathAndOptions = MakeBstr(path + u"\0silent"s);
  MemoryStream stream(Imports() ? Bytes{} : document_);
  IKTFilter& filter = client_.Filter();
  const HRESULT result = trouble(stream, [&] {
    return Imports() ? filter.Import(pathAndOptions.get(), &stream, 0)
                     : filter.Export(path.c_str(), &stream, 0);
  });
  ClearErrorInformation();
  return {result, Imports() ? stream.contents : folder_.Read(kFileName), stream.references};
}

// The road of the import but for the colour conversion, for documents without masks.
Bytes Road::OutputWithColoursKept() const {
  PsdReadResult psd = ReadPsdFile(folder_.Write(kFileName, document_));
  MemoryStream stream;
  {
    // The enclosing block ends the exporter before the contents are returned.
    CExporter exporter;
    exporter.OpenStream(&stream);
    RecordWriter writer(exporter);
    EXPECT_TRUE(WriteFileHeader(writer));
    WriteDocumentTree(writer, {kFileName, psd.profile}, psd.layers);
    writer.Write(TagEndOfFile);
    EXPECT_TRUE(exporter.Finish());
  }
  return stream.contents;
}

}  // namespace stratify
