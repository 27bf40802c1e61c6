#include "reduction/windows/frmListPredictOffsets.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/shortcut_keys.h"

namespace tarven {

frmListPredictOffsets::frmListPredictOffsets(QWidget* parent) : QMainWindow(parent, Qt::Window) {
  setObjectName("frmListPredictOffsets");
  CentreWhenFirstShown(this);
  setWindowTitle("O-C's for predicted points");
  setAttribute(Qt::WA_DeleteOnClose);
  txtOffset = new QPlainTextEdit(this);
  txtOffset->setObjectName("txtOffset");
  txtOffset->setReadOnly(true);
  QFont courier("Courier New");
  courier.setStyleHint(QFont::TypeWriter);
  courier.setPointSizeF(8.25);
  txtOffset->setFont(courier);
  setCentralWidget(txtOffset);
  mnuCopy = menuBar()->addAction("&Copy     ");
  mnuCopy->setObjectName("mnuCopy");
  connect(mnuCopy, &QAction::triggered, this, &frmListPredictOffsets::mnuCopy_Click);
  mnuExit = menuBar()->addAction("E&xit");
  mnuExit->setObjectName("mnuExit");
  connect(mnuExit, &QAction::triggered, this, &frmListPredictOffsets::mnuExit_Click);
  resize(620, 260);
  AttachHelp(this, 40130);
  CloseWithEscape(this);
}

void frmListPredictOffsets::mnuCopy_Click() {
  txtOffset->selectAll();
  QClipboard* c = QGuiApplication::clipboard();
  c->clear();
  c->setText(txtOffset->toPlainText());
}

void frmListPredictOffsets::mnuExit_Click() { close(); }

}  // namespace tarven
