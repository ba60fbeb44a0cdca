/*
 * Registers and unregisters the built filter DLL, through its own entry points and through
 * regsvr32, and compares the keys that result with one expected listing. PrivateRegistry points
 * the user's root at keys of this process, and its tests do the same with the classes root before
 * they call the DLL in-process. RealRegistry works on the real roots, one test at a time under a
 * named mutex, and its tests must unregister what they registered, as the next starts from the
 * same registry. RegisteredFilter builds on it to create the class through COM, for the machine
 * and for a user.
 */
#include <gmock/gmock.h>
#include <windows.h>

#include <sddl.h>  // Only after windows.h.

#include <algorithm>
#include <map>
#include <optional>

#include "platform/error_info.h"
#include "platform/unicode.h"
#include "platform/win32/registrar.h"
#include "platform/win32/registry_key.h"
#include "tests/support/filter/outer_object.h"
#include "tests/support/filter/win32/filter_dll.h"
#include "tests/support/memory_stream.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

// Each key as "path" and each value as "path:name", with its text, or "#" and its number.
using Listing = std::map<std::string, std::string>;

// Takes the values of a key first, then goes down into its subkeys. A default value has an empty
// name and is stored under the key's own path, where it replaces the empty text that the caller
// put there.
void List(HKEY key, const std::string& path, Listing& listing) {
  for (DWORD i = 0;; ++i) {
    // Both sizes are set anew in each round, because RegEnumValueW overwrites them with the
    // lengths it found. A name may have 255 characters and data 4096 bytes.
    char16_t name[256], data[2048] = {};
    DWORD length = std::size(name), size = sizeof data, type = 0;
    if (RegEnumValueW(key, i, AsWide(name), &length, nullptr, &type, reinterpret_cast<BYTE*>(data),
                      &size) != ERROR_SUCCESS) {
      break;
    }
    // The size counts bytes with the closing null: "ENG" comes as 8 bytes, and 8 / 2 - 1 leaves 3
    // characters. A number comes as two halves, the low one first: 302 is read as 302 and 0 and
    // listed as "#302".
    listing[length ? path + ":" + Utf16ToUtf8(name) : path] =
        type == REG_SZ      ? Utf16ToUtf8({data, size / sizeof *data - 1})
        : type == REG_DWORD ? "#" + std::to_string(MAKELONG(data[0], data[1]))
                            : "of another type";
  }
  char16_t name[256];
  for (DWORD i = 0; RegEnumKeyW(key, i, AsWide(name), std::size(name)) == ERROR_SUCCESS; ++i) {
    const std::string child = path + "/" + Utf16ToUtf8(name);
    // Entered before the descent, so that a key without a default value is listed too.
    listing[child] = "";
    List(OpenRegistryKey(key, name, KEY_READ).get(), child, listing);
  }
}

Listing ListingOf(const RegistryKey& key) {
  Listing listing;
  List(key.get(), "", listing);
  return listing;
}

// Paths are relative to a classes root, whichever key stands for it. Tests compare whole listings,
// so a key too many fails them as surely as a missing one.
Listing Registered(const std::u16string& modulePath = BuiltDllPath()) {
  const auto text = [](const GUID& guid) { return Utf16ToUtf8(GuidText(guid)); };
  const std::string clsid = text(CLSID_Filter), key = "/CLSID/" + clsid;
  return {
      {"/Stratify.Filter.10", "Marlin PSD Export Filter"},
      {"/Stratify.Filter.10/CLSID", clsid},
      {"/Stratify.Filter", "Marlin PSD Export Filter"},
      {"/Stratify.Filter/CLSID", clsid},
      {"/Stratify.Filter/CurVer", "Stratify.Filter.10"},
      {"/CLSID", ""},
      {key, "Marlin PSD Export Filter"},
      {key + ":KTFVersion", "7,0,0,3"},
      {key + ":Language", "ENG"},
      {key + "/ProgID", "Stratify.Filter.10"},
      {key + "/VersionIndependentProgID", "Stratify.Filter"},
      {key + "/Implemented Categories", ""},
      {key + "/Implemented Categories/" + text(kFirstFilterCategory), ""},
      {key + "/Implemented Categories/" + text(kSecondFilterCategory), ""},
      {key + "/InprocServer32", Utf16ToUtf8(modulePath)},
      {key + "/InprocServer32:ThreadingModel", "Apartment"},
      {key + "/TypeLib", text(kTypeLibrary)},
      {key + "/Config", ""},
      {key + "/Config:TypeName", "Adobe Photoshop"},
      {key + "/Config:Extensions", "*.psd"},
      {key + "/Config:FilterID", "#302"},
  };
}

