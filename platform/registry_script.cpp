/*
 * Parses a registration script by recursive descent and flattens its nested keys into a list of
 * entries. The parser holds a view of the text still to be read, which starts at a word or is
 * empty; Accept takes an expected word, ReadWord takes whatever comes next, and both move on
 * through SkipPast. A syntax error is thrown from any depth and becomes an empty result at the
 * entry point, so a caller never gets half a list.
 */
#include "platform/registry_script.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/unicode.h"

namespace stratify {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n";
constexpr char kQuote = '\'';
constexpr char kReplacementMark = '%';

struct SyntaxError {};

void Require(bool condition) {
  if (!condition) throw SyntaxError();
}

class Parser {
 public:
  Parser(std::string_view script, const Replacements& replacements)
      : rest_(script), replacements_(replacements) {
    SkipPast(0);
  }

  std::vector<RegistryEntry> ReadScript() && {
    Require(Accept("HKCR") && Accept("{"));
    ReadContents(u"");
    // Anything after the brace that closes HKCR makes the script invalid.
    Require(rest_.empty());
    return std::move(entries_);
  }

 private:
  void ReadContents(const std::u16string& key) {
    // A missing closing brace cannot loop forever: at the end of the text ReadKey asks for a word,
    // and ReadWord throws.
    while (!Accept("}")) {
      if (Accept("val")) {
        std::u16string name = Expand(ReadWord());
        Require(Accept("="));
        entries_.push_back({key, KeyRemoval::Never, std::move(name), ReadValue()});
      } else {
        ReadKey(key);
      }
    }
  }

  void ReadKey(const std::u16string& parent) {
    const KeyRemoval removal = Accept("NoRemove")      ? KeyRemoval::Never
                               : Accept("ForceRemove") ? KeyRemoval::AlsoBeforeRegistering
                                                       : KeyRemoval::WhenUnregistering;
    const std::u16string name = Expand(ReadWord());
    Require(!name.empty());  // Removing a key without a name would empty its parent.
    // Below the root there is no leading backslash: Shared stays "Shared", and Our key within it
    // becomes "Shared\Our key".
    const std::u16string key = parent.empty() ? name : parent + u'\\' + name;
    // The entry goes in before the key's contents, so a parent precedes its children. Its value
    // has to be set before ReadContents adds further entries, as back() would then be another one.
    entries_.push_back({key, removal});
    if (Accept("=")) entries_.back().value = ReadValue();
    if (Accept("{")) ReadContents(key);
  }

  RegistryEntry::Value ReadValue() {
    if (Accept("s")) return Expand(ReadWord());
    Require(Accept("d"));
    const std::string_view digits = ReadWord();
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole word has to be a number that fits: 4294967295 passes, while 4294967296, "3x", "-1"
    // and an empty word do not.
    Require(error == std::errc() && end == digits.data() + digits.size());
    return number;
  }

  std::u16string Expand(std::string_view word) const {
    std::u16string text;
    // For "a%X%b" the first pass appends "a" and the text for X, then leaves "b". Replaced text is
    // not searched again. A lone percent sign is an error, and "%%" looks up an empty name.
    for (size_t open; (open = word.find(kReplacementMark)) != word.npos;) {
      const size_t close = word.find(kReplacementMark, open + 1);
      Require(close != word.npos);
      const auto replacement = replacements_.find(word.substr(open + 1, close - open - 1));
      Require(replacement != replacements_.end());
      text += Utf8ToUtf16(word.substr(0, open)) + replacement->second;
      word.remove_prefix(close + 1);
    }
    return text + Utf8ToUtf16(word);
  }

  std::string_view ReadWord() {
    Require(!rest_.empty());
    if (!rest_.starts_with(kQuote)) {
      const std::string_view word = BareWord();
      SkipPast(word.size());
      return word;
    }
    const size_t close = rest_.find(kQuote, 1);
    Require(close != rest_.npos);
    const std::string_view word = rest_.substr(1, close - 1);
    // The next word may follow the closing apostrophe directly, without white space.
    SkipPast(close + 1);
    return word;
  }

  bool Accept(std::string_view keyword) {
    // Compares the whole bare word with its apostrophes, so a key named like a keyword can be
    // written in quotes: 'val' is not taken for val.
    if (BareWord() != keyword) return false;
    SkipPast(keyword.size());
    return true;
  }

  std::string_view BareWord() const { return rest_.substr(0, rest_.find_first_of(kWhiteSpace)); }

  // Goes to the first word after `length` characters.
  void SkipPast(size_t length) {
    // With no further word the search yields npos, which min() turns into the remaining length,
    // leaving an empty view.
    rest_.remove_prefix(std::min(rest_.find_first_not_of(kWhiteSpace, length), rest_.size()));
  }

  std::string_view rest_;
  const Replacements& replacements_;
  std::vector<RegistryEntry> entries_;
};

}  // namespace

std::optional<std::vector<RegistryEntry>> ParseRegistryScript(std::string_view script,
                                                              const Replacements& replacements) {
  try {
    return Parser(script, replacements).ReadScript();
  } catch (const SyntaxError&) {
    return std::nullopt;
  }
}

}  // namespace stratify
