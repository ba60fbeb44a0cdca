#pragma once

// The building blocks of a structure whose size is known before it is written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/file.h"

namespace stratify {

class IVarSizeStruct {
 public:
  // The number of bytes that Write writes.
  virtual size_t GetSize() const = 0;
  virtual void Write(vcFile& file) const = 0;

 protected:
  ~IVarSizeStruct() = default;
};

class IAnyEndianWriter {
 public:
  virtual void WriteDouble(vcFile& file, double value) const = 0;
  virtual void WriteUInt32(vcFile& file, uint32_t value) const = 0;
  virtual void WriteUInt16(vcFile& file, uint16_t value) const = 0;
  virtual void WriteUInt8(vcFile& file, uint8_t value) const = 0;

 protected:
  ~IAnyEndianWriter() = default;
};

class BigEndianWriter : public IAnyEndianWriter {
 public:
  void WriteDouble(vcFile& file, double value) const final { file.WriteBigEndianDouble(value); }
  void WriteUInt32(vcFile& file, uint32_t value) const final { file.WriteInt32(value, kBigEndian); }
  void WriteUInt16(vcFile& file, uint16_t value) const final { file.WriteInt16(value, kBigEndian); }
  void WriteUInt8(vcFile& file, uint8_t value) const final { file.WriteByte(value); }
};

// A length byte and that many characters. A longer text is cut.
class PString final : public IVarSizeStruct {
 public:
  explicit PString(std::string_view text = {}) : text_(text.substr(0, UINT8_MAX)) {}

  bool operator==(const PString& other) const { return text_ == other.text_; }

  size_t GetSize() const override { return 1 + text_.size(); }

  void Write(vcFile& file) const override {
    file.WriteByte(static_cast<uint8_t>(text_.size()));
    file.WriteText(text_);
  }

 private:
  std::string text_;
};

}  // namespace stratify
