/*
 * Converts a layer's legacy text into story records. ImportLegacyTextLayer works on a copy of the
 * text, splits the horizontal scale from its matrix, and writes the story's start, its font
 * definitions and then its paragraphs. The definitions come before the paragraphs because runs
 * refer to them by record number. Down and Up open and close a level of child records, and have to
 * stay paired.
 */
#include "psd/LegacyTextTool/legacy_import.h"

#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "native/conversion_dpi.h"
#include "native/story_records.h"
#include "platform/code_page.h"
#include "platform/font_metrics.h"
#include "platform/numeric.h"

namespace stratify {
namespace {

using Elements = std::span<const TextElement>;

// The record numbers of the font definitions, by family.
using FontTable = std::map<std::string, int32_t>;

constexpr int32_t kMillipointsPerPoint = 1000;
constexpr double kLeastKerning = 1e-10;
constexpr double kLeastPlainAspect = 0.9999999999;
constexpr double kGreatestPlainAspect = 1.0000000001;

// These three turn the units of a 'tySh' style into the host's.
int32_t FixedPixelsToMillipoints(int32_t pixels) {
  // At 72 dpi this is 72 * 65535.5 = 4718556, so a pixel of 65536 units comes out as 1/72 inch.
  const double unitsPerInch = std::trunc(ConversionDpi() * 65535.5);
  return RoundSaturated<int32_t>(pixels * kMillipointsPerInch / unitsPerInch);
}

int32_t NativeKern(double kerning) {
  return RoundSaturated<int32_t>(kerning * kMillipointsPerInch * 1.200480192076 /
                                 (ConversionDpi() * 50000));
}

int32_t NativeTracking(int32_t tracking) {
  // The half is added before truncating, so a quotient of 2.7 gives 3, and one of -2.7 gives -2.
  return TruncateSaturated<int32_t>(tracking * kDefaultDpi / 5240 + 0.5);
}

// All zero for a font that the system cannot classify.
Panose QueryFontPanose(std::string_view family, double pixels) {
  // The parameter takes whole points, so a fraction of a point is cut off.
  return ReadFontPanose(family, StoryLength(pixels) / kMillipointsPerPoint).value_or(Panose{});
}

FontTable WriteLegacyFontTable(RecordWriter& writer, Elements elements) {
  FontTable fonts;
  for (const TextElement& run : elements) {
    // One definition for each family; its first run sets the size at which the font is queried.
    if (run.type != TextElementType::Run || fonts.contains(run.family)) continue;
    fonts[run.family] =
        WriteFontDefinition(writer, AnsiToUtf16(run.family), QueryFontPanose(run.family, run.size));
  }
  return fonts;
}

// Takes the horizontal scale out of the transform and answers it, where there is one.
std::optional<double> ExtractAspect(LayerTextRecord& text) {
  // The length of the vector (xx, xy): 3 and 4 give 5, and leave 0.6 and 0.8 behind.
  const double aspect = std::sqrt(text.xx * text.xx + text.xy * text.xy);
  // Zero, subnormal, infinite and NaN lengths are no use as divisors; the matrix then stays as it
  // is.
  if (!std::isnormal(aspect)) return std::nullopt;
  // Within about 1e-10 of 1, the difference is taken for rounding noise.
  if (aspect >= kLeastPlainAspect && aspect <= kGreatestPlainAspect) return std::nullopt;
  text.xx /= aspect;
  text.xy /= aspect;
  return aspect;
}

void WriteStoryStart(RecordWriter& writer, const LayerTextRecord& text, double documentHeight) {
  // The first run's setting stands for the whole story.
  const TextElement* firstRun = FindTextElement(text.elements, TextElementType::Run, 0);
  const bool autoKern = firstRun && firstRun->autoKern;
  const auto anchor = [documentHeight](double x, double y) {
    // Turns the y axis over: in a document 600 high, y = 100 becomes 500.
    return Coord{StoryLength(x), StoryLength(documentHeight - y)};
  };
  // The aspect is already out of the matrix, so a text that was merely stretched sideways can take
  // this branch. The two branches anchor the story at different points of the record.
  if (IsIdentityTextMatrix(text)) {
    WriteStoryRecord(writer, std::nullopt, anchor(text.placementX, text.placementY), autoKern);
  } else {
    // Note the order: yx goes before xy.
    const StoryMatrix matrix = {ToFixed16(text.xx), ToFixed16(text.yx), ToFixed16(text.xy),
                                ToFixed16(text.yy)};
    WriteStoryRecord(writer, matrix, anchor(text.tx, text.ty), autoKern);
  }
}

// Writes the lines of a text, a paragraph for each.
class ParagraphWriter {
 public:
  ParagraphWriter(RecordWriter& writer, const FontTable& fonts) : writer_(writer), fonts_(fonts) {}