// A failure is recorded but does not stop the test, which then goes on with whatever key it got.
RegistryKey NewKey(const RegistryKey& parent, const std::u16string& path, DWORD options = 0) {
  RegistryKey key;
  EXPECT_EQ(CreateRegistryKey(parent.get(), path.c_str(), KEY_ALL_ACCESS, key, options), 0);
  return key;
}

// Gives this process roots of its own, so that other test programs see nothing of it.
class PrivateRegistry : public testing::Test {
 protected:
  // This runs before the members go, while HKEY_CURRENT_USER is still redirected, so the tree is
  // deleted through the handle to the real Software key.
  ~PrivateRegistry() override { RegDeleteTreeW(software_.get(), AsWide(name_.c_str())); }

  const std::u16string name_ = Utf8ToUtf16("StratifyTest" + std::to_string(GetCurrentProcessId()));
  // The order of these members matters: this key must be opened before currentUser_ redirects
  // HKEY_CURRENT_USER, and the keys below it need both it and the name.
  const RegistryKey software_ = OpenRegistryKey(HKEY_CURRENT_USER, u"Software", KEY_ALL_ACCESS);
  const RegistryKey machine_ = NewKey(software_, name_ + u"\\machine");
  const RegistryKey user_ = NewKey(software_, name_ + u"\\user");
  // Wine makes everybody an administrator, but no one can make a lasting key in a volatile one.
  const RegistryKey unwritable_ = NewKey(software_, name_ + u"\\unwritable", REG_OPTION_VOLATILE);
  const RootRedirection currentUser_{HKEY_CURRENT_USER, user_.get()};
};

TEST_F(PrivateRegistry, RegistersForTheMachineOverAnOlderEntryAndUnregisters) {
  const RootRedirection root(HKEY_CLASSES_ROOT, machine_.get());
  const RegistryKey userClasses = NewKey(user_, u"Software\\Classes");
  // A leftover subkey that Registered() does not list, so the comparison fails unless registering
  // clears the old entry away.
  NewKey(machine_, u"CLSID\\" + GuidText(CLSID_Filter) + u"\\Older\\Key");
  const FilterDll dll;
  EXPECT_EQ(dll.Call("DllRegisterServer"), S_OK);
  EXPECT_EQ(ListingOf(machine_), Registered());
  EXPECT_EQ(ListingOf(userClasses), Listing());

  // A neighbour that unregistering must leave alone. The second round finds nothing of the class
  // left and must succeed all the same.
  NewKey(machine_, u"CLSID\\Other");
  for (const char* time : {"first", "second"}) {
    EXPECT_EQ(dll.Call("DllUnregisterServer"), S_OK) << time;
    EXPECT_EQ(ListingOf(machine_), (Listing{{"/CLSID", ""}, {"/CLSID/Other", ""}})) << time;
  }
}

TEST_F(PrivateRegistry, RegistersForTheUserWhoMayNotWriteTheClassesRoot) {
  const RegistryKey userClasses = NewKey(user_, u"Software\\Classes");
  const FilterDll dll;
  const std::pair<const char*, Listing> steps[] = {{"DllRegisterServer", Registered()},
                                                   {"DllUnregisterServer", {{"/CLSID", ""}}}};
  for (const auto& [entry, expected] : steps) {
    SCOPED_TRACE(entry);
    // Redirected again for each step, since the real classes root is back once the DLL's call has
    // returned.
    const RootRedirection root(HKEY_CLASSES_ROOT, unwritable_.get());
    EXPECT_EQ(dll.Call(entry), S_OK);
    EXPECT_EQ(ListingOf(userClasses), expected);
    // Only the real classes root has this key, so the DLL has undone its redirection.
    EXPECT_TRUE(OpenRegistryKey(HKEY_CLASSES_ROOT, u"StdFont", KEY_READ));
  }
}

