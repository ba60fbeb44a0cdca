#pragma once

#include <cstdint>

namespace stratify {

class BastionFileRecord;

// Receives one whole record, positioned at its first byte and destroyed when the call returns. A
// negative answer stops the reading.
using RecordCallback = int32_t (*)(void* context, BastionFileRecord& record);

}  // namespace stratify
