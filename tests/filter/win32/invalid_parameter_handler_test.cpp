// Each method of the filter sets a handler of the C run-time library's parameter checks that lets
// no check end the host's process, and gives the host its own back however the call ends. The
// handler in force is noted whenever the filter calls back into the host while it runs: in a
// stream, in the settings dialog, or at the other end of a file.

#include <gmock/gmock.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "native/conversion_dpi.h"
#include "platform/modal_dialog.h"
#include "platform/unicode.h"
#include "tests/support/documents.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/filter/win32/dialog_watch.h"
#include "tests/support/memory_stream.h"
#include "tests/support/message_box_log.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

using testing::AllOf;
using testing::Each;
using testing::IsEmpty;
using testing::Ne;
using testing::Not;
using testing::NotNull;

void HostHandler(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {}

// The handlers in force at each call back from the filter, in turn.
std::vector<_invalid_parameter_handler> handlersSeen;

void NoteHandler() { handlersSeen.push_back(_get_invalid_parameter_handler()); }

struct WatchedStream : MemoryStream {
  using MemoryStream::MemoryStream;

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
    NoteHandler();
    return MemoryStream::Read(buffer, size, read);
  }
  HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override {
    NoteHandler();
    return MemoryStream::Write(data, size, written);
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* statistics, DWORD flags) override {
    NoteHandler();
    return MemoryStream::Stat(statistics, flags);
  }
};