// Here user_ has no Software\Classes key, unlike in the test above. The caller gets the error of
// the classes root, and nothing is made below the user's root.
TEST_F(PrivateRegistry, ReportsThatNothingCanBeWritten) {
  const RootRedirection root(HKEY_CLASSES_ROOT, unwritable_.get());
  EXPECT_EQ(FilterDll().Call("DllRegisterServer"),
            HRESULT_FROM_WIN32(ERROR_CHILD_MUST_BE_VOLATILE));
  EXPECT_EQ(ListingOf(user_), Listing());
}

TEST_F(PrivateRegistry, NamesAModuleWithALongAndOddPath) {
  const RootRedirection root(HKEY_CLASSES_ROOT, machine_.get());
  const TempFolder folder;
  // The prefix lets the path exceed MAX_PATH, while the file name stays within the 255 characters
  // a file system allows: 19 + 220 + 4 = 243. The percent signs, the brace and %CLSID% must reach
  // the registry as they are.
  const std::u16string path =
      u"\\\\?\\" + folder.PathOf(u"it's %CLSID% } 5% \u65E5" + std::u16string(220, u'x') + u".dll");
  ASSERT_GT(path.size(), size_t{MAX_PATH});
  ASSERT_TRUE(CopyFileW(AsWide(BuiltDllPath().c_str()), AsWide(path.c_str()), TRUE));
  // The DLL is loaded for this statement alone, as a loaded module's file could not be deleted
  // below. The four characters of the prefix are not part of the path that is registered.
  EXPECT_EQ(FilterDll(path).Call("DllRegisterServer"), S_OK);
  EXPECT_EQ(ListingOf(machine_), Registered(path.substr(4)));
  DeleteFileW(AsWide(path.c_str()));
}

using Handle = std::unique_ptr<void, CallOnDelete<CloseHandle>>;

