/*
 * Builds the minimum-diameter picker: a caption, the diameter box preset to 24, and OK and Abort
 * buttons. Instance keeps one picker, made again if it has been deleted. Each time the picker is
 * shown, the box takes the focus with its text selected. OK reads the box through BoxNumber,
 * rounds it into SearchValues().MinDiameter and closes accepted; Abort closes rejected and leaves
 * MinDiameter unchanged.
 */
#include "search/windows/frmDia.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "common/text.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/qt_prompts.h"
#include "search/search_state.h"
#include "search/windows/search_boxes.h"

namespace tarven {

frmDia::frmDia(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmDia");
  CentreWhenFirstShown(this);
  setWindowTitle("Asteroid Diameter");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel("Find events involving asteroids with a diameter greater than:", this);
  text->setObjectName("Label1");
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* row = new QHBoxLayout;
  txtDia = new QLineEdit("24", this);
  txtDia->setObjectName("txtDia");
  txtDia->setMaximumWidth(60);
  row->addWidget(txtDia);
  auto* km = new QLabel("Km", this);
  km->setObjectName("Label2");
  row->addWidget(km);
  row->addStretch(1);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  cmdOK = new QPushButton("&OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  cmdAbort = new QPushButton("&Abort", this);
  cmdAbort->setObjectName("cmdAbort");
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdAbort);
  layout->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, &frmDia::cmdOK_Click);
  connect(cmdAbort, &QPushButton::clicked, this, &frmDia::cmdAbort_Click);
}

frmDia* frmDia::Instance(QWidget* parent) {
  // The QPointer empties itself when the picker is destroyed, so the next call makes a new one;
  // `parent` is used only when a picker is made.
  static QPointer<frmDia> picker;
  if (!picker) picker = new frmDia(parent);
  return picker;
}

void frmDia::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Selecting the whole text lets a new value typed at once replace the one shown.
  txtDia->setFocus();
  txtDia->selectAll();
}

void frmDia::cmdOK_Click() {
  // A diameter in km, blank for none: what is no diameter (letters, a negative number, one
  // beyond the 16-bit value the search keeps) is named, and the picker stays open.
  const std::optional<double> d = BoxNumber({txtDia, "Minimum Diameter", 0, 32767, true});
  // BoxNumber has already named the fault, so returning keeps the picker open with the box as
  // typed.
  if (!d) return;
  // Rounded half to even: 24.5 becomes 24, 25.5 becomes 26.
  SearchValues().MinDiameter = static_cast<int32_t>(RoundHalfEven(*d));
  hide();
  // Ends the exec() of the caller (cmdDiameter_Click) with Accepted.
  done(QDialog::Accepted);
}

void frmDia::cmdAbort_Click() {
  hide();
  done(QDialog::Rejected);
}

}  // namespace tarven
