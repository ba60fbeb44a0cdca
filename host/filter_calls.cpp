/*
 * Drives the filter through its COM interface, one new filter object for each operation. Options
 * travel inside the path string, streams stand in for the native file, and Check turns failure
 * codes into Failure. An import is written to a replacement file that is committed only after the
 * filter and the stream have both succeeded.
 */
#include "host/filter_calls.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "filter/host_interface.h"
#include "host/failure.h"
#include "host/file_streams.h"
#include "host/system.h"
#include "platform/error_info.h"
#include "platform/files.h"

namespace stratify {
namespace {

constexpr const char* kCancelled = "The settings dialog was cancelled";

// Success codes other than S_OK pass too, so callers test those first. Without error information,
// E_FAIL from an import gives "The import failed with error 0x80004005".
void Check(HRESULT result, const char* operation) {
  if (SUCCEEDED(result)) return;
  if (const auto error = TakeErrorInformation()) throw Failure(Utf16ToUtf8(error->description));
  char text[80];
  std::snprintf(text, sizeof text, "%s failed with error 0x%08X", operation,
                static_cast<unsigned>(result));
  throw Failure(text);
}

ComPtr<IKTFilter> CreateFilter() {
  ComPtr<IClassFactory> factory;
  Check(GetFilterClassObject(CLSID_Filter, factory.Put()), "Loading the filter");
  ComPtr<IKTFilter> filter;
  Check(factory->CreateInstance(nullptr, IID_IKTFilter, filter.PutVoid()), "Creating the filter");
  return filter;
}

// Options follow the path, each after a NUL: "a.psd", NUL, "silent", NUL, "dpi=300". The string
// must be passed on with its length, since a C string would end at the path.
Bstr WithOptions(std::u16string path, const Command& command) {
  if (!command.dialog) path += u'\0' + std::u16string(u"silent");
  if (!command.dpi.empty()) path += u'\0' + (u"dpi=" + command.dpi);
  return MakeBstr(path);
}

// The configuration says how to render. The input is rendered already, so it goes unread.
void PrepareExport(IKTFilter& filter, const Command& command) {
  BSTR text = nullptr;
  const HRESULT result = filter.PrepareExport(WithOptions(command.output, command).get(), &text);
  // Owns the text before anything below can throw.
  const Bstr configuration(text);
  // S_FALSE is a success code, which Check would let through.
  if (result == S_FALSE) throw Failure(kCancelled);
  Check(result, "Preparing the export");
}

}  // namespace

int32_t IdentifyFile(const std::u16string& path) {
  int32_t score = 0;
  Check(CreateFilter()->IdentifyFile(path.c_str(), &score), "Identifying the file");
  return score;
}

void ImportFile(const Command& command) {
  // A device or a pipe cannot be replaced, and keeps no partial output.
  std::error_code unknown;
  // The overload with an error code does not throw; a path that does not exist yet answers false
  // and takes the replacement route.
  const bool direct = std::filesystem::is_other(command.output, unknown);
  FileReplacement replacement;
  StdioFile file = direct ? OpenStdioFile(command.output, "wb") : replacement.Begin(command.output);
  if (!file) throw Failure("Cannot create", command.output);
  OutputStream stream(std::move(file));

  const HRESULT result =
      CreateFilter()->Import(WithOptions(command.input, command).get(), &stream, 0);
  // Closing comes before the result is judged, so a failed write is reported ahead of the filter's
  // own error, and the file is complete before Commit.
  if (!stream.Close()) throw Failure("Cannot write", command.output);
  if (result == kImportCancelled) throw Failure(kCancelled);
  Check(result, "The import");
  if (!direct && !replacement.Commit()) throw Failure("Cannot write", command.output);
}

// The filter itself replaces the output only by a whole file.
void ExportFile(const Command& command) {
  InputStream stream(command.input);
  // Declared after the stream, so the filter's reference is released while the stream still
  // exists.
  const ComPtr<IKTFilter> filter = CreateFilter();
  if (!command.wholePage) PrepareExport(*filter, command);
  Check(filter->Export(command.output.c_str(), &stream, 0), "The export");
}

}  // namespace stratify