// Runs the system's regsvr32, of this program's width, on the built DLL and answers its exit code.
DWORD Regsvr32(const std::u16string& options) {
  std::u16string command = u"regsvr32.exe /s " + options + u" \"" + BuiltDllPath() + u"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started;
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  if (!CreateProcessW(nullptr, AsWide(command.data()), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    ADD_FAILURE() << "cannot start regsvr32";
    // Differs from 0, the code the callers take for success.
    return ~DWORD{0};
  }
  const Handle process(started.hProcess), thread(started.hThread);
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = ~DWORD{0};
  GetExitCodeProcess(process.get(), &code);
  return code;
}

// The class's keys below `root`, listed as Registered() lists them.
Listing ClassKeysBelow(HKEY root) {
  const std::u16string clsid = u"CLSID\\" + GuidText(CLSID_Filter);
  Listing listing;
  // The real root holds the classes of other programs too, so only the keys of this class are
  // opened. One that is absent adds nothing.
  for (const std::u16string& path :
       {std::u16string(u"Stratify.Filter.10"), std::u16string(u"Stratify.Filter"), clsid}) {
    if (const RegistryKey key = OpenRegistryKey(root, path.c_str(), KEY_READ)) {
      std::string name = "/" + Utf16ToUtf8(path);
      std::replace(name.begin(), name.end(), '\\', '/');
      listing[name] = "";
      List(key.get(), name, listing);
    }
  }
  // Registered() lists this key as well, and it outlasts unregistering: a root without the class
  // gives this one entry.
  if (OpenRegistryKey(root, u"CLSID", KEY_READ)) listing["/CLSID"] = "";
  return listing;
}

// Has to be the name the DLL probes with, or UnwritableClassesRoot would not stand in its way.
constexpr char16_t kProbeKey[] = u"..TestAccKey1234";

// COM reads the real registry whatever a process redirects, and so does regsvr32. No other test
// looks for the class there, and runs of these take turns.
class RealRegistry : public testing::Test {
 protected:
  // The wait also ends when a run died while holding the mutex, so a run cut short does not block
  // the next.
  RealRegistry() { WaitForSingleObject(turn_.get(), INFINITE); }
  ~RealRegistry() override { ReleaseMutex(turn_.get()); }

 private:
  const Handle turn_{CreateMutexW(nullptr, FALSE, L"StratifyRegistrationTest")};
};

TEST_F(RealRegistry, Regsvr32RegistersForTheMachineAndUnregisters) {
  ASSERT_EQ(Regsvr32(u""), 0u);
  EXPECT_EQ(ClassKeysBelow(HKEY_CLASSES_ROOT), Registered());
  EXPECT_FALSE(OpenRegistryKey(HKEY_CLASSES_ROOT, kProbeKey, KEY_READ));
  EXPECT_EQ(Regsvr32(u"/u"), 0u);
  EXPECT_EQ(ClassKeysBelow(HKEY_CLASSES_ROOT), (Listing{{"/CLSID", ""}}));
}

// The DLL's probe key, made with rights that let no one open it, stands while this lives for a
// classes root that the user may not write. It is volatile, so that a run cut short leaves it to
// no other.
class UnwritableClassesRoot {
 public:
  UnwritableClassesRoot() {
    // Rights are checked when a key is opened, so this handle can still change them after everyone
    // has been denied access.
    EXPECT_EQ(
        CreateRegistryKey(HKEY_CLASSES_ROOT, kProbeKey, WRITE_DAC, probe_, REG_OPTION_VOLATILE), 0);
    SetRights(u"D:(D;;KA;;;WD)");
    EXPECT_FALSE(OpenRegistryKey(HKEY_CLASSES_ROOT, kProbeKey, KEY_READ | KEY_WRITE));
  }
  UnwritableClassesRoot(const UnwritableClassesRoot&) = delete;
  UnwritableClassesRoot& operator=(const UnwritableClassesRoot&) = delete;
  ~UnwritableClassesRoot() {
    // RegDeleteKeyW opens the key by its name, which the denial would refuse, so access is granted
    // again first.
    SetRights(u"D:(A;;KA;;;WD)");
    probe_.reset();
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, AsWide(kProbeKey)), 0);
  }

 private:
  // Returns void because ASSERT_TRUE needs that, and neither a constructor nor a destructor could
  // use it directly.
  void SetRights(const char16_t* descriptor) {
    PSECURITY_DESCRIPTOR made = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        AsWide(descriptor), SDDL_REVISION_1, &made, nullptr));
    EXPECT_EQ(RegSetKeySecurity(probe_.get(), DACL_SECURITY_INFORMATION, made), 0);
    LocalFree(made);
  }

  RegistryKey probe_;
};

// On Windows HKEY_CLASSES_ROOT shows the user's classes too, so the machine's are looked at here.
TEST_F(RealRegistry, Regsvr32RegistersForTheUserWhoMayNotWriteTheClassesRoot) {
  // Stands until the end of the test, so that unregistering meets the same refusal as registering.
  const UnwritableClassesRoot unwritable;
  RegistryKey userClasses;  // Windows always has it, Wine not from the start.
  ASSERT_EQ(CreateRegistryKey(HKEY_CURRENT_USER, u"Software\\Classes", KEY_READ, userClasses), 0);
  const RegistryKey machineClasses =
      OpenRegistryKey(HKEY_LOCAL_MACHINE, u"Software\\Classes", KEY_READ);
  ASSERT_TRUE(machineClasses);

  EXPECT_EQ(Regsvr32(u""), 0u);
  EXPECT_EQ(ClassKeysBelow(userClasses.get()), Registered());
  EXPECT_EQ(ClassKeysBelow(machineClasses.get()), (Listing{{"/CLSID", ""}}));
  EXPECT_EQ(Regsvr32(u"/u"), 0u);
  EXPECT_EQ(ClassKeysBelow(userClasses.get()), (Listing{{"/CLSID", ""}}));
}

