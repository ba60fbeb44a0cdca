#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/child_list_skipper.h"
#include "native/record.h"
#include "platform/font_metrics.h"
#include "psd/Type6TextTool/attr_stack.h"
#include "psd/Type6TextTool/export_story.h"
#include "psd/Type6TextTool/story_engine_data.h"
#include "psd/layer_record.h"

namespace stratify {

// What the records of one level of a story have set.
struct TextAttributes {
  StyleRunEntry style{};              // Those that a run takes as they are.
  std::optional<int32_t> typeface{};  // The number of a known font definition.
  bool bold = false;
  bool italic = false;
  int32_t kern = 0;
  bool emUnits = false;  // Kern and tracking are thousandths of an em, not of the width of "M".
};

// Turns the host's text stories into the EngineData and the text placement of layers, a record at
// a time. Fonts and colours defined in one story serve the later ones, so each export needs a
// builder of its own. Fields that a record lacks count as zero.
class Type6TextBuilder {
 public:
  // The advance width of "M" in a face 1,000 units high; 0 when it cannot be measured.
  using WidthOfM = int32_t (*)(std::u16string_view face, bool bold, bool italic) noexcept;

  // Kerns and tracking that are not in thousandths of an em are measured by `widthOfM`.
  explicit Type6TextBuilder(WidthOfM widthOfM = MeasureWidthOfM) : widthOfM_(widthOfM) {}

  // Must have succeeded before the first story. False when the module lacks a template.
  bool LoadTemplates();

  // The page's offset in millipoints, which a TagTextOrigin includes in both its coordinates.
  void SetPageOffset(int32_t offset) { pageOffset_ = offset; }

  // A story record starts a story and drops an unfinished one; the TagUp that closes its level
  // gives `layer` its EngineData. Other records count only between the two. Throws when memory
  // runs out.
  void OnRecord(PsdLayerRecord& layer, BastionFileRecord& record);

  // Ends a story that its records left open, as the TagUps that it lacks would, and gives `layer`
  // its EngineData. Nothing when no story is open. Throws when memory runs out.
  void FinishOpenStory(PsdLayerRecord& layer);

  // Whether the builder reads the children of records of `tag`, in a story. It passes over those
  // of all others.
  static bool Reads(NativeTag tag);

 private:
  // Where a story names none before its first run.
  static constexpr std::u16string_view kDefaultFace = u"Arial";

  // What of a style run the character attributes of a break alone may set.
  enum class RunField {
    Font,
    FontSize,
    Colour,
    Underline,
    Strikethrough,
    Baseline,
    BaselineShift,
    HorizontalScale,
    Tracking,
    Count
  };

  // A break that stands in a paragraph's level after the records that set its attributes, with no
  // text before it, is set in those attributes and in those of the run before it for the rest.
  // Afterwards the level holds what it held before them.
  struct BreakAttributes {
    TextAttributes before;  // Of the paragraph's level.
    size_t level = 0;       // How many levels were open, the story's own among them.
    std::bitset<static_cast<size_t>(RunField::Count)> own{};  // Set by the records since.
  };

  // All that starts clean with each story.
  struct StoryState {
    ExportStory content;
    AttrStack<TextAttributes> attributes;
    std::vector<NativeTag> levelTags;  // For each open level, the record that it belongs to.
    NativeTag previousTag = TagUp;
    std::u16string pendingText;  // Waits for the attributes in the level below its record.
    double kernTotal = 0.0;      // Waits for the next run.
    std::optional<double> leading;
    double boxWidth = 0.0;
    bool areaText = false;
    std::optional<BreakAttributes> breakAttributes;
    // That of the last run, in which a run that names no known face is set.
    std::u16string faceBefore{kDefaultFace};
    ChildListSkipper unreadChildren;
    std::optional<BoxBounds> box;  // Unstretched.
    double stretch = 1.0;          // The story's own horizontal scale, under that of each run.
    bool autoKerning = false;      // As the story record says; every run of the story takes it.
  };

  void Reset();
  void BeginStory(PsdLayerRecord& layer, BastionFileRecord& record);
  void FinishStory(PsdLayerRecord& layer);

  static std::optional<RunField> RunFieldSetBy(NativeTag tag);
  bool PassesOver(NativeTag tag);
  void CompletePreviousRecord();
  void KeepParagraphAttributes(NativeTag tag);
  void OpenLevel();
  void CloseLevel(PsdLayerRecord& layer);
  std::optional<NativeTag> CurrentLevelTag() const;
  BreakAttributes* BreakAttributesHere();  // Those of a break at the current level.
  bool InStoryLevel() const { return story_->levelTags.size() <= 1; }

  // Each passes over the records that are not of its kind.
  void OnDefinition(BastionFileRecord& record);
  void OnLayout(PsdLayerRecord& layer, BastionFileRecord& record);
  void OnText(BastionFileRecord& record);
  void OnParagraphAttribute(BastionFileRecord& record);
  void OnFontAttribute(BastionFileRecord& record);
  void OnSpacingAttribute(BastionFileRecord& record);

  const std::u16string& FaceInForce() const;
  std::optional<int32_t> CloseTextRun(bool closingLevel);
  void FlushTextRun();
  void AddBreak(char16_t unit);
  StyleRunEntry BreakStyle(StyleRunEntry style);
  void AddStyleRunEntry(std::u16string_view text);
  void AccumulateKern();
  double ToEmUnits(int32_t value) const;

  WidthOfM widthOfM_;
  std::optional<TextTemplates> templates_;
  int32_t pageOffset_ = 0;
  std::map<int32_t, std::u16string> fontFaces_;  // By the number of the defining record.
  std::map<int32_t, uint32_t> colours_;          // Likewise.
  std::optional<StoryState> story_;
};

}  // namespace stratify
