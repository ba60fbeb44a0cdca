#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "psd/Type6TextTool/export_story.h"

namespace stratify {

// The EngineData texts that a story and each of its style runs start from.
struct TextTemplates {
  std::vector<uint8_t> story;
  std::vector<uint8_t> styleRun;
};

// The module's own; nothing when one is missing.
std::optional<TextTemplates> LoadTextTemplates();

// The EngineData of a finished story.
std::vector<uint8_t> MakeEngineData(const ExportStory& story, const TextTemplates& templates);

}  // namespace stratify
