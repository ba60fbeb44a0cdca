#include "psd/Type6TextTool/story_engine_data.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

#include "common/byte_reader.h"
#include "common/file_memory.h"
#include "common/resource_loader.h"
#include "platform/heap.h"
#include "psd/text/engine_reader.h"

namespace stratify {
namespace {

constexpr char kTemplateType[] = "PSD6_DATA";
constexpr uint16_t kStoryTemplateId = 204;
constexpr uint16_t kStyleRunTemplateId = 206;

constexpr int32_t kBoxShape = 1;

// The written size from which the tree of a story holds megabytes of small blocks.
constexpr size_t kLongText = size_t{1} << 20;

constexpr std::string_view kParagraphTemplate = R"(<<
  /ParagraphSheet <<
    /DefaultStyleSheet 0
    /Properties <<
      /Justification 0 /FirstLineIndent 0.0 /StartIndent 0.0 /EndIndent 0.0
      /SpaceBefore 0.0 /SpaceAfter 0.0 /AutoLeading 1.2 /LeadingType 0
      /AutoHyphenate false /HyphenatedWordSize 6 /PreHyphen 2 /PostHyphen 2
      /ConsecutiveHyphens 8 /Zone 36.0
      /Hanging false /Burasagari false /KinsokuOrder 0 /EveryLineComposer false
      /WordSpacing [ 0.8 1.0 1.33 ] /LetterSpacing [ 0.0 0.0 0.0 ] /GlyphSpacing [ 1.0 1.0 1.0 ]
    >>
  >>
  /Adjustments << /Axis [ 1.0 0.0 1.0 ] /XY [ 0.0 0.0 ] >>
>>)";

Obj Parsed(std::span<const uint8_t> text) {
  AdobeDictProcessor reader;
  reader.SetInput(text);
  if (!reader.Parse()) throw CBException(ErrTextTemplate);
  return reader.Root();
}

// A member that an entry has where its template has it: found once by its key, then in every
// entry by its place, which a copy of the template keeps.
class Member {
 public:
  Member() = default;
  Member(const Obj& dict, std::string_view key) : index_(dict.MemberIndex(key)) {}

  Obj In(const Obj& dict) const { return index_ ? dict.GetMemberAt(*index_) : Obj(); }

  // These replace the member in `dict` where the template has it, and answer whether it has.
  bool Set(Obj& dict, const Obj& value) const { return index_ && dict.SetMemberAt(*index_, value); }
  bool SetNumber(Obj& dict, double number, bool isInteger) const {
    return index_ && dict.SetNumberMemberAt(*index_, number, isInteger);
  }
  bool SetFlag(Obj& dict, bool flag) const { return index_ && dict.SetBoolMemberAt(*index_, flag); }

 private:
  std::optional<size_t> index_;
};

// The dictionaries and arrays from a template entry down to those whose members differ between
// entries, each a member of the one before. An entry of its own has copies of them, made
// together, and shares all else with the template.
template <size_t N>
class OwnPath {
 public:
  OwnPath(const Obj& entry, const std::array<std::string_view, N - 1>& keys) {
    parts_[0] = entry;
    for (size_t i = 0; i + 1 < N; ++i) {
      links_[i] = Member(parts_[i], keys[i]);
      parts_[i + 1] = links_[i].In(parts_[i]);
    }
  }

  // The template's part at `depth`, the entry's at 0.
  const Obj& Part(size_t depth) const { return parts_[depth]; }

  // A new entry's copies of the parts, each a member of the copy before, the entry first.
  std::array<Obj, N> Copy() const {
    std::array<Obj, N> copies;
    Obj::ShallowCopies(parts_, copies);
    for (size_t i = 0; i + 1 < N; ++i) links_[i].Set(copies[i], copies[i + 1]);
    return copies;
  }

 private:
  std::array<Obj, N> parts_;
  std::array<Member, N - 1> links_;
};

// Each NewEntry sets every member that can differ between entries, in an entry that shares the
// rest with its template.

struct ParagraphMembers {
  static constexpr size_t kProperties = 2;

  explicit ParagraphMembers(const Obj& entry) : path(entry, {"ParagraphSheet", "Properties"}) {
    const Obj& dict = path.Part(kProperties);
    justification = Member(dict, "Justification");
    firstLineIndent = Member(dict, "FirstLineIndent");
    startIndent = Member(dict, "StartIndent");
    endIndent = Member(dict, "EndIndent");
    spaceBefore = Member(dict, "SpaceBefore");
    spaceAfter = Member(dict, "SpaceAfter");
  }

