/*
 * Reads a PSD file from front to back and turns failures into an error code. ReadSections takes
 * the sections in file order, as each starts where the one before it ends, and falls back on the
 * composite image when there are no layers. It fills objects that its caller owns, so what was
 * read before a failure survives.
 */
#include "psd/reader.h"

#include <optional>
#include <utility>

#include "psd/composite_reader.h"
#include "psd/file_section.h"
#include "psd/header_reader.h"
#include "psd/layer_section_reader.h"
#include "psd/resource_reader.h"

namespace stratify {
namespace {

LayerResources ReadResourceSection(FileSection& file, PsdDocumentInfo& info) {
  const std::vector section = ReadLengthBlock(file);
  // The first resolution must be sound, or the document is refused; the second pass over the same
  // bytes is lenient about it.
  ThrowIfError(ReadFirstResolution(section, info));
  return ReadImageResources(section, info);
}

PsdLayerRecord BackgroundRecord(DibPtr composite, const PsdHeader& header,
                                const PsdDocumentInfo& info) {
  return {.layerRect = header.Canvas(),
          .colourDib = std::move(composite),
          .placement = header.Canvas(),
          .name = u"Background",
          .opacity = kOpaque,
          .cmykSource = header.mode == ColourMode::Cmyk,
          .greySource = header.mode == ColourMode::Greyscale,
          .indexedSource = header.mode == ColourMode::Indexed,
          .kind = LayerKind::Background,
          .visible = true,
          .locked = true,
          .resolution = LayerResolution(info)};
}

void ReadSections(CFileDisk& disk, PsdDocumentInfo& info, std::vector<PsdLayerRecord>& layers) {
  disk.Open(OpenMode::Read);
  ThrowIfError(disk.LastError());
  const PsdHeader header = ReadPsdHeader(disk);
  info.width = header.width;
  info.height = header.height;
  // Set before the resources are read, as the check of the alpha names needs it. An RGB file with
  // 5 channels has 2 extra ones.
  info.extraChannels = static_cast<uint16_t>(header.channels - ChannelsForMode(header.mode));

  FileSection file(disk);
  const std::vector colourModeData = ReadLengthBlock(file);
  const LayerResources resources = ReadResourceSection(file, info);
  ReadLayerInfo(file, header, colourModeData, resources, info, layers);
  // Reached only when ReadLayerInfo has not thrown, so a failed layer section is never replaced by
  // the composite.
  if (layers.empty()) {
    DibPtr composite = ReadCompositeImage(file, header, colourModeData);
    layers.push_back(BackgroundRecord(std::move(composite), header, info));
  }
}

}  // namespace

PsdReadResult ReadPsdFile(std::u16string_view path) {
  // Constructed inside the callback, so that an exception from the constructor becomes an error
  // code too.
  std::optional<CFileDisk> file;
  if (BErrorCode error = ErrorCodeOf([&] { file.emplace(std::u16string(path)); })) return {error};
  return ReadPsdDocument({.file = *file});
}

PsdReadResult ReadPsdDocument(const PsdFileContext& context) {
  PsdReadResult result;
  PsdDocumentInfo info;
  result.error = ErrorCodeOf([&] { ReadSections(context.file, info, result.layers); });
  // Taken after a failure as well.
  result.profile = std::move(info.iccProfile);
  // Closed whatever the outcome, and before a warning box can keep the user waiting.
  context.file.Close();
  if (result.error == ErrNone) {
    for (BErrorCode warning : info.warnings) ShowWarning(warning);
  }
  return result;
}

}  // namespace stratify
