/*
 * Writes a zip archive in one pass: local headers and data gather in body, their central entries
 * in directory, and the end record closes the two.
 */
#include "tests/support/zip_builder.h"

#include <zlib.h>

#include "tests/support/native_stream.h"

namespace stratify {
namespace {

constexpr uint8_t kVersion = 20;

// Without zlib's header and checksum.
Bytes RawDeflate(const Bytes& content) {
  const Bytes wrapped = ZlibCompress(content);
  // The zlib header takes two bytes, the Adler-32 checksum at the end four.
  return {wrapped.begin() + 2, wrapped.end() - 4};
}

}  // namespace

Bytes ZipOf(const std::vector<ZipMember>& members) {
  Bytes body, directory;
  for (const ZipMember& m : members) {
    const Bytes data = m.method == ZipMember::kDeflated ? RawDeflate(m.content) : m.content;
    // The run of fields that both headers have in common. The compressed size is always the real
    // one.
    const Bytes shared = Le16(kVersion) + Le16(m.flags) + Le16(m.method) + Le32(m.dosDateTime) +
                         Le32(m.crc.value_or(crc32(0, m.content.data(), m.content.size()))) +
                         Le32(data.size()) + Le32(m.size.value_or(m.content.size())) +
                         Le16(m.name.size());
    // Must come before body grows, as body.size() is the offset of this member's local header.
    directory = directory + Hex("504B0102") + Bytes{kVersion, m.madeOn} + shared + Bytes(8) +
                Le32(m.attributes) + Le32(body.size()) + BytesOf(m.name);
    body = body + Hex("504B0304") + shared + Le16(m.localExtra.size()) + BytesOf(m.name) +
           m.localExtra + data;
  }
  return body + directory + Hex("504B0506 0000 0000") + Le16(members.size()) +
         Le16(members.size()) + Le32(directory.size()) + Le32(body.size()) + Le16(0);
}

}  // namespace stratify
