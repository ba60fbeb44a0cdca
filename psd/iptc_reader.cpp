/*
 * Collects the datasets of an IPTC record by number, then copies the wanted ones into the document
 * info. The collected texts are views into the caller's data and are not kept after the call. A
 * missing or empty text leaves its field as it was, but the creation date is always set, to 0 if
 * there is none.
 */
#include "psd/iptc_reader.h"

#include <chrono>
#include <ctime>
#include <map>
#include <string_view>

#include "common/byte_reader.h"
#include "psd/format.h"

namespace stratify {
namespace {

constexpr size_t kDatasetHeaderSize = 5;
constexpr size_t kDateDigits = 8;
constexpr int kFirstYear = 1900;
constexpr int kNoon = 12;

// The text of the last dataset of each number.
std::map<IptcDataset, std::string_view> CollectTexts(ByteReader record) {
  std::map<IptcDataset, std::string_view> texts;
  while (record.Remaining() >= kDatasetHeaderSize) {
    // Looks at the marker through a copy, so that a mismatch moves on by one byte only and the
    // next dataset can still be found.
    if (ByteReader(record).U16() != kIptcMarker) {
      record.Skip(1);
      continue;
    }
    record.Skip(sizeof kIptcMarker);
    const IptcDataset number{record.U8()};
    const std::string_view text = AsText(record.TakeUpTo(record.U16()));
    texts[number] = text.substr(0, text.find('\0'));
  }
  return texts;
}

// Of a date written YYYYMMDD; 0 for anything else.
int64_t LocalNoon(std::string_view date) {
  // The first digit is not checked because the year does not use it, and text after the eighth is
  // ignored.
  if (date.size() < kDateDigits || date.find_first_not_of("0123456789", 1) < kDateDigits) return 0;
  const auto digit = [&](size_t at) { return date[at] - '0'; };
  const auto pair = [&](size_t at) { return digit(at) * 10 + digit(at + 1); };

  // The second digit alone tells the centuries from 1900 to 2800 apart.
  const int year = kFirstYear + (digit(1) + 1) % 10 * 100 + pair(2);
  // mktime would roll 30 February over into March instead of refusing it.
  if (!(std::chrono::year(year) / pair(4) / pair(6)).ok()) return 0;

  std::tm noon{};
  noon.tm_year = year - kFirstYear;
  noon.tm_mon = pair(4) - 1;
  noon.tm_mday = pair(6);
  noon.tm_hour = kNoon;
  noon.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&noon);
  return seconds == -1 ? 0 : seconds;
}

}  // namespace

void ReadIptcResource(std::span<const uint8_t> data, PsdDocumentInfo& info) {
  auto texts = CollectTexts(ByteReader(data));
  const auto keep = [&](IptcDataset number, std::string& field, size_t limit) {
    if (!texts[number].empty()) field = texts[number].substr(0, limit);
  };
  keep(IptcDataset::Byline, info.byline, info.kMaxShortText);
  keep(IptcDataset::Headline, info.headline, info.kMaxShortText);
  keep(IptcDataset::RightsNotice, info.rightsNotice, info.kMaxShortText);
  keep(IptcDataset::Caption, info.caption, info.kMaxCaption);
  info.creationDate = LocalNoon(texts[IptcDataset::DateCreated]);
}

}  // namespace stratify
