/*
 * Drives the filter through a test client: how it scores files, which null arguments it turns away
 * and where in a stream it starts. The tests of null pointers and streams compare an Outcome,
 * which holds the returned code and the reported text, so a stale message fails them as a wrong
 * code would. The last test needs no filter and hands option strings straight to the parser.
 */
#include <gmock/gmock.h>

#include "filter/error_reporting.h"
#include "filter/option_list.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/memory_stream.h"
#include "tests/support/native_stream.h"
#include "tests/support/psd_builder.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

using namespace std::string_view_literals;

TEST(IdentifyFile, ScoresOnlyFilesThatBeginWithTheSignature) {
  const TempFolder folder;
  FilterClient client;
  // The content decides and not the name: these four bytes score 10 in a .txt file, while the .psd
  // files below score 0.
  EXPECT_EQ(client.IdentifyFile(folder.Write(u"\u65E5.txt", BytesOf("8BPS"))), 10);
  for (const char* content : {"8BP", "8BPs and more", " 8BPS", ""}) {
    EXPECT_EQ(client.IdentifyFile(folder.Write(u"a.psd", BytesOf(content))), 0) << content;
  }
  EXPECT_EQ(client.IdentifyFile(folder.PathOf(u"missing.psd")), 0);
  EXPECT_EQ(client.IdentifyFile(folder.PathOf(u"")), 0);
  EXPECT_EQ(client.IdentifyFile(u""), 0);

  // Begins at -1, so that a 0 has to come from the call.
  int32_t score = -1;
  EXPECT_EQ(client.Filter().IdentifyFile(nullptr, &score), S_OK);
  EXPECT_EQ(score, 0);
}

TEST(Filter, RefusesNullPointersAndLeavesNoOlderMessage) {
  const FilterClient client;
  IKTFilter& filter = client.Filter();
  const Bstr path = MakeBstr(u"a.psd");
  MemoryStream stream;
  BSTR configuration = nullptr;
  const std::function<HRESULT()> calls[] = {
      [&] { return filter.IdentifyFile(u"a.psd", nullptr); },
      [&] { return filter.Import(nullptr, &stream, 0); },
      [&] { return filter.Import(path.get(), nullptr, 0); },
      [&] { return filter.PrepareExport(nullptr, &configuration); },
      [&] { return filter.PrepareExport(path.get(), nullptr); },
      [&] { return filter.Export(nullptr, &stream, 0); },
      [&] { return filter.Export(u"a.psd", nullptr, 0); },
  };
  for (const auto& call : calls) {
    // Set afresh for each call, because a refusal has to clear the text and the next call needs
    // one to clear.
    ReportErrorText("Older");
    EXPECT_EQ(OutcomeOf(call()), Outcome{E_POINTER}) << "call " << &call - calls;
  }
}

// A host may keep the records behind data of its own, so neither call seeks.
TEST(Filter, ReadsAndWritesStreamsFromWhereTheyStand) {
  const TempFolder folder;
  FilterClient client;
  const Bytes before = BytesOf("host");
  MemoryStream stream(before);
  stream.position = before.size();
  const std::u16string psd = folder.Write(
      u"a.psd", PsdBuilder().Layer(LayerBuilder().At({0, 0, 1, 1}).Fill({1, 2, 3})).Build());
  ASSERT_EQ(client.Import(psd, &stream), Outcome{S_OK});
  const Bytes start = before + NativeMagic();
  EXPECT_EQ(Bytes(stream.contents.begin(), stream.contents.begin() + start.size()), start);

  // Left where the import ended, the stream has nothing more to give.
  EXPECT_EQ(client.Export(folder.PathOf(u"b.psd"), &stream), Outcome{E_FAIL});
  // Back to byte 4, behind "host", and not to 0.
  stream.position = before.size();
  EXPECT_EQ(client.Export(folder.PathOf(u"b.psd"), &stream), Outcome{S_OK});
}

TEST(OptionList, IsReadAfterThePath) {
  const struct {
    // The first NUL ends the path, so a lone "silent" is a path and no option. The sv suffix keeps
    // the NULs inside the literals.
    std::u16string_view text;
    std::u16string_view path;
    bool silent;
    // Empty without a dpi entry, but 0 when the value is no number. The last entry wins: dpi=72
    // and then "dpi= -1.5e1x" give -15.
    std::optional<double> dpi;
  } cases[] = {
      {u"", u"", false, {}},
      {u"silent", u"silent", false, {}},
      {u"a\0"sv, u"a", false, {}},
      {u"\0silent"sv, u"", true, {}},
      {u"a\0silent\0dpi=150\0"sv, u"a", true, 150},
      {u"a\0Silent\0silently\0DPI=1\0dpi"sv, u"a", false, {}},
      {u"a\0dpi=abc"sv, u"a", false, 0},
      {u"a\0dpi=\u0131"sv, u"a", false, 0},
      {u"a\0dpi=72\0\0other\0dpi= -1.5e1x"sv, u"a", false, -15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    const OptionList options = ParseOptionList(c.text);
    EXPECT_EQ(options.path, c.path);
    EXPECT_EQ(options.silent, c.silent);
    EXPECT_EQ(options.dpi, c.dpi);
  }
}

}  // namespace
}  // namespace stratify