enum class Scope { Machine, User };

// Windows looks for a class among the user's first. Wine's COM looks among the machine's alone.
bool ComFindsClassesOfTheUser() {
  return !GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
}

// Registered for the whole machine, or for a user who may not write the classes root.
class RegisteredFilter : public RealRegistry, public testing::WithParamInterface<Scope> {
 protected:
  void SetUp() override {
    if (GetParam() == Scope::User) {
      if (!ComFindsClassesOfTheUser())
        GTEST_SKIP() << "Wine's COM finds the machine's classes alone.";
      // Must stand before regsvr32 runs, or the class would be registered for the machine.
      unwritable_.emplace();
    }
    ASSERT_EQ(Regsvr32(u""), 0u);
  }
  void TearDown() override {
    // TearDown runs after a skip too, when nothing has been registered.
    if (IsSkipped()) return;
    EXPECT_EQ(Regsvr32(u"/u"), 0u);
    ComPtr<IUnknown> object;
    EXPECT_EQ(Create(nullptr, IID_IUnknown, object.PutVoid()), REGDB_E_CLASSNOTREG);
  }

  static HRESULT Create(IUnknown* outer, REFIID iid, void** object) {
    return CoCreateInstance(CLSID_Filter, outer, CLSCTX_INPROC_SERVER, iid, object);
  }

  // Not a mere question: it first has COM unload idle DLLs, with a delay of 0 so that none
  // lingers. GetModuleHandleW adds no reference of its own.
  static bool StaysLoaded() {
    CoFreeUnusedLibrariesEx(0, 0);
    return GetModuleHandleW(L"Stratify.DLL");
  }

 private:
  // Goes before the base class releases the mutex, so the next test never meets the probe key.
  std::optional<UnwritableClassesRoot> unwritable_;
  const ComInitialisation com_;
};

INSTANTIATE_TEST_SUITE_P(ForEither, RegisteredFilter, testing::Values(Scope::Machine, Scope::User),
                         [](const auto& scope) {
                           return scope.param == Scope::Machine ? "Machine" : "User";
                         });

TEST_P(RegisteredFilter, IsCreatedByComReportsUnderItsProgIdAndIsUnloaded) {
  ComPtr<IKTFilter> filter;
  ASSERT_EQ(Create(nullptr, IID_IKTFilter, filter.PutVoid()), S_OK);
  EXPECT_TRUE(StaysLoaded());

  MemoryStream output;
  EXPECT_EQ(filter->Import(MakeBstr(u"missing.psd").get(), &output, 0), DISP_E_EXCEPTION);
  filter.Reset();
  EXPECT_FALSE(StaysLoaded());
  // Taken only after the DLL is gone, which shows that the error information outlives it.
  const ErrorInformation error = TakeErrorInformation().value();
  EXPECT_EQ(error.source, u"Stratify.Filter.10");
  EXPECT_EQ(error.description, u"Unable to open the file.");
}

TEST_P(RegisteredFilter, IsAggregatedByCom) {
  OuterObject outer;
  ComPtr<IUnknown> inner;
  // COM lets an aggregated object be asked for IUnknown alone at its creation. This is the inner
  // object's own IUnknown, whereas the one reached through the filter below is the outer object's.
  ASSERT_EQ(Create(&outer, IID_IUnknown, inner.PutVoid()), S_OK);
  {
    const ComPtr<IKTFilter> filter = Query<IKTFilter>(*inner, IID_IKTFilter);
    EXPECT_EQ(Query(*filter, IID_IUnknown).Get(), &outer);
    const TempFolder folder;
    int32_t score = 0;
    EXPECT_EQ(filter->IdentifyFile(folder.Write(u"a.psd", BytesOf("8BPS")).c_str(), &score), S_OK);
    EXPECT_EQ(score, 10);
  }
  EXPECT_TRUE(StaysLoaded());
  inner.Reset();
  EXPECT_FALSE(StaysLoaded());
}

}  // namespace
}  // namespace stratify
