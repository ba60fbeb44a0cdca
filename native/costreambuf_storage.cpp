// The side of costreambuf that speaks of structured storage: STGM flags and compound files.

#include <string>
#include <utility>

#include "native/costreambuf.h"
#include "native/memory.h"
#include "platform/code_page.h"

namespace stratify {
namespace {

constexpr DWORD kAccessMask = 0x3;
constexpr DWORD kShareMask = 0x70;
constexpr size_t kMaxNameLength = 260;

// Where the system puts the bytes of a flat file that it converts.
constexpr std::string_view kConvertedStreamName = "CONTENTS";

// The flags that mean the same on both sides.
constexpr std::pair<OpenMode, DWORD> kFlags[] = {
    {kModeSimple, STGM_SIMPLE},     {kModeTransacted, STGM_TRANSACTED},
    {kModePriority, STGM_PRIORITY}, {kModeDeleteOnRelease, STGM_DELETEONRELEASE},
    {kModeConvert, STGM_CONVERT},   {kModeNoScratch, STGM_NOSCRATCH},
};

constexpr std::pair<ShareMode, DWORD> kShareModes[] = {
    {ShareMode::Exclusive, STGM_SHARE_EXCLUSIVE},
    {ShareMode::DenyWrite, STGM_SHARE_DENY_WRITE},
    {ShareMode::DenyRead, STGM_SHARE_DENY_READ},
    {ShareMode::DenyNone, STGM_SHARE_DENY_NONE},
};

DWORD ShareToStgm(ShareMode share) {
  for (const auto& [known, flag] : kShareModes) {
    if (share == known) return flag;
  }
  return STGM_SHARE_DENY_NONE;
}

ShareMode StgmToShare(DWORD stgm) {
  for (const auto& [share, flag] : kShareModes) {
    if ((stgm & kShareMask) == flag) return share;
  }
  return ShareMode::Unknown;
}

HRESULT WidenName(std::string_view name, std::u16string& wide) {
  if (!TryAllocating([&] { wide = AnsiToUtf16(name); })) return E_OUTOFMEMORY;
  return wide.empty() || wide.size() > kMaxNameLength ? STG_E_INVALIDNAME : S_OK;
}

}  // namespace

bool costreambuf::ModeToStgm(OpenMode& mode, ShareMode& share, DWORD& stgm) {
  mode |= kModeBinary;
  if (mode & kModeSimple) share = ShareMode::Exclusive;
  if (mode & (kModeSimple | kModePriority | kModeConvert)) {
    mode = (mode & ~kModeTransacted) | kModeIn;
  }
  if (mode & (kModeSimple | kModeConvert | kModeTruncate)) mode |= kModeOut;

  stgm = ShareToStgm(share);
  for (const auto& [bit, flag] : kFlags) {
    if (mode & bit) stgm |= flag;
  }
  if (!(mode & (kModeSimple | kModeTransacted))) stgm |= STGM_CREATE;
  if (mode & kModeOut) {
    stgm |= mode & kModeIn ? STGM_READWRITE : STGM_WRITE;
    if (!(mode & (kModeIn | kModeAtEnd | kModeAppend | kModeTransacted))) mode |= kModeTruncate;
  }
  return mode & (kModeIn | kModeOut);
}

bool costreambuf::StgmToMode(DWORD stgm, OpenMode& mode, ShareMode* share) const {
  mode = kModeBinary | kModeIn;
  if (stgm & kAccessMask) mode |= kModeOut;
  for (const auto& [bit, flag] : kFlags) {
    if (stgm & flag) mode |= bit;
  }
  if (!(stgm & (STGM_CREATE | STGM_CONVERT))) mode |= kModeTransacted;
  if (stgm & STGM_CONVERT) mode |= kModeSimple;
  if (append_) mode |= kModeAppend;
  if (share) *share = StgmToShare(stgm);

  const auto hasAll = [stgm](DWORD flags) { return (stgm & flags) == flags; };
  return !hasAll(kAccessMask) && !hasAll(STGM_TRANSACTED | STGM_SIMPLE) &&
         !hasAll(STGM_CREATE | STGM_CONVERT) && !(share && *share == ShareMode::Unknown);
}

HRESULT costreambuf::OpenFile(std::string_view name, OpenMode mode, ShareMode share) {
  std::u16string path;
  if (const HRESULT result = WidenName(name, path); FAILED(result)) return result;
  if (stream_) return STG_E_INVALIDFUNCTION;

  OpenMode fileMode = mode | kModeConvert;
  DWORD stgm = 0;
  if (!ModeToStgm(fileMode, share, stgm)) return STG_E_INVALIDFLAG;
  stgm &= ~STGM_CREATE;  // The system refuses it beside STGM_CONVERT.
  ComPtr<IStorage> storage;
  HRESULT result = CreateCompoundFile(path.c_str(), stgm, storage.Put());
  if (SUCCEEDED(result)) result = OpenInStorage(storage.Get(), kConvertedStreamName, mode, share);
  if (SUCCEEDED(result)) storage_ = std::move(storage);
  return result;
}

HRESULT costreambuf::OpenInStorage(IStorage* storage, std::string_view name, OpenMode mode,
                                   ShareMode share) {
  if (!storage) return STG_E_INVALIDPOINTER;
  std::u16string wideName;
  if (const HRESULT result = WidenName(name, wideName); FAILED(result)) return result;
  if (stream_) return STG_E_INVALIDFUNCTION;

  mode &= ~(kModeTransacted | kModeConvert);
  share = ShareMode::Exclusive;
  DWORD stgm = 0;
  if (!ModeToStgm(mode, share, stgm)) return STG_E_INVALIDFLAG;
  stgm &= ~STGM_CREATE;  // The system refuses it for a stream that is only opened.
  ComPtr<IStream> stream;
  HRESULT result = storage->OpenStream(reinterpret_cast<const OLECHAR*>(wideName.c_str()), nullptr,
                                       stgm, 0, stream.Put());
  if (FAILED(result)) return result;

  result = Attach(stream.Detach());
  append_ = mode & kModeAppend;
  if (mode & (kModeAtEnd | kModeAppend)) {
    result = SeekStream(0, std::ios::end);
  } else if (mode & kModeTruncate) {
    result = SeekStream(0, std::ios::beg);
  }
  if (FAILED(result)) Close();
  return result;
}

}  // namespace stratify
