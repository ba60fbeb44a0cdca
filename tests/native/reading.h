#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "native/importer.h"
#include "tests/support/memory_stream.h"
#include "tests/support/native_stream.h"

namespace stratify {

// What an importer made of a stream.
struct Reading {
  bool succeeded = false;
  NativeRecords records;
  std::vector<int32_t> numbers;

  // A RecordCallback whose context is a Reading.
  static int32_t Collect(void* context, BastionFileRecord& record) {
    Reading& reading = *static_cast<Reading*>(context);
    reading.records.push_back({record.GetTag(), BytesOf(record.GetBuffer())});
    reading.numbers.push_back(record.GetRecordNumber());
    return 0;
  }
};

inline Reading ReadAll(CImporter& importer) {
  Reading reading;
  reading.succeeded =
      importer.SetRecordCallback(&reading, Reading::Collect) && importer.ReadRecords();
  return reading;
}

inline Reading ReadAll(MemoryStream& stream) {
  CImporter importer;
  importer.OpenStream(&stream);
  return ReadAll(importer);
}

inline Reading ReadAll(Bytes bytes) {
  MemoryStream stream(std::move(bytes));
  return ReadAll(stream);
}

// The id of the error that `action` records, or 0.
template <typename Action>
int32_t ErrorOf(Action action) {
  nativeErrorState() = {};
  action();
  return nativeErrorState().number;
}

}  // namespace stratify
