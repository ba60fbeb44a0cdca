/*
 * Copies a module's resource into a vector, and unpacks the first member when the bytes begin with
 * a zip signature. A resource that has the signature but does not unpack gives nothing, not its
 * raw bytes.
 */
#include "common/resource_loader.h"

#include "common/byte_reader.h"
#include "common/deflate_limit.h"
#include "common/zip_archive.h"

namespace stratify {
namespace {

constexpr std::string_view kZipSignature = "PK\x03\x04";

std::optional<std::vector<uint8_t>> FirstMemberOf(std::span<const uint8_t> archive) {
  const std::unique_ptr handle = MemZipArchive::OpenFromMemory(archive);
  ZipItemInfo info;
  // The size is only what the archive claims, so it is held against MaxInflatedSize before that
  // much memory is allocated.
  if (!handle || MemZipArchive::ItemInfo(handle.get(), 0, info) != ZipResult::Ok ||
      info.uncompressedSize > MaxInflatedSize(archive.size())) {
    return std::nullopt;
  }
  std::vector<uint8_t> member(info.uncompressedSize);
  // The buffer takes the whole member, so this one call also reaches the CRC check. An empty
  // member gives an empty vector.
  if (MemZipArchive::ExtractToMemory(handle.get(), 0, member) != ZipResult::Ok) return std::nullopt;
  return member;
}

}  // namespace

std::optional<std::vector<uint8_t>> LoadResourceCopy(uint16_t id, const char* type) {
  const ResourceBytes resource = FindModuleResource(OwnModule(), id, type);
  if (!resource) return std::nullopt;
  return std::vector(resource->begin(), resource->end());
}

std::optional<std::vector<uint8_t>> LoadResourceData(ModuleHandle module, uint16_t id,
                                                     const char* type) {
  const ResourceBytes resource = FindModuleResource(module, id, type);
  if (!resource) return std::nullopt;
  return UnpackResource(*resource);
}

std::optional<std::vector<uint8_t>> UnpackResource(std::span<const uint8_t> resource) {
  if (AsText(resource).starts_with(kZipSignature)) return FirstMemberOf(resource);
  return std::vector(resource.begin(), resource.end());
}

}  // namespace stratify