  OwnPath<3> path;
  Member justification, firstLineIndent, startIndent, endIndent, spaceBefore, spaceAfter;
};

Obj NewEntry(const ParagraphMembers& at, const ParagraphEntry& paragraph) {
  auto parts = at.path.Copy();
  Obj& properties = parts[ParagraphMembers::kProperties];
  const double firstLineIndent = paragraph.firstLineIndent.value_or(paragraph.startIndent);
  at.justification.SetNumber(properties, static_cast<int32_t>(paragraph.justification), kInteger);
  at.firstLineIndent.SetNumber(properties, firstLineIndent - paragraph.startIndent, kReal);
  at.startIndent.SetNumber(properties, paragraph.startIndent, kReal);
  at.endIndent.SetNumber(properties, paragraph.endIndent, kReal);
  at.spaceBefore.SetNumber(properties, paragraph.spaceBefore, kReal);
  at.spaceAfter.SetNumber(properties, paragraph.spaceAfter, kReal);
  return parts[0];
}

struct StyleRunMembers {
  static constexpr size_t kData = 2;
  static constexpr size_t kAlphaAndRgb = 4;

  explicit StyleRunMembers(const Obj& entry)
      : path(entry, {"StyleSheet", "StyleSheetData", "FillColor", "Values"}) {
    const Obj& dict = path.Part(kData);
    font = Member(dict, "Font");
    fontSize = Member(dict, "FontSize");
    underline = Member(dict, "Underline");
    strikethrough = Member(dict, "Strikethrough");
    baseline = Member(dict, "FontBaseline");
    baselineShift = Member(dict, "BaselineShift");
    horizontalScale = Member(dict, "HorizontalScale");
    tracking = Member(dict, "Tracking");
    kerning = Member(dict, "Kerning");
    autoLeading = Member(dict, "AutoLeading");
    leading = Member(dict, "Leading");
    autoKerning = Member(dict, "AutoKerning");
  }

  OwnPath<5> path;
  Member font, fontSize, underline, strikethrough, baseline, baselineShift, horizontalScale,
      tracking, kerning, autoLeading, leading, autoKerning;
};

Obj NewEntry(const StyleRunMembers& at, const StyleRunEntry& run) {
  auto parts = at.path.Copy();
  Obj& data = parts[StyleRunMembers::kData];
  at.font.SetNumber(data, run.font, kInteger);
  at.fontSize.SetNumber(data, run.fontSize, kReal);
  at.underline.SetFlag(data, run.underline);
  at.strikethrough.SetFlag(data, run.strikethrough);
  at.baseline.SetNumber(data, static_cast<int32_t>(run.baseline), kInteger);
  at.baselineShift.SetNumber(data, run.baselineShift, kReal);
  at.horizontalScale.SetNumber(data, run.horizontalScale, kReal);
  at.tracking.SetNumber(data, run.tracking, kInteger);
  at.kerning.SetNumber(data, run.kerning, kInteger);
  if (!at.autoKerning.SetFlag(data, run.autoKerning)) {
    data.SetBoolMember("AutoKerning", run.autoKerning);
  }
  at.autoLeading.SetFlag(data, !run.leading);
  const double leading = run.leading.value_or(0);
  const bool isInteger = !run.leading;
  if (!at.leading.SetNumber(data, leading, isInteger)) {
    data.SetNumberMember("Leading", leading, isInteger);
  }

  const Obj& alphaAndRgb = parts[StyleRunMembers::kAlphaAndRgb];
  for (const int component : {0, 1, 2}) {
    alphaAndRgb.GetElement(1 + component).SetReal((run.colour >> 8 * component & 0xFF) / 255.0);
  }
  return parts[0];
}

// What tells paragraph entries apart; export_story.h has that of style runs.
auto Identity(const ParagraphEntry& paragraph) {
  return std::tuple(paragraph.justification, Bits(paragraph.startIndent),
                    paragraph.firstLineIndent.has_value(),
                    Bits(paragraph.firstLineIndent.value_or(0.0)), Bits(paragraph.endIndent),
                    Bits(paragraph.spaceBefore), Bits(paragraph.spaceAfter));
}

uint64_t Mix(uint64_t bits) {
  bits = (bits ^ bits >> 30) * 0xBF58476D1CE4E5B9;
  bits = (bits ^ bits >> 27) * 0x94D049BB133111EB;
  return bits ^ bits >> 31;
}

// Spreads every field over every bit, also where size_t has 32.
template <typename Run>
size_t HashOf(const Run& run) {
  uint64_t hash = 0;
  std::apply(
      [&hash](const auto&... field) { ((hash = Mix(hash + static_cast<uint64_t>(field))), ...); },
      Identity(run));
  return static_cast<size_t>(hash ^ hash >> 32);
}

// The first run of each identity, in an open table of run indices that is never more than half
// full.
template <typename Run>
class FirstRuns {
 public:
  explicit FirstRuns(const std::vector<Run>& runs)
      : runs_(runs), slots_(std::bit_ceil(2 * runs.size() + 1), kNone) {}

