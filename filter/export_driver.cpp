// The road from the host's record stream to a PSD file.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "filter/error_reporting.h"
#include "filter/export_record_handler.h"
#include "filter/filter.h"
#include "filter/layer_groups.h"
#include "native/conversion_dpi.h"
#include "platform/numeric.h"
#include "psd/writer.h"

namespace stratify {
namespace {

// Pixels a side. A larger document needs the large-document format, which nothing asks for.
constexpr int64_t kMaxPsdSide = 30000;

// The handler, and with it every bitmap that no layer shows, is gone before the file is written.
HRESULT ReadDocument(CImporter& importer, ExportedDocument& document) {
  ExportRecordHandler handler;
  const bool whole = importer.SetRecordCallback(&handler, NativeRecordCallback) &&
                     importer.LeaveTailInStream(TagBitmapPng) && importer.ReadRecords();
  if (FAILED(handler.HandlerResult())) return handler.HandlerResult();
  // A stream that is whole is not to be called unreadable when memory ran out.
  if (!whole) throw CBException(importer.RanOutOfMemory() ? ErrOutOfMemory : ErrFileRead);
  document = handler.TakeDocument();
  return S_OK;
}

// Layers that share a bitmap go on sharing it.
void ExpandPaletteBitmaps(std::span<PsdLayerRecord> layers) {
  for (const PsdLayerRecord& layer : layers) {
    const DibPtr indexed = layer.colourDib;
    if (!indexed) continue;
    DibPtr expanded;
    ThrowIfError(ExpandPaletteDib(expanded, *indexed));
    if (!expanded) continue;
    for (PsdLayerRecord& other : layers) {
      if (other.colourDib == indexed) other.colourDib = expanded;
    }
  }
}

// A layer with a bitmap knows best: where the stream states no page, it has the bitmap's size.
Rect PageOf(std::span<const PsdLayerRecord> layers) {
  const auto found =
      std::ranges::find_if(layers, [](const auto& layer) { return layer.colourDib != nullptr; });
  return (found != layers.end() ? *found : layers.front()).layerRect;
}

struct Point {
  double x, y;
};

// The corners of a text's box, carried into the document by the text's transform.
std::array<Point, 4> BoxCorners(const LayerTextRecord& text, const std::array<double, 2>& box) {
  const auto [width, height] = box;
  std::array corners{Point{0, 0}, Point{width, 0}, Point{width, height}, Point{0, height}};
  for (Point& corner : corners) {
    corner = {text.xx * corner.x + text.yx * corner.y + text.tx,
              text.xy * corner.x + text.yy * corner.y + text.ty};
  }
  return corners;
}

// The whole pixels that cover `points`; nothing when one lies beyond them.
std::optional<Rect> Covering(std::span<const Point> points) {
  const auto [left, right] = std::ranges::minmax(points, {}, &Point::x);
  const auto [top, bottom] = std::ranges::minmax(points, {}, &Point::y);
  const std::array edges{
      TruncateChecked<int32_t>(std::floor(left.x)), TruncateChecked<int32_t>(std::floor(top.y)),
      TruncateChecked<int32_t>(std::ceil(right.x)), TruncateChecked<int32_t>(std::ceil(bottom.y))};
  if (!std::ranges::all_of(edges, [](const auto& edge) { return edge.has_value(); })) {
    return std::nullopt;
  }
  return Rect{*edges[0], *edges[1], *edges[2], *edges[3]};
}

void Include(std::optional<Rect>& all, const Rect& one) {
  if (!all) all = one;
  all = Rect{std::min(all->left, one.left), std::min(all->top, one.top),
             std::max(all->right, one.right), std::max(all->bottom, one.bottom)};
}

// The box of a text, or the anchor of point text.
std::optional<Rect> CoveringOfText(const LayerTextRecord& text) {
  if (const auto& box = text.storyBox) return Covering(BoxCorners(text, *box));
  return Covering(std::array{Point{text.tx, text.ty}});
}

bool HoldsPage(const Rect& page) {
  return page.Width() <= kMaxPsdSide && page.Height() <= kMaxPsdSide;
}

// A text that no page of a PSD file could show whole, however its box, stretch and transform made
// it so, is no more written than such a page.
bool HoldsText(const PsdLayerRecord& layer) {
  if (layer.kind != LayerKind::Text) return true;
  const std::optional<Rect> covering = CoveringOfText(layer.textRecord);
  return covering && HoldsPage(*covering);
}

// What the layers show: their bitmaps and the boxes of their texts, and the anchors of point text
// beside them. Anchors alone say too little of where the text lies, so nothing when no layer has
// an area. Each text has been found to fit.
std::optional<Rect> UnionOfContents(std::span<const PsdLayerRecord> layers) {
  std::optional<Rect> areas, anchors;
  for (const PsdLayerRecord& layer : layers) {
    if (!layer.placement.IsEmpty()) Include(areas, layer.placement);
    if (layer.kind != LayerKind::Text) continue;
    const LayerTextRecord& text = layer.textRecord;
    if (const std::optional<Rect> covering = CoveringOfText(text)) {
      Include(text.storyBox ? areas : anchors, *covering);
    }
  }
  if (!areas || areas->IsEmpty()) return std::nullopt;
  if (anchors) Include(areas, *anchors);
  return areas;
}

void MoveText(LayerTextRecord& text, double dx, double dy) {
  text.placementX = TruncateSaturated<int32_t>(text.placementX + dx);
  text.placementY = TruncateSaturated<int32_t>(text.placementY + dy);
  text.tx += dx;
  text.ty += dy;
}

// Makes the top left corner of `bounds` the origin, and answers the new canvas.
Rect CropTo(const Rect& bounds, std::span<PsdLayerRecord> layers) {
  const int64_t dx = -int64_t{bounds.left};
  const int64_t dy = -int64_t{bounds.top};
  for (PsdLayerRecord& layer : layers) {
    layer.placement = FitOrThrow(layer.placement.Moved(dx, dy));
    if (layer.kind == LayerKind::Text) MoveText(layer.textRecord, dx, dy);
  }
  return FitOrThrow(bounds.Moved(dx, dy));
}

// Answers the canvas of the file, or nothing when it would be too large for one. Palette bitmaps
// are widened only once it is known to fit.
std::optional<Rect> PrepareCanvas(std::span<PsdLayerRecord> layers, bool cropToVisible) {
  if (!std::ranges::all_of(layers, HoldsText)) return std::nullopt;
  const std::optional<Rect> bounds = cropToVisible ? UnionOfContents(layers) : std::nullopt;
  // Bounds too large are refused before anything moves, which they might carry beyond 32 bits.
  const Rect canvas = bounds ? *bounds : PageOf(layers);
  if (!HoldsPage(canvas)) return std::nullopt;
  ExpandPaletteBitmaps(layers);
  return bounds ? CropTo(*bounds, layers) : canvas;
}

std::vector<PsdLayerRecord> FinishLayers(std::vector<PsdLayerRecord> layers, const Rect& canvas) {
  const int32_t resolution = WholeResolution(ConversionDpi());
  layers = BuildLayerGroups(std::move(layers));
  if (layers.size() > kMaxPsdLayerRecords) throw CBException(ErrTooManyLayerRecords);
  for (PsdLayerRecord& layer : layers) {
    layer.layerRect = canvas;
    layer.resolution = resolution;
  }
  return layers;
}

}  // namespace

HRESULT CFilter::ExportPsd(CImporter& importer, const std::u16string& path) const {
  ExportedDocument document;
  if (const HRESULT result = ReadDocument(importer, document); FAILED(result)) return result;
  std::vector<PsdLayerRecord> layers = std::move(document.layers);
  if (layers.empty()) throw CBException(ErrNoLayers);
  const std::optional<Rect> canvas = PrepareCanvas(layers, cropToVisible_);
  if (!canvas) return ReportFailure(StringId::PageTooLarge);
  layers = FinishLayers(std::move(layers), *canvas);
  ThrowIfError(WritePsdFile(path, layers, document.thumbnail));
  return S_OK;
}

}  // namespace stratify
