#include "common/colour_context.h"

#include <lcms2_plugin.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <unordered_set>
#include <vector>

#include "common/heap_block.h"
#include "common/library_guard.h"

namespace stratify {
namespace {

// The library's own limit: only a damaged profile asks for more.
constexpr uint32_t kMaxAllocation = 512 << 20;
constexpr uint32_t kPluginVersion = 2060;
constexpr size_t kErrorTextSize = 4096;

using Context = std::unique_ptr<_cmsContext_struct, CallOnDelete<cmsDeleteContext>>;

}  // namespace

// Little CMS does not survive every allocation that fails, and takes others for a damaged profile.
// So it is never told of one: the call is abandoned, and its memory is freed from here.
class ColourContext::Library {
 public:
  Library();
  ~Library();

  // Runs `make`, which answers a handle or null, and has `release` called on the handle in the end.
  template <typename Make>
  void* Own(const Make& make, void (*release)(void*)) {
    Handle& handle = handles_.emplace_back(Handle{nullptr, release});
    inCall_ = true;
    inCall_ = !guard_.Run([&] { handle.value = make(context_.get()); });
    return handle.value;
  }

  bool keepErrors = false;
  std::array<char, kErrorTextSize> errorText{};

 private:
  struct Handle {
    void* value;
    void (*release)(void*);
  };

  // Null while the context itself is allocated or freed.
  static Library* Of(cmsContext id) { return static_cast<Library*>(cmsGetContextUserData(id)); }

  static void* Allocate(cmsContext id, uint32_t size) { return Reallocate(id, nullptr, size); }
  static void* Reallocate(cmsContext id, void* block, uint32_t size);
  static void Free(cmsContext id, void* block);
  static void CmsErrorHandler(cmsContext id, uint32_t code, const char* text);

  void* ReallocateOrThrow(void* block, size_t size);

  LibraryGuard guard_;
  bool inCall_ = false;  // Stays set when the call is abandoned.
  bool startFailed_ = false;
  std::unordered_set<void*> blocks_;  // Those allocated in calls.
  std::vector<Handle> handles_;
  Context context_;
};

ColourContext::Library::Library() {
  // One thread uses a context, and an abandoned call would leave real locks behind.
  cmsPluginMutex noLocks{{cmsPluginMagicNumber, kPluginVersion, cmsPluginMutexSig, nullptr},
                         [](cmsContext id) -> void* { return id; },
                         [](cmsContext, void*) {},
                         [](cmsContext, void*) -> cmsBool { return TRUE; },
                         [](cmsContext, void*) {}};
  cmsPluginMemHandler memory{};
  memory.base = {cmsPluginMagicNumber, kPluginVersion, cmsPluginMemHandlerSig, &noLocks.base};
  memory.MallocPtr = Allocate;
  memory.ReallocPtr = Reallocate;
  memory.FreePtr = Free;

  context_.reset(cmsCreateContext(&memory, this));
  if (!context_ || startFailed_) throw std::bad_alloc();
  cmsSetLogErrorHandlerTHR(context_.get(), CmsErrorHandler);
}

ColourContext::Library::~Library() {
  if (inCall_) {
    std::ranges::for_each(blocks_, FreeHeapBlock);
    return;
  }
  for (const Handle& handle : handles_) {
    if (handle.value) handle.release(handle.value);
  }
}

void* ColourContext::Library::Reallocate(cmsContext id, void* block, uint32_t size) {
  if (size > kMaxAllocation) return nullptr;
  size = std::max(size, 1u);
  Library* self = Of(id);
  if (self && self->inCall_) {
    return self->guard_.Callback([&] { return self->ReallocateOrThrow(block, size); });
  }
  void* moved = std::realloc(block, size);
  if (self && !moved) self->startFailed_ = true;
  return moved;
}

// When it throws, `block` is gone: the library will not look at it again.
void* ColourContext::Library::ReallocateOrThrow(void* block, size_t size) {
  blocks_.erase(block);
  HeapBlock moved(static_cast<uint8_t*>(std::realloc(block, size)));
  if (!moved) {
    FreeHeapBlock(block);
    throw std::bad_alloc();
  }
  blocks_.insert(moved.get());
  return moved.release();
}

void ColourContext::Library::Free(cmsContext id, void* block) {
  if (Library* self = Of(id)) self->blocks_.erase(block);
  FreeHeapBlock(block);
}

void ColourContext::Library::CmsErrorHandler(cmsContext id, uint32_t, const char* text) {
  Library& self = *Of(id);
  if (self.keepErrors) std::snprintf(self.errorText.data(), self.errorText.size(), "%s", text);
}

void ColourTransform::Apply(const uint8_t* source, uint8_t* target, uint32_t pixels) const {
  cmsDoTransform(handle_, source, target, pixels);
}

ColourContext::ColourContext() : library_(std::make_unique<Library>()) {}

ColourContext::~ColourContext() = default;

std::optional<ColourProfile> ColourContext::OpenProfile(std::span<const uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > kMaxAllocation) return std::nullopt;
  library_->keepErrors = false;
  void* handle = library_->Own(
      [&](cmsContext id) {
        return cmsOpenProfileFromMemTHR(id, bytes.data(), static_cast<uint32_t>(bytes.size()));
      },
      [](void* profile) { cmsCloseProfile(profile); });
  if (!handle) return std::nullopt;

  const auto signature = static_cast<uint32_t>(cmsGetColorSpace(handle));
  if (signature == cmsSigRgbData) return ColourProfile{handle, ColourSpace::Rgb};
  if (signature == cmsSigCmykData) return ColourProfile{handle, ColourSpace::Cmyk};
  return ColourProfile{handle, ColourSpace::Other};
}

std::optional<ColourTransform> ColourContext::MakeTransform(ColourProfile input,
                                                            ColourProfile output) {
  const uint32_t format = input.space == ColourSpace::Cmyk ? TYPE_CMYK_8 : TYPE_BGR_8;
  library_->keepErrors = true;
  void* handle = library_->Own(
      [&](cmsContext id) {
        return cmsCreateTransformTHR(id, input.handle, format, output.handle, TYPE_BGR_8,
                                     INTENT_PERCEPTUAL, 0);
      },
      [](void* transform) { cmsDeleteTransform(transform); });
  if (!handle) return std::nullopt;
  return ColourTransform(handle);
}

std::string_view ColourContext::ErrorText() const { return library_->errorText.data(); }

}  // namespace stratify
