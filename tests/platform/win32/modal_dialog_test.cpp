/*
 * Checks that DoModal passes on an exception from a message handler, and throws a system error
 * when the dialog cannot be made.
 */
#include "platform/modal_dialog.h"

#include <gmock/gmock.h>

#include <new>
#include <system_error>

#include "resources/settings_dialog.h"

namespace stratify {
namespace {

struct FailingDialog final : ModalDialog {
  explicit FailingDialog(uint16_t resourceId) : ModalDialog(resourceId) {}
  // Fails on whichever message comes first, so no one has to operate the dialog.
  bool ProcessWindowMessage(const DialogMessage&) override { throw std::bad_alloc(); }
};

TEST(ModalDialog, ThrowsItsFailuresInsteadOfLookingCancelled) {
  EXPECT_THROW(FailingDialog(IDD_SETTINGS).DoModal(nullptr), std::bad_alloc);
  EXPECT_THROW(FailingDialog(IDD_SETTINGS + 1).DoModal(nullptr), std::system_error);
}

}  // namespace
}  // namespace stratify
