// A thread's apartment is the host's. The DLL leaves it as it finds it when it is loaded or
// unloaded, and a call that needs COM on a thread without an apartment has one only while it runs.

#include <gmock/gmock.h>
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/errors.h"
#include "tests/support/filter/win32/filter_dll.h"
#include "tests/support/memory_stream.h"
#include "tests/support/psd_builder.h"
#include "tests/support/read_psd.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

using testing::Each;
using testing::IsEmpty;
using testing::Not;

// The apartment of this thread: none for one that is not initialised, even where the process has a
// multithreaded apartment that it would be taken into, and single-threaded for the process's first.
std::optional<APTTYPE> ApartmentOfThisThread() {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  if (FAILED(CoGetApartmentType(&type, &qualifier)) || qualifier == APTTYPEQUALIFIER_IMPLICIT_MTA) {
    return std::nullopt;
  }
  return type == APTTYPE_MAINSTA ? APTTYPE_STA : type;
}

void OnNewThread(const std::function<void()>& work) { std::thread(work).join(); }

// A thread that runs one piece of work after the other, each while its caller waits.
class Worker {
 public:
  Worker() : thread_([this] { Serve(); }) {}
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker() {
    Post(nullptr);
    thread_.join();
  }

  void Run(const std::function<void()>& work) {
    std::promise<void> done;
    Post([&] {
      work();
      done.set_value();
    });
    done.get_future().wait();
  }

 private:
  void Post(std::function<void()> work) {
    {
      const std::lock_guard lock(mutex_);
      queue_.push_back(std::move(work));
    }
    posted_.notify_one();
  }

  void Serve() {
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock lock(mutex_);
        posted_.wait(lock, [this] { return !queue_.empty(); });
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      if (!work) return;
      work();
    }
  }

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
  std::thread thread_;  // Last, so that it starts once the rest stands.
};

// Joins the multithreaded apartment, and leaves it again when that succeeded.
HRESULT TryMultithreadedApartment() {
  const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(result)) CoUninitialize();
  return result;
}

// Notes the apartment that the thread is in at each write.
class WatchedStream : public MemoryStream {
 public:
  using MemoryStream::MemoryStream;

  std::vector<std::optional<APTTYPE>> apartments;

  HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override {
    apartments.push_back(ApartmentOfThisThread());
    return MemoryStream::Write(data, size, written);
  }
};

// A filter from the class factory of the loaded DLL, made without COM, so that the thread stays as
// it is.
ComPtr<IKTFilter> NewFilter() {
  const auto getClassObject = reinterpret_cast<GetClassObjectFunction>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"Stratify.DLL"), "DllGetClassObject")));
  ComPtr<IClassFactory> factory;
  ComPtr<IKTFilter> filter;
  if (!getClassObject ||
      FAILED(getClassObject(CLSID_Filter, IID_IClassFactory, factory.PutVoid())) ||
      FAILED(factory->CreateInstance(nullptr, IID_IKTFilter, filter.PutVoid()))) {
    ADD_FAILURE() << "cannot create the filter";
  }
  return filter;
}

Bstr PathAndOptions(const std::u16string& path) {
  return MakeBstr(path + std::u16string(u"\0silent", 7));
}

class DllApartments : public testing::Test {
 protected:
  const TempFolder folder_;
  const std::u16string psd_ =
      folder_.Write(u"in.psd", PsdBuilder()
                                   .Size(4, 4)
                                   .Layer(LayerBuilder("sky").At({0, 0, 4, 2}).Fill({0, 0, 255}))
                                   .Build());
};

TEST_F(DllApartments, AreNotEnteredByLoading) {
  OnNewThread([] {
    const FilterDll dll;
    EXPECT_EQ(ApartmentOfThisThread(), std::nullopt);
    EXPECT_EQ(TryMultithreadedApartment(), S_OK);
  });
}

TEST_F(DllApartments, LetAWorkerThatLeftItsOwnJoinTheMultithreadedOne) {
  OnNewThread([&] {
    const FilterDll dll;
    {
      FilterClient client = dll.NewClient();  // In an apartment of its own making.
      MemoryStream records;
      EXPECT_EQ(client.Import(psd_, &records), Outcome{S_OK});
    }
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    {
      FilterClient client = dll.NewClient();
      MemoryStream records;
      EXPECT_EQ(client.Import(psd_, &records), Outcome{S_OK});
    }
    EXPECT_EQ(ApartmentOfThisThread(), APTTYPE_MTA);
    CoUninitialize();
    EXPECT_EQ(ApartmentOfThisThread(), std::nullopt);
  });
}

