/*
 * Collects a story's text with the paragraphs and style runs that measure it. Text enters through
 * the runs alone, while a paragraph gets its length when it ends, as the text added since the
 * previous end. Finish therefore comes last, to close whatever is still open.
 */
#include "psd/Type6TextTool/export_story.h"

#include "psd/text/font_mapper.h"

namespace stratify {

void ExportStory::AddParagraphEntry() {
  if (!paragraphOpen_) paragraphs_.emplace_back();
  paragraphOpen_ = true;
}

void ExportStory::EndParagraph() {
  // An end without a start still gets an entry, so its text is counted.
  AddParagraphEntry();
  paragraphs_.back().length = text_.size() - paragraphStart_;
  paragraphStart_ = text_.size();
  paragraphOpen_ = false;
}

void ExportStory::AddRun(std::u16string_view text, const StyleRunEntry& style) {
  runs_.emplace_back(style).length = 0;
  ExtendLastRun(text);
}

bool ExportStory::ExtendLastRun(std::u16string_view text) {
  if (runs_.empty()) return false;
  text_ += text;
  runs_.back().length += text.size();
  return true;
}

int32_t ExportStory::AddFontToFontSet(std::u16string_view family, bool bold, bool italic,
                                      FontType type) {
  // The mapped name is the key, so requests that map to one face share an index, and the type
  // given first stays.
  const std::u16string name =
      SharedFontMapper(FontMapMode::ByFamily).FamilyToPostScript(family, bold, italic);
  const auto [entry, isNew] = fontIndices_.try_emplace(name, static_cast<int32_t>(fonts_.size()));
  if (isNew) fonts_.push_back({name, type});
  return entry->second;
}

void ExportStory::Stretch(double factor) {
  // Reaches only the runs added so far.
  for (StyleRunEntry& run : runs_) run.horizontalScale *= factor;
  if (box_) box_->width *= factor;
}

void ExportStory::Finish() {
  if (paragraphStart_ < text_.size()) EndParagraph();
  if (paragraphOpen_) paragraphs_.pop_back();  // It is empty.
  paragraphOpen_ = false;

  // Replaced in place, one unit for one, so the lengths still hold.
  if (text_.ends_with(u'\n')) text_.back() = u'\r';
  AddFontToFontSet(u"AdobeInvisFont", /*bold=*/false, /*italic=*/false, FontType::Invisible);
}

}  // namespace stratify
