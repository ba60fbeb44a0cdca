#pragma once

#include <cstdint>

namespace stratify {

class BastionFileRecord;

// Receives one record, positioned at its first byte and destroyed when the call returns; whole,
// unless the reader was told to leave its tail in the stream. A negative answer stops the reading.
using RecordCallback = int32_t (*)(void* context, BastionFileRecord& record);

}  // namespace stratify
