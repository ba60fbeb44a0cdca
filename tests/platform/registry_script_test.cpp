/*
 * Checks the parser that fills %NAME% replacements into a registry script and returns a flat list
 * of keys and values in script order, or nothing when the script is malformed.
 */
#include "platform/registry_script.h"

#include <gmock/gmock.h>

namespace stratify {
namespace {

TEST(RegistryScript, ListsKeysAndValuesInOrderWithReplacementsUnharmed) {
  // The quote, brace and percent signs would end the string or start another replacement if the
  // inserted text were scanned again.
  const std::u16string path = u"C:\\it's \"%PATH%\" } \u65E5 100%";
  const auto entries = ParseRegistryScript(
      "\r\nHKCR {\tNoRemove A { ForceRemove 'val' = s '<%PATH%>' { '}' } val N = d '302' } B }\n",
      {{"PATH", path}});
  // N belongs to A but follows the quoted key 'val' in the script, so A is listed twice.
  const std::vector<RegistryEntry> expected = {
      {u"A", KeyRemoval::Never},
      {u"A\\val", KeyRemoval::AlsoBeforeRegistering, u"", u"<" + path + u">"},
      {u"A\\val\\}", KeyRemoval::WhenUnregistering},
      {u"A", KeyRemoval::Never, u"N", 302u},
      {u"B", KeyRemoval::WhenUnregistering},
  };
  EXPECT_EQ(entries, expected);
}

TEST(RegistryScript, IsRefusedWholeWhenNotWellFormed) {
  for (const char* script :
       {"", "HKLM { A }", "HKCR { A", "HKCR { A } B", "HKCR { 'A }", "HKCR { '' }",
        "HKCR { %EMPTY% }", "HKCR { %OTHER% }", "HKCR { 100% }", "HKCR { A = b '00' }",
        "HKCR { A = d '3x' }", "HKCR { A = d '4294967296' }", "HKCR { A { val B } }"}) {
    EXPECT_FALSE(ParseRegistryScript(script, {{"EMPTY", u""}})) << script;
  }
}

}  // namespace
}  // namespace stratify