  // The index of the first run of the identity of the run at `index`: `index` itself unless an
  // earlier run asked for had it.
  size_t Find(size_t index) {
    const size_t mask = slots_.size() - 1;
    for (size_t slot = HashOf(runs_[index]) & mask;; slot = (slot + 1) & mask) {
      if (slots_[slot] == kNone) return slots_[slot] = index;
      if (Identity(runs_[slots_[slot]]) == Identity(runs_[index])) return slots_[slot];
    }
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;

  const std::vector<Run>& runs_;
  std::vector<size_t> slots_;
};

// Runs that differ in their length alone share one entry, so that a long story of few styles
// stays small.
template <typename Members, typename Run>
void SetRuns(Obj runDict, const std::vector<Run>& runs, std::span<const uint8_t> entryTemplate) {
  const Obj prototype = Parsed(entryTemplate);
  const Members members(prototype);
  FirstRuns firstRuns(runs);
  Obj array = runDict.GetMember("RunArray");
  Obj lengths = runDict.GetMember("RunLengthArray");
  // Where the first run's entry goes, behind what the template's array may hold.
  const size_t start = array.Count();
  for (size_t index = 0; index < runs.size(); ++index) {
    const size_t first = firstRuns.Find(index);
    if (first == index) {
      array.Append(NewEntry(members, runs[index]));
    } else {
      array.Append(array.GetElement(start + first));
    }
    lengths.AppendNumber(runs[index].length, kInteger);
  }
}

void SetFonts(Obj fontSet, const std::vector<FontSetEntry>& fonts) {
  for (const FontSetEntry& font : fonts) {
    Obj entry = fontSet.AppendDict();
    entry.SetStringMember("Name", font.name);
    entry.SetNumberMember("Script", 0, kInteger);
    entry.SetNumberMember("FontType", static_cast<int32_t>(font.type), kInteger);
    entry.SetNumberMember("Synthetic", 0, kInteger);
  }
}

void MakeBox(Obj shape, const BoxBounds& box) {
  Obj cookie = shape.Find({"Cookie", "Photoshop"});
  for (const Obj& part : {shape, cookie, cookie.GetMember("Base")}) {
    part.GetMember("ShapeType").SetInteger(kBoxShape);
  }
  Obj bounds = cookie.NewArrayMember("BoxBounds");
  for (const double edge : {0.0, 0.0, box.width, box.height}) bounds.AppendNumber(edge, kReal);
}

Obj StoryTree(const ExportStory& story, const TextTemplates& templates) {
  Obj root = Parsed(templates.story);
  const Obj engine = root.GetMember("EngineDict");
  engine.Find({"Editor", "Text"}).SetText(story.Text());
  SetRuns<ParagraphMembers>(engine.GetMember("ParagraphRun"), story.Paragraphs(),
                            AsBytes(kParagraphTemplate));
  SetRuns<StyleRunMembers>(engine.GetMember("StyleRun"), story.Runs(), templates.styleRun);
  const Obj resources = root.GetMember("ResourceDict");
  SetFonts(resources.GetMember("FontSet"), story.Fonts());
  // Some readers take text without this, the document's copy of the resources, for no text.
  root.SetMember("DocumentResources", resources);
  if (story.Box())
    MakeBox(engine.Find({"Rendered", "Shapes", "Children"}).GetElement(0), *story.Box());
  return root;
}

}  // namespace

std::optional<TextTemplates> LoadTextTemplates() {
  auto story = LoadResourceCopy(kStoryTemplateId, kTemplateType);
  auto styleRun = LoadResourceCopy(kStyleRunTemplateId, kTemplateType);
  if (!story || !styleRun) return std::nullopt;
  return TextTemplates{std::move(*story), std::move(*styleRun)};
}

std::vector<uint8_t> MakeEngineData(const ExportStory& story, const TextTemplates& templates) {
  CFileMemory file(OpenMode::Create);
  // The tree goes before the text is copied: a long story's, of many small blocks, is as large as
  // its text, and the copy is one large block. Giving the blocks back walks the whole heap, which
  // only a long story is worth.
  StoryTree(story, templates).Write(file, 0);
  if (file.Contents().size() >= kLongText) ReturnFreeHeapMemory();
  return {file.Contents().begin(), file.Contents().end()};
}

}  // namespace stratify
