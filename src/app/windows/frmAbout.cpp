/*
 * Builds the About dialog as a column of title, version, description and licence text, with an OK
 * button at the right. The version comes from VersionText, and the lower text from AboutText with
 * the program folder and kSourceFolder.
 */
#include "app/windows/frmAbout.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/startup.h"
#include "common/files.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/qt_prompts.h"
#include "tarven/version.h"

namespace tarven {

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  CentreWhenFirstShown(this);
  setWindowTitle("About TARVEN Asteroidal Occultation Predictions");
  auto* lay = new QVBoxLayout(this);
  lblTitle = new QLabel("TARVEN  Asteroidal Occultations", this);
  lblTitle->setObjectName("lblTitle");
  QFont f = lblTitle->font();
  // The title is bold, at one and a half times the label's default size.
  f.setPointSizeF(f.pointSizeF() * 1.5);
  f.setBold(true);
  lblTitle->setFont(f);
  lblVersion = new QLabel(QStr(VersionText()), this);
  lblVersion->setObjectName("lblVersion");
  lblDescription = new QLabel(
      "Predictions of occultations by asteroids, the major planets, and the major moons of those planets", this);
  lblDescription->setObjectName("lblDescription");
  lblDescription->setWordWrap(true);
  // Only what is true of this copy: its licence, and where its help and its source are.
  lblDisclaimer = new QLabel(QStr(AboutText(ProgramFolder().string(), kSourceFolder)), this);
  // This text can be selected with the mouse, so its folder paths can be copied out.
  lblDisclaimer->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblDisclaimer->setObjectName("lblDisclaimer");
  cmdOK = new QPushButton("&OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
  lay->addWidget(lblTitle);
  lay->addWidget(lblVersion);
  lay->addWidget(lblDescription);
  lay->addWidget(lblDisclaimer);
  lay->addWidget(cmdOK, 0, Qt::AlignRight);
  // The dialog deletes itself when it closes, so a caller must not use its pointer after that.
  setAttribute(Qt::WA_DeleteOnClose);
}

}  // namespace tarven
