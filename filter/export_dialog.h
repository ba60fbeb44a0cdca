#pragma once

#include <string>

#include "platform/modal_dialog.h"

namespace stratify {

// Whether the dialog accepts `dpi`: from 12 to 8192, so not NaN.
bool IsDialogResolution(double dpi);

// Asks for the resolution and the scope of an export or, without the scope, for the resolution of
// an import. Set the fields, call DoModal, and read them when it answers kDialogOk.
class CExportDlg final : public ModalDialog {
 public:
  CExportDlg();

  std::string dpiText;  // The confirmed resolution as it was written, with "," for ".".
  double dpi = 96.0;    // From 12 to 8192 once confirmed.
  std::string title;    // Replaces "PSD Export Settings" unless empty.
  bool visibleOnly = true;
  bool showScope = true;

 private:
  bool ProcessWindowMessage(const DialogMessage& message) override;
  void OnInitDialog();
  void OnOK();
  void OnCancel();

  void RemoveScope();
  void ListResolutions();
};

}  // namespace stratify
