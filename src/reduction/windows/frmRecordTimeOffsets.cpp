/*
 * Builds the window that shows each site's time-base offsets as read-only text filling the window
 * edge to edge; it centres itself when first shown, opens its help topic and closes on Escape.
 */
#include "reduction/windows/frmRecordTimeOffsets.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/shortcut_keys.h"

namespace tarven {

frmRecordTimeOffsets::frmRecordTimeOffsets(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmRecordTimeOffsets");
  CentreWhenFirstShown(this);
  setWindowTitle("Time base offsets for each site");
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  txtTimeOffset = new QPlainTextEdit(this);
  txtTimeOffset->setObjectName("txtTimeOffset");
  txtTimeOffset->setReadOnly(true);
  txtTimeOffset->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont courier("Courier New");
  // The typewriter hint makes Qt fall back to a fixed-pitch font where Courier New is not
  // installed.
  courier.setStyleHint(QFont::TypeWriter);
  courier.setPointSizeF(8.25);
  txtTimeOffset->setFont(courier);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(txtTimeOffset);
  resize(560, 300);
  AttachHelp(this, 40130);
  CloseWithEscape(this);
}

}  // namespace tarven
