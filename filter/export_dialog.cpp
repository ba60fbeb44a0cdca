/*
 * Runs a modal dialog that asks for a resolution and, if wanted, a scope. The caller's fields fill
 * the controls on InitDialog and are read back in OnOK, which ends the dialog only when the whole
 * text is a number in range. Otherwise it shows a message and the dialog stays open.
 */
#include "filter/export_dialog.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "common/number_text.h"
#include "filter/strings.h"
#include "platform/message_box.h"
#include "platform/numeric.h"
#include "resources/settings_dialog.h"

namespace stratify {
namespace {

constexpr int kListedResolutions[] = {50, 75, 96, 100, 150, 200, 250, 300};
constexpr double kListTolerance = 1e-9;

constexpr double kMinDpi = 12;
constexpr double kMaxDpi = 8192;
constexpr size_t kMaxDpiTextLength = 511;

}  // namespace

bool IsDialogResolution(double dpi) { return dpi >= kMinDpi && dpi <= kMaxDpi; }

CExportDlg::CExportDlg() : ModalDialog(IDD_SETTINGS) {}

bool CExportDlg::ProcessWindowMessage(const DialogMessage& message) {
  if (message.kind == DialogMessage::Kind::InitDialog) {
    OnInitDialog();
  } else if (message.control == kDialogOk) {
    OnOK();
  } else if (message.control == kDialogCancel) {
    OnCancel();
  } else {
    return false;
  }
  return true;
}

void CExportDlg::OnInitDialog() {
  if (!title.empty()) SetCaption(title);
  if (showScope) {
    Check(visibleOnly ? IDC_VISIBLE_OBJECTS : IDC_WHOLE_PAGE);
  } else {
    RemoveScope();
  }
  ListResolutions();
}

void CExportDlg::OnOK() {
  std::string text = TextOf(IDC_RESOLUTION, kMaxDpiTextLength);
  visibleOnly = IsChecked(IDC_VISIBLE_OBJECTS);
  const LeadingNumber number = ParseLeadingDouble(text);
  dpi = number.value;
  if (number.length != text.size() || !IsDialogResolution(dpi)) {
    // Marks the first character that is not part of the number: in "96x" two characters parse, so
    // the selection runs from 2 to 3.
    SelectText(IDC_RESOLUTION, number.length, number.length + 1);
    ShowMessageBox(LoadFilterString(StringId::WrongDpiValue).c_str(),
                   LoadFilterString(StringId::ErrorCaption).c_str());
    return;
  }
  // Done after the parse, which needs the text as typed: "72.5" is kept as "72,5".
  std::ranges::replace(text, '.', ',');
  dpiText = std::move(text);
  End(kDialogOk);
}

void CExportDlg::OnCancel() { End(kDialogCancel); }

void CExportDlg::RemoveScope() {
  Hide(IDC_VISIBLE_OBJECTS);
  Hide(IDC_WHOLE_PAGE);
  // Both tops are read before the buttons move: with OK at 120 and the scope at 80, the dialog
  // shrinks by 40 and the buttons rise to 80.
  const int top = TopOf(IDC_VISIBLE_OBJECTS);
  Shorten(TopOf(kDialogOk) - top);
  SetTop(kDialogOk, top);
  SetTop(kDialogCancel, top);
}

void CExportDlg::ListResolutions() {
  for (const int listed : kListedResolutions) AddListEntry(IDC_RESOLUTION, std::to_string(listed));

  const auto match = std::ranges::find_if(
      kListedResolutions, [&](int listed) { return std::abs(listed - dpi) < kListTolerance; });
  if (match != std::end(kListedResolutions)) {
    SelectListEntry(IDC_RESOLUTION, match - std::begin(kListedResolutions));
  } else {
    // An unlisted resolution is shown rounded, 72.5 as 73, so confirming it untouched sets `dpi`
    // to 73.
    SetText(IDC_RESOLUTION, std::to_string(TruncateSaturated<int32_t>(dpi + 0.5)));
  }
}

}  // namespace stratify
