/*
 * Shows the prediction O-C text in a read-only monospaced box and, when that text is empty, a
 * wrapped label with the reason above it. The owner passes both texts through SetOffsets. The Copy
 * item puts the whole text on the clipboard, and Exit closes the window, which deletes itself on
 * close.
 */
#include "reduction/windows/frmListPredictOffsets.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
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
  // A fixed-width font keeps the padded columns of the text lined up.
  QFont courier("Courier New");
  courier.setStyleHint(QFont::TypeWriter);
  courier.setPointSizeF(8.25);
  txtOffset->setFont(courier);
  lblNone = new QLabel;
  lblNone->setObjectName("lblNone");
  lblNone->setWordWrap(true);
  // The label stays hidden until SetOffsets receives an empty text.
  lblNone->hide();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lblNone);
  layout->addWidget(txtOffset);
  setCentralWidget(central);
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

void frmListPredictOffsets::SetOffsets(const std::string& text, const std::string& whyNone) {
  txtOffset->setPlainText(QLatin1Text(text));
  lblNone->setText(QLatin1Text(whyNone));
  // The label shows only when there is no text, while the text box stays visible either way.
  lblNone->setVisible(text.empty());
}

void frmListPredictOffsets::mnuCopy_Click() {
  txtOffset->selectAll();
  QClipboard* c = QGuiApplication::clipboard();
  // The clipboard is cleared before the text is set, and selecting all first marks in the box what
  // was copied.
  c->clear();
  c->setText(txtOffset->toPlainText());
}

void frmListPredictOffsets::mnuExit_Click() { close(); }

}  // namespace tarven
