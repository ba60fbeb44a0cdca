/*
 * Tests the stream classes on real compound files, which need the system's structured storage. One
 * test writes a stream, closes it, reopens it by name to append, and reads the result through a
 * clone. The others check the COM state of the main thread and a file that cannot be created.
 */
#include <gtest/gtest.h>

#include <string>

#include "native/costream.h"
#include "native/ole_stream.h"
#include "platform/code_page.h"
#include "tests/native/reading.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

// Its statics leave the thread that starts the program as they found it.
TEST(NativeLibrary, LeavesTheApartmentOfAThreadToItsOwner) {
  const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // S_OK means that this call was the first to initialise COM on the thread; a thread already in
  // the apartment would give S_FALSE.
  EXPECT_EQ(joined, S_OK);
  if (SUCCEEDED(joined)) CoUninitialize();
}

TEST(CompoundFile, HasStreamsThatCanBeAppendedToAndCloned) {
  constexpr DWORD kNew = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
  const TempFolder folder;
  ComPtr<IStorage> storage;
  ASSERT_EQ(CreateCompoundFile(folder.PathOf(u"a.stg").c_str(), kNew, storage.Put()), S_OK);
  IStream* created = nullptr;
  ASSERT_EQ(storage->CreateStream(L"Data", kNew, 0, 0, &created), S_OK);
  costream io(created);
  io << "one";
  ASSERT_EQ(io.Close(), S_OK);

  const auto open = [&](const std::string& name) {
    return io.OpenInStorage(storage.Get(), name, kModeIn | kModeOut | kModeAppend,
                            ShareMode::DenyNone);
  };
  EXPECT_EQ(open(std::string(261, 'x')), STG_E_INVALIDNAME);
  EXPECT_EQ(open("Missing"), STG_E_FILENOTFOUND);
  ASSERT_EQ(open("Data"), S_OK);
  // An open costream has to be closed before it can be opened again, even on the same stream.
  EXPECT_EQ(open("Data"), STG_E_INVALIDFUNCTION);
  // Clears the state bits that the refused openings may have set, since a failed stream would
  // ignore the write.
  io.clear();
  // Append mode wins over the seek, so "two" lands after "one". The flush is needed because the
  // clone reads the stream and not the buffer of io.
  io.seekp(0) << "two" << std::flush;

  costream clone;
  ASSERT_EQ(clone.GetBuffer().CopyFrom(io.GetBuffer()), S_OK);
  std::string text;
  clone.seekg(0) >> text;
  EXPECT_EQ(text, "onetwo");
}

TEST(CompoundFile, ThatCannotBeMadeLeavesTheFileBad) {
  const TempFolder folder;
  // The path is well formed and only its folder is missing, so the error comes from opening and
  // not from PathName.
  const PathName path(Utf16ToAnsi(folder.PathOf(u"missing\\a.stg")));
  QDOleStream file(nullptr);
  EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(file.Open(path, kModeIn, ShareMode::Exclusive)); }),
            NativeOpenFailed);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(file.IsBad());
}

}  // namespace
}  // namespace stratify