// A file that holds the signature of a PSD file, read through a named pipe. Its other end notes the
// handler once the reader has opened it, while the reader waits for the bytes.
class SignaturePipe {
 public:
  SignaturePipe()
      : path_(u"\\\\.\\pipe\\stratify-signature-" +
              Utf8ToUtf16(std::to_string(GetCurrentProcessId()))),
        pipe_(CreateNamedPipeW(Wide(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 16, 16, 0,
                               nullptr)),
        server_([this] { Serve(); }) {}

  // A reader that never came is stood in for, so that the other end lets go.
  ~SignaturePipe() {
    if (!connected_) {
      CloseHandle(CreateFileW(Wide(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    }
    server_.join();
    CloseHandle(pipe_);
  }

  const std::u16string& Path() const { return path_; }

 private:
  const wchar_t* Wide() const { return reinterpret_cast<const wchar_t*>(path_.c_str()); }

  void Serve() {
    if (!ConnectNamedPipe(pipe_, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
    connected_ = true;
    NoteHandler();
    DWORD count = 0;
    WriteFile(pipe_, "8BPS", 4, &count, nullptr);
    char byte = 0;
    ReadFile(pipe_, &byte, 1, &count, nullptr);  // Until the reader closes its end.
  }

  std::u16string path_;
  HANDLE pipe_;
  std::atomic<bool> connected_ = false;
  std::thread server_;
};

class InvalidParameterHandler : public testing::Test {
 protected:
  InvalidParameterHandler() : previous_(_set_invalid_parameter_handler(HostHandler)) {}
  ~InvalidParameterHandler() override {
    _set_invalid_parameter_handler(previous_);
    OnNextSettingsDialog(nullptr);
    ConversionDpi() = kDefaultDpi;
  }

  // Whether the settings dialog, shown next, is confirmed or cancelled.
  static void AnswerDialog(int button) {
    OnNextSettingsDialog([button](HWND dialog) {
      NoteHandler();
      SendDlgItemMessageA(dialog, button, BM_CLICK, 0, 0);
    });
  }

  struct Case {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT result;
    bool callsBack = true;  // Into a stream, the dialog or a file of the test.
  };

  // Each call answers its result, with a handler of the filter's in force whenever it calls back,
  // and the host's once it has returned.
  void Expect(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      handlersSeen.clear();
      EXPECT_EQ(OutcomeOf(c.call()).result, c.result);
      EXPECT_EQ(_get_invalid_parameter_handler(), &HostHandler);
      if (c.callsBack) {
        EXPECT_THAT(handlersSeen, Not(IsEmpty()));
      }
      EXPECT_THAT(handlersSeen, Each(AllOf(NotNull(), Ne(&HostHandler))));
    }
  }

  _invalid_parameter_handler previous_;
  const TempFolder folder_;
  const FilterClient client_;
  IKTFilter& filter_ = client_.Filter();
  MessageBoxLog messages_;
};

TEST_F(InvalidParameterHandler, IsTheFiltersOwnWhileIdentifyFileRuns) {
  int32_t score = 0;
  Expect({
      {"a PSD file",
       [&] {
         const SignaturePipe file;
         return filter_.IdentifyFile(file.Path().c_str(), &score);
       },
       S_OK},
      {"no score", [&] { return filter_.IdentifyFile(u"a.psd", nullptr); }, E_POINTER, false},
  });
  EXPECT_EQ(score, 10);
}

TEST_F(InvalidParameterHandler, IsTheFiltersOwnWhileImportRuns) {
  const std::u16string psd = folder_.Write(u"a.psd", LayeredPsd());
  const Bstr silent = MakeBstr(psd + u'\0' + u"silent");
  const Bstr asking = MakeBstr(psd);
  const Bstr missing = MakeBstr(folder_.PathOf(u"missing.psd") + u'\0' + u"silent");
  WatchedStream stream;
  WatchedStream full;
  full.sizeLimit = 0;
  Expect({
      {"a PSD file", [&] { return filter_.Import(silent.get(), &stream, 0); }, S_OK},
      {"confirmed",
       [&] {
         AnswerDialog(kDialogOk);
         return filter_.Import(asking.get(), &stream, 0);
       },
       S_OK},
      {"cancelled",
       [&] {
         AnswerDialog(kDialogCancel);
         return filter_.Import(asking.get(), &stream, 0);
       },
       kImportCancelled},
      {"a missing file", [&] { return filter_.Import(missing.get(), &stream, 0); },
       DISP_E_EXCEPTION},
      {"a full stream", [&] { return filter_.Import(silent.get(), &full, 0); }, E_FAIL},
      {"no stream", [&] { return filter_.Import(silent.get(), nullptr, 0); }, E_POINTER, false},
  });
}

TEST_F(InvalidParameterHandler, IsTheFiltersOwnWhilePrepareExportRuns) {
  const Bstr silent = MakeBstr(std::u16string(u"a.psd") + u'\0' + u"silent");
  const Bstr asking = MakeBstr(u"a.psd");
  BSTR configuration = nullptr;
  const auto prepare = [&](const Bstr& path) {
    const HRESULT result = filter_.PrepareExport(path.get(), &configuration);
    FreeBstr(std::exchange(configuration, nullptr));
    return result;
  };
  Expect({
      {"confirmed",
       [&] {
         AnswerDialog(kDialogOk);
         return prepare(asking);
       },
       S_OK},
      {"cancelled",
       [&] {
         AnswerDialog(kDialogCancel);
         return prepare(asking);
       },
       S_FALSE},
      {"silent", [&] { return prepare(silent); }, S_OK, false},
      {"no room for the configuration",
       [&] { return filter_.PrepareExport(silent.get(), nullptr); }, E_POINTER, false},
  });
}

TEST_F(InvalidParameterHandler, IsTheFiltersOwnWhileExportRuns) {
  const std::u16string target = folder_.PathOf(u"a.psd");
  const std::u16string nowhere = folder_.PathOf(u"missing/a.psd");
  WatchedStream records(BitmapStream());
  WatchedStream other(BytesOf("no record stream"));
  const auto exportTo = [&](const std::u16string& path, WatchedStream& input) {
    input.position = 0;
    return filter_.Export(path.c_str(), &input, 0);
  };
  Expect({
      {"a record stream", [&] { return exportTo(target, records); }, S_OK},
      {"no record stream", [&] { return exportTo(target, other); }, E_FAIL},
      {"a target that cannot be made", [&] { return exportTo(nowhere, records); },
       DISP_E_EXCEPTION},
      {"no stream", [&] { return filter_.Export(target.c_str(), nullptr, 0); }, E_POINTER, false},
  });
}

// A stream whose first write waits until the test lets it go on.
struct HeldStream : MemoryStream {
  HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override {
    if (!held.exchange(true)) {
      writing.set_value();
      release.get_future().wait();
    }
    return MemoryStream::Write(data, size, written);
  }

  std::atomic<bool> held = false;
  std::promise<void> writing, release;
};

// Two apartments, whose calls overlap and end in the other order than they began.
TEST_F(InvalidParameterHandler, StaysTheFiltersOwnUntilTheLastOfTwoCallsAtOnceReturns) {
  const std::u16string psd = folder_.Write(u"a.psd", LayeredPsd());
  HeldStream first, second;
  const auto import = [&psd](HeldStream& stream) {
    return std::thread([&psd, &stream] { FilterClient().Import(psd, &stream); });
  };
  std::thread firstCall = import(first);
  first.writing.get_future().wait();
  std::thread secondCall = import(second);
  second.writing.get_future().wait();

  first.release.set_value();
  firstCall.join();
  EXPECT_NE(_get_invalid_parameter_handler(), &HostHandler);
  second.release.set_value();
  secondCall.join();
  EXPECT_EQ(_get_invalid_parameter_handler(), &HostHandler);
}

}  // namespace
}  // namespace stratify
