/*
 * Tests the basic types beneath the file classes: the shared error state, the linked list, the
 * string with built-in room and the path splitter. They are tested directly, without streams or
 * files. The common theme is the edge of each type, such as a text too long, an index outside the
 * list or a path that must be refused.
 */
#include <gmock/gmock.h>

#include <string>

#include "native/error_state.h"
#include "native/list.h"
#include "native/path_name.h"
#include "native/string_256.h"
#include "tests/native/reading.h"

namespace stratify {
namespace {

TEST(ErrorState, KeepsTheFirstIdButTheLastText) {
  // Clears the state and keeps a reference to it, so the checks below see each later change.
  const NativeErrorState& state = nativeErrorState() = {};
  // An empty allocation gives null but records no error, or the first id kept below would not be
  // 1.
  EXPECT_EQ(AllocateBlock(0), nullptr);
  SetError(1, 0);
  SetError(2, 0);
  EXPECT_EQ(state.number, 1);

  // An error that brings its own text does replace the id, and its text is cut to 255 characters.
  SetError(5, std::string(300, 'x'), 7);
  EXPECT_EQ(state.number, 5);
  EXPECT_EQ(state.text, std::string(255, 'x'));

  // Marks the state as being in use. An error arriving now is replaced by the busy id, and the
  // previous id moves to lastNumber.
  nativeErrorState().busy = true;
  SetError(6, 0);
  EXPECT_EQ(state.number, NativeErrorStateBusy);
  EXPECT_EQ(state.lastNumber, 5);

  // The folder contains a dot, so the extension must be looked for in the file name only.
  FailCheck({R"(a.b\wzfile.cpp)", 12});
  EXPECT_STREQ(state.text, "Internal check failed in wzfile, line 12");
  EXPECT_STREQ(state.assertion.file, "Unknown.File");
  EXPECT_FALSE(state.busy);
}

TEST(List, LinksByIndexAndDeletesFromTheTail) {
  struct Letter : ListItem {
    Letter(char name, std::string& log) : name(name), log(log) {}
    ~Letter() override { log += name; }
    char name;
    std::string& log;
  };
  std::string deleted;
  // Lives on the stack, so the list must not own it when DeleteAll runs. Refused insertions leave
  // it alone, and the one that succeeds is undone at once.
  Letter outsider('x', deleted);
  List list;
  EXPECT_EQ(list.InsertBefore(0, &outsider), List::kNoSuchIndex);
  ListItem* b = list.AddHead(new Letter('b', deleted));
  EXPECT_EQ(list.InsertBefore(0, new Letter('a', deleted)), 0);
  EXPECT_EQ(list.InsertAfter(1, new Letter('c', deleted)), 2);
  EXPECT_EQ(list.InsertAfter(3, &outsider), List::kNoSuchIndex);
  EXPECT_EQ(list.InsertAfter(0, nullptr), List::kNullItem);
  EXPECT_EQ(list.RemoveItem(list.InsertAfter(b, &outsider)), &outsider);
  list.DeleteAll();
  EXPECT_EQ(deleted, "cba");
  EXPECT_EQ(list.RemoveHead(), nullptr);
}

TEST(String256, CutsWhatDoesNotFit) {
  const std::string tooLong(600, 'x');
  String_256 text;
  text.Append(tooLong);
  EXPECT_EQ(text.View().size(), 512u);
  // Append stops at 512 characters, but a single character still fits after that. The "y" makes
  // 513 and the "z" is dropped.
  text.AppendChar('y');
  text.AppendChar('z');
  EXPECT_EQ(text.Right(2).View(), "xy");

  ASSERT_TRUE(text.Alloc(300));
  text.CopyFrom(tooLong);
  EXPECT_EQ(text.View(), tooLong);
  // Room gained through Alloc is not passed on: a copy of the 600 characters keeps only 513.
  EXPECT_EQ(String_256(text).View().size(), 513u);

  text.CopyFrom("abcdef");
  // Removing two characters at 1 turns "abcdef" into "adef". The next range reaches past the end
  // and is cut to the "f".
  text.RemoveRange(1, 2);
  text.RemoveRange(3, 100);
  EXPECT_EQ(text.Left(9).View(), "ade");
  EXPECT_EQ(text.CharAt(4), '\0');
}

TEST(PathName, SplitsAPathAndJoinsItAgain) {
  // A share counts as the drive, and a dot in a folder name does not start a type. A type may have
  // 16 characters; with 17, the dot and all after it stay in the name.
  const struct {
    std::string path, drive, location, name, type;
  } cases[] = {
      {R"(C:\Work\data.file.txt)", R"(C:\)", R"(C:\Work\)", "data.file", "txt"},
      {R"(\\server\share\a.b)", R"(\\server\share\)", R"(\\server\share\)", "a", "b"},
      {R"(\a.b\readme)", "", R"(\a.b\)", "readme", ""},
      {"COMMAND.0123456789abcdef", "", "", "COMMAND", "0123456789abcdef"},
      {"a.0123456789abcdefg", "", "", "a.0123456789abcdefg", ""},
  };
  for (const auto& c : cases) {
    const PathName path(c.path);
    const PathParts& parts = path.GetParts();
    EXPECT_TRUE(path.IsValid()) << c.path;
    EXPECT_THAT((std::vector{parts.drive.View(), parts.location.View(), parts.fileName.View(),
                             parts.type.View()}),
                testing::ElementsAre(c.drive, c.location, c.name, c.type));
    EXPECT_EQ(path.GetPath(true).View(), c.path + '\\');
  }
  // No second backslash is added to a path that ends in one.
  EXPECT_EQ(PathName(R"(C:\Work\)").GetPath(true).View(), R"(C:\Work\)");
}

TEST(PathName, RefusesDevicesAndMalformedPaths) {
  // Device names are refused in either case and with or without a colon, as is a share with no
  // backslash after it.
  const std::string cases[] = {"",
                               "COM1",
                               "lpt2:",
                               "NUL",
                               "aux:",
                               R"(\\.\pipe\a)",
                               R"(\\server\share)",
                               std::string(513, 'x')};
  for (const std::string& path : cases) {
    EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(PathName::IsValidPath(path)); }), NativeInvalidPath)
        << path;
  }
}

}  // namespace
}  // namespace stratify
