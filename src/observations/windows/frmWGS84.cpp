/*
 * Shows the record window's observer site in degrees, minutes and seconds beside the same site
 * shifted to WGS84, and can write the shifted site back. Every activation reloads the left boxes
 * from the record window and converts again, and every change of datum converts again from the
 * left boxes, so the right boxes follow what the left ones show. Replace reloads once more before
 * copying, then sets the record window's datum to its first entry and hides this window. The boxes
 * are disabled, so only the datum list can be changed here.
 */
#include "observations/windows/frmWGS84.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/shortcut_keys.h"
#include "observations/site_conversion.h"
#include "observations/windows/frmRecordObservation.h"

namespace tarven {

namespace {

constexpr int kHelpRecord = 40120;

// A disabled display box whose width fits `chars` zero digits plus 12 pixels.
QLineEdit* Box(QWidget* parent, const char* name, int chars) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setEnabled(false);
  e->setFixedWidth(e->fontMetrics().horizontalAdvance('0') * chars + 12);
  return e;
}

QLabel* BoldLabel(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

frmWGS84::frmWGS84(frmRecordObservation& record)
    : QWidget(&record, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      record_(record) {
  setObjectName("frmWGS84");
  CentreWhenFirstShown(this);
  // Closing deletes the window; Replace only hides it, so Replace keeps it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Convert to WGS84 datum");
  AttachHelp(this, kHelpRecord);
  CloseWithEscape(this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(BoldLabel(this, "Label2", "Coordinates from map datum"), 0, 1, 1, 3);
  grid->addWidget(BoldLabel(this, "Label3", "WGS84 coordinates"), 0, 5, 1, 3);
  auto* line = new QFrame(this);
  line->setObjectName("Line1");
  line->setFrameShape(QFrame::VLine);
  // The dividing line takes column 4 across all four rows, so the map-datum boxes sit in columns 1
  // to 3 and the WGS84 boxes in columns 5 to 7.
  grid->addWidget(line, 0, 4, 4, 1);
  grid->addWidget(BoldLabel(this, "Label14", "Longitude"), 1, 0);
  grid->addWidget(BoldLabel(this, "Label15", "Latitude"), 2, 0);
  txtLongD = Box(this, "txtLongD", 4);
  txtLongM = Box(this, "txtLongM", 2);
  txtLongS = Box(this, "txtLongS", 4);
  txtLatD = Box(this, "txtLatD", 4);
  txtLatM = Box(this, "txtLatM", 2);
  txtLatS = Box(this, "txtLatS", 4);
  txtLongDNew = Box(this, "txtLongDNew", 4);
  txtLongMNew = Box(this, "txtLongMNew", 2);
  txtLongSNew = Box(this, "txtLongSNew", 4);
  txtLatDNew = Box(this, "txtLatDNew", 4);
  txtLatMNew = Box(this, "txtLatMNew", 2);
  txtLatSNew = Box(this, "txtLatSNew", 4);
  QLineEdit* const rows[2][6] = {{txtLongD, txtLongM, txtLongS, txtLongDNew, txtLongMNew, txtLongSNew},
                                 {txtLatD, txtLatM, txtLatS, txtLatDNew, txtLatMNew, txtLatSNew}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 6; ++c) grid->addWidget(rows[r][c], r + 1, c < 3 ? c + 1 : c + 2);

  grid->addWidget(BoldLabel(this, "Label1", "Datum"), 3, 0);
  cmbDatum = new QComboBox(this);
  cmbDatum->setObjectName("cmbDatum");
  grid->addWidget(cmbDatum, 3, 1, 1, 3);
  cmdReplace = new QPushButton("&Replace map coordinates", this);
  cmdReplace->setObjectName("cmdReplace");
  cmdReplace->setStyleSheet(
      "QPushButton#cmdReplace { background-color: rgb(0, 192, 0); font-weight: bold; color: black; "
      "border: 1px solid gray; padding: 4px; }"
      "QPushButton#cmdReplace:pressed { border: 2px inset gray; }");
  grid->addWidget(cmdReplace, 3, 5, 1, 3);

  // Loading: the list from the settings file; selecting an entry converts.
  for (const std::string& d : DatumList()) cmbDatum->addItem(QString::fromStdString(d));
  // Connected before the selection is reset and preselected, so those changes already convert; at
  // that point the left boxes are empty, so the right ones are only cleared.
  connect(cmbDatum, &QComboBox::currentIndexChanged, this, [this] { cmbDatum_Click(); });
  connect(cmdReplace, &QPushButton::clicked, this, &frmWGS84::cmdReplace_Click);
  // PreselectDatum then starts from no selection, which DatumListPosition receives as the current
  // index.
  cmbDatum->setCurrentIndex(-1);
  PreselectDatum();
  adjustSize();
  // Fixing the size to the laid-out size keeps the window from being resized.
  setFixedSize(sizeHint());
}

void frmWGS84::PreselectDatum() {
  const int position = DatumListPosition(record_.DatumEntry(), cmbDatum->count(), cmbDatum->currentIndex());
  cmbDatum->setCurrentIndex(position);
}

bool frmWGS84::event(QEvent* e) {
  // Each activation reloads the site, so the window shows edits made in the record window since it
  // was last active.
  if (e->type() == QEvent::WindowActivate) Form_Activate();
  return QWidget::event(e);
}

void frmWGS84::Form_Activate() {
  // A site not given (or not sound) is shown empty, not converted from 0 0 0.
  const ObserverFields fields = record_.GatherObserverFields();
  const SiteDmsTexts site = ObserverSiteProblem(fields) ? SiteDmsTexts{} : SiteInDms(fields);
  txtLongD->setText(QLatin1Text(site.LongD));
  txtLongM->setText(QLatin1Text(site.LongM));
  txtLongS->setText(QLatin1Text(site.LongS));
  txtLatD->setText(QLatin1Text(site.LatD));
  txtLatM->setText(QLatin1Text(site.LatM));
  txtLatS->setText(QLatin1Text(site.LatS));
  // Converts again with the datum already selected.
  cmbDatum_Click();
}

void frmWGS84::cmbDatum_Click() {
  const SiteDmsTexts site{Latin1Text(txtLongD->text()), Latin1Text(txtLongM->text()), Latin1Text(txtLongS->text()),
                          Latin1Text(txtLatD->text()),  Latin1Text(txtLatM->text()),  Latin1Text(txtLatS->text())};
  // With both degree boxes blank there is no site, so the WGS84 boxes are emptied rather than
  // filled from a conversion.
  if (site.LongD.empty() && site.LatD.empty()) {
    for (QLineEdit* e : {txtLongDNew, txtLongMNew, txtLongSNew, txtLatDNew, txtLatMNew, txtLatSNew}) e->clear();
    return;
  }
  // The entry at list position k is the datum k - 1; with no entry, WGS84 itself.
  const int datum = cmbDatum->currentIndex() < 0 ? -1 : cmbDatum->currentIndex() - 1;
  const SiteDmsTexts shifted = SiteOnWGS84(site, datum);
  txtLongDNew->setText(QLatin1Text(shifted.LongD));
  txtLongMNew->setText(QLatin1Text(shifted.LongM));
  txtLongSNew->setText(QLatin1Text(shifted.LongS));
  txtLatDNew->setText(QLatin1Text(shifted.LatD));
  txtLatMNew->setText(QLatin1Text(shifted.LatM));
  txtLatSNew->setText(QLatin1Text(shifted.LatS));
}

void frmWGS84::cmdReplace_Click() {
  // The site shown must still be the record window's, and one that can be converted.
  if (record_.RefuseBox(ObserverSiteProblem(record_.GatherObserverFields()),
                        "The map coordinates were not replaced."))
    return;
  // Without this reload, the right boxes could hold the conversion of a site edited in the record
  // window since the last activation or change of datum.
  Form_Activate();  // converted from the site as it stands now
  record_.txtLongD->setText(txtLongDNew->text());
  record_.txtLongM->setText(txtLongMNew->text());
  record_.txtLongS->setText(txtLongSNew->text());
  record_.txtLatD->setText(txtLatDNew->text());
  record_.txtLatM->setText(txtLatMNew->text());
  record_.txtLatS->setText(txtLatSNew->text());
  // The written site is already on WGS84, so the record window's datum becomes its first entry.
  record_.cmbDatum->setCurrentIndex(0);
  record_.optFormat_Click(0);
  hide();
}

}  // namespace tarven