// Each thread loads the DLL half the times and unloads it the other half, after the other thread
// loaded it.
TEST_F(DllApartments, AreLeftAsOftenAsEnteredWhicheverThreadUnloads) {
  constexpr int kLoads = 40;
  Worker first, second;
  for (Worker* thread : {&first, &second}) {
    thread->Run([] { EXPECT_EQ(CoInitialize(nullptr), S_OK); });
  }
  std::optional<FilterDll> dll;
  for (int load = 0; load < kLoads; ++load) {
    Worker& loader = load % 2 ? second : first;
    Worker& unloader = load % 2 ? first : second;
    loader.Run([&] {
      dll.emplace();
      EXPECT_EQ(dll->NewClient().IdentifyFile(psd_), 10);
    });
    unloader.Run([&] { dll.reset(); });
  }
  for (Worker* thread : {&first, &second}) {
    thread->Run([] {
      CoUninitialize();
      EXPECT_EQ(ApartmentOfThisThread(), std::nullopt);
    });
  }
}

// Whatever a host's thread is in, the filter works there and leaves it so; one in none is in a
// single-threaded apartment while the filter calls it back.
TEST_F(DllApartments, StayAsTheCallsFindThem) {
  const FilterDll dll;
  const struct {
    const char* what;
    std::optional<DWORD> model;
    std::optional<APTTYPE> before, during;
  } cases[] = {
      {"none", std::nullopt, std::nullopt, APTTYPE_STA},
      {"single-threaded", COINIT_APARTMENTTHREADED, APTTYPE_STA, APTTYPE_STA},
      {"multithreaded", COINIT_MULTITHREADED, APTTYPE_MTA, APTTYPE_MTA},
  };
  for (const auto& c : cases) {
    OnNewThread([&] {
      if (c.model) {
        ASSERT_EQ(CoInitializeEx(nullptr, *c.model), S_OK) << c.what;
      }
      {
        const ComPtr<IKTFilter> filter = NewFilter();
        ASSERT_TRUE(filter);
        int32_t score = 0;
        EXPECT_EQ(filter->IdentifyFile(psd_.c_str(), &score), S_OK) << c.what;
        EXPECT_EQ(score, 10) << c.what;
        EXPECT_EQ(ApartmentOfThisThread(), c.before) << c.what;

        WatchedStream records;
        EXPECT_EQ(OutcomeOf(filter->Import(PathAndOptions(psd_).get(), &records, 0)), Outcome{S_OK})
            << c.what;
        EXPECT_THAT(records.apartments, Not(IsEmpty())) << c.what;
        EXPECT_THAT(records.apartments, Each(c.during)) << c.what;
        EXPECT_EQ(ApartmentOfThisThread(), c.before) << c.what;

        // The message outlasts the apartment that the call had for itself.
        MemoryStream unused;
        EXPECT_EQ(OutcomeOf(filter->Import(PathAndOptions(u"missing.psd").get(), &unused, 0)),
                  FailureWithMessage(ErrFileOpen))
            << c.what;

        BSTR configuration = nullptr;
        EXPECT_EQ(filter->PrepareExport(PathAndOptions(u"out.psd").get(), &configuration), S_OK)
            << c.what;
        const Bstr owner(configuration);
        MemoryStream input(records.contents);
        const std::u16string out = folder_.PathOf(u"out.psd");
        EXPECT_EQ(OutcomeOf(filter->Export(out.c_str(), &input, 0)), Outcome{S_OK}) << c.what;
        EXPECT_EQ(ReadPsd(folder_.Read(u"out.psd")).layers.at(0).name, u"sky") << c.what;
        EXPECT_EQ(ApartmentOfThisThread(), c.before) << c.what;
      }
      if (c.model) CoUninitialize();
      EXPECT_EQ(ApartmentOfThisThread(), std::nullopt) << c.what;
    });
  }
}

}  // namespace
}  // namespace stratify
