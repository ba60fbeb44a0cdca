/*
 * Gives portable code the result codes, identifiers, structures and abstract interfaces it needs
 * to implement and call COM-style streams, storages and class factories without Windows headers.
 * The interfaces derive from IUnknown, whose methods find other interfaces and count references.
 * Results travel as an HRESULT whose sign tells success from failure, while the data itself comes
 * back through pointer parameters.
 */
#pragma once

// As much of COM's vocabulary as the filter speaks, for a system that has no COM. The names and
// numbers are COM's so that the portable code compiles unchanged; the layouts are not.

#include <cstdint>

#define STDMETHODCALLTYPE

using HRESULT = int32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using BOOL = int32_t;
using OLECHAR = char16_t;
using BSTR = char16_t*;

// Test results with these two functions and not for being nonzero: S_FALSE is 1 and still a
// success.
constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The literals from here on exceed the range of int32_t and wrap to negative numbers, which is
// what FAILED looks for: E_FAIL, 0x80004005, becomes -2147467259.
constexpr HRESULT E_NOTIMPL = 0x80004001;
constexpr HRESULT E_NOINTERFACE = 0x80004002;
constexpr HRESULT E_POINTER = 0x80004003;
constexpr HRESULT E_FAIL = 0x80004005;
constexpr HRESULT E_OUTOFMEMORY = 0x8007000E;
constexpr HRESULT DISP_E_EXCEPTION = 0x80020009;
constexpr HRESULT CLASS_E_NOAGGREGATION = 0x80040110;
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = 0x80040111;
constexpr HRESULT STG_E_INVALIDFUNCTION = 0x80030001;
constexpr HRESULT STG_E_INVALIDPOINTER = 0x80030009;
constexpr HRESULT STG_E_WRITEFAULT = 0x8003001D;
constexpr HRESULT STG_E_READFAULT = 0x8003001E;
constexpr HRESULT STG_E_INVALIDPARAMETER = 0x80030057;
constexpr HRESULT STG_E_MEDIUMFULL = 0x80030070;
constexpr HRESULT STG_E_INVALIDNAME = 0x800300FC;
constexpr HRESULT STG_E_INVALIDFLAG = 0x800300FF;

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];

  // Compares the fields, Data4 included, so an identifier matches by value and not by address.
  bool operator==(const GUID&) const = default;
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

// Nothing outside the process sees these, so they only have to differ.
inline constexpr IID IID_IUnknown = {1, 0, 0, {}};
// Data1 alone tells these identifiers apart, so a new one needs a number that is not yet taken
// here.
inline constexpr IID IID_IClassFactory = {2, 0, 0, {}};
inline constexpr IID IID_ISupportErrorInfo = {3, 0, 0, {}};
inline constexpr IID IID_IStream = {4, 0, 0, {}};

// There is no virtual destructor, so an object held through an interface has to be given up with
// Release and not with delete.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};

struct ISupportErrorInfo : IUnknown {
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;
};

struct LARGE_INTEGER {
  int64_t QuadPart;
};

struct ULARGE_INTEGER {
  uint64_t QuadPart;
};

struct STATSTG {
  ULARGE_INTEGER cbSize;
  DWORD grfMode;
};

constexpr DWORD STATFLAG_NONAME = 1;

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

// The access modes are numbers in the lowest bits. STGM_READ is zero, so testing for it with &
// cannot work; mask the bits and compare.
constexpr DWORD STGM_READ = 0x0;
constexpr DWORD STGM_WRITE = 0x1;
constexpr DWORD STGM_READWRITE = 0x2;
// The sharing modes also form one field and not separate flags: STGM_SHARE_DENY_READ, 0x30, holds
// the bits of both 0x10 and 0x20. Mask with 0x70 before comparing.
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x10;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x20;
constexpr DWORD STGM_SHARE_DENY_READ = 0x30;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x40;
constexpr DWORD STGM_CREATE = 0x1000;
constexpr DWORD STGM_TRANSACTED = 0x10000;
constexpr DWORD STGM_CONVERT = 0x20000;
constexpr DWORD STGM_PRIORITY = 0x40000;
constexpr DWORD STGM_NOSCRATCH = 0x100000;
constexpr DWORD STGM_DELETEONRELEASE = 0x4000000;
constexpr DWORD STGM_SIMPLE = 0x8000000;

struct IStream : IUnknown {
  virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
  virtual HRESULT Write(const void* data, ULONG size, ULONG* written) = 0;
  virtual HRESULT Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
  virtual HRESULT Stat(STATSTG* statistics, DWORD flags) = 0;
  virtual HRESULT Clone(IStream** clone) = 0;
};

struct IStorage : IUnknown {
  virtual HRESULT OpenStream(const OLECHAR* name, void*, DWORD mode, DWORD, IStream** stream) = 0;
};

namespace stratify {

using PlainStream = IStream;

}  // namespace stratify