  void Write(Elements elements) {
    for (size_t i = 0; i < elements.size(); ++i) {
      // Character elements are passed over by this loop; WriteRun consumes them through `rest`.
      const Elements rest = elements.subspan(i + 1);
      if (elements[i].type == TextElementType::LineStart) StartLine(rest);
      if (elements[i].type == TextElementType::Run) WriteRun(elements[i], rest);
    }
    EndParagraph();
  }

 private:
  void StartLine(Elements rest) {
    // Does nothing if a line feed has already closed the paragraph. Opening the next one at once
    // gives a line without characters its paragraph too.
    EndParagraph();
    EnsureParagraph();
    // A line's leading is its distance from the line above, so it belongs to that one.
    const TextElement* next = FindTextElement(rest, TextElementType::LineStart, 0);
    if (next && next->leading != 0) {
      writer_.Write(TagParagraphLeading, FixedPixelsToMillipoints(next->leading));
    }
  }

  void WriteRun(const TextElement& run, Elements rest) {
    // A piece that is just a line feed ends the paragraph, and the next piece opens another
    // through EnsureParagraph.
    for (std::u16string units; GatherParagraphChars(rest, 0, units) > 0; units.clear()) {
      const bool endsParagraph = units == u"\n";
      EnsureParagraph();
      if (endsParagraph) {
        writer_.Write(TagParagraphEnd);
      } else {
        WriteTextRecord(writer_, units);
      }
      // Attributes are children of the record just written, be it text or a paragraph's end.
      WriteAttributes(run);
      if (std::abs(run.kerning) > kLeastKerning) WriteKern(run);
      // Not EndParagraph, which would write a second end record.
      if (endsParagraph) CloseParagraph();
      // Counts one element for each UTF-16 unit.
      rest = rest.subspan(units.size());
    }
  }

  void WriteAttributes(const TextElement& run) {
    writer_.Down();
    WriteFont(run);
    if (run.IsBold()) writer_.Write(TagBold);
    if (run.italic) writer_.Write(TagItalic);
    if (run.baselineShift != 0) {
      writer_.Write(TagBaselineShift, FixedPixelsToMillipoints(run.baselineShift));
    }
    if (run.tracking != 0) writer_.Write(TagTracking, NativeTracking(run.tracking));
    // The first component is in the lowest byte: 0x336699 is passed as 0x99, 0x66, 0x33.
    WriteRgbColour(writer_, run.colour & 0xFF, run.colour >> 8 & 0xFF, run.colour >> 16 & 0xFF);
    writer_.Up();
  }

  void WriteKern(const TextElement& run) {
    writer_.Write(TagKern, Coord{NativeKern(run.kerning), 0});
    writer_.Down();
    WriteFont(run);
    writer_.Up();
  }

  void WriteFont(const TextElement& run) {
    // The table was built from the same elements, so the family is found; at() would throw
    // otherwise.
    writer_.Write(TagTypeface, Reference{fonts_.at(run.family)});
    writer_.Write(TagFontSize, StorySize(run.size));
  }

  void EnsureParagraph() {
    if (inParagraph_) return;
    writer_.Write(TagParagraph);
    writer_.Down();
    inParagraph_ = true;
  }

  void EndParagraph() {
    if (!inParagraph_) return;
    // An end written here, unlike one from WriteRun, has no attributes.
    writer_.Write(TagParagraphEnd);
    CloseParagraph();
  }

  void CloseParagraph() {
    writer_.Up();
    inParagraph_ = false;
  }

  // Both are borrowed and must outlive this object.
  RecordWriter& writer_;
  const FontTable& fonts_;
  // True exactly while the writer is a level down inside a paragraph, which keeps Down and Up
  // paired.
  bool inParagraph_ = false;
};

}  // namespace

void ImportLegacyTextLayer(RecordWriter& writer, const PsdLayerRecord& layer) {
  // A copy, since the steps below add an element and change the matrix.
  LayerTextRecord text = layer.textRecord;
  // So that the end of the last paragraph carries the attributes of the last run.
  GrowTextElements(text, 1) = {.type = TextElementType::Character, .code = u'\n'};
  // Has to come before WriteStoryStart, which writes the matrix that this leaves.
  const std::optional<double> aspect = ExtractAspect(text);
  const uint32_t width = StorySize(layer.placement.Width());

  WriteStoryStart(writer, text, layer.layerRect.bottom);
  writer.Down();
  writer.Write(TagTextBoxWidth, width, kPointText);
  if (aspect) writer.Write(TagAspectRatio, ToFixed16(*aspect));
  writer.Write(TagObjectValue, width);
  const FontTable fonts = WriteLegacyFontTable(writer, text.elements);
  writer.Write(TagAttributesEnd);
  ParagraphWriter(writer, fonts).Write(text.elements);
  writer.Up();
}

}  // namespace stratify
