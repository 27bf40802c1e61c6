/*
 * Builds the window that turns an ASTORB file into the main element file. It shows an information
 * text, the list controls BuildListControls supplies, and Convert and Exit buttons. Convert first
 * checks Minimum, then asks for the file and passes its path to convert. convert gathers the
 * minimum and the always-read numbers from the list and runs RebuildFromAstorb through Run, with
 * AstorbBarValue scaling the bar.
 */
#include "elements/windows/frmAstorb.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "common/windows/help.h"

namespace tarven {

int AstorbBarValue(int64_t done, int64_t total) {
  // The conditional brings both branches to double, and the result is then cut to int. With total
  // 1000, done 100 gives 400, while done 300 gives 1200, which is not below 1000, so the value is
  // 950.
  return static_cast<int>(4 * done < total ? 4 * done : 0.95 * static_cast<double>(total));
}

frmAstorb::frmAstorb(QWidget* parent) : ConversionWindow(parent) {
  setObjectName("frmAstorb");
  setWindowTitle("Convert Astorb file into TARVEN format");
  setModal(true);
  AttachHelp(this, kHelpTopic);

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuHelp = menuBar->addAction("&Help", this, [this] { ShowHelp(HelpTopic(this)); });
  mnuHelp->setObjectName("mnuHelp");
  outer->setMenuBar(menuBar);

  auto* info = new QGroupBox("Information", this);
  info->setObjectName("fraInformation");
  {
    auto* v = new QVBoxLayout(info);
    auto* text = new QLabel(
        "The ASTORB file of osculating orbits of the minor planets is published by the Lowell Observatory "
        "(https://asteroid.lowell.edu, and by anonymous FTP as ftp://ftp.lowell.edu/pub/elgb/astorb.dat.gz). "
        "Decompress the downloaded file before converting it.\n\n"
        "A new file is needed about once a year: the elements of the numbered asteroids change slowly.\n\n"
        "The element files of the Institute of Applied Astronomy (menu item 4) are a shorter alternative.",
        info);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(text);
  }
  outer->addWidget(info);
  outer->addWidget(BuildListControls(this));

  cmdConvert = new QPushButton("&Convert Astorb file", this);
  cmdConvert->setObjectName("cmdConvert");
  // Neither button becomes the dialog's default when it takes the focus, so Enter elsewhere does
  // not press it.
  cmdConvert->setAutoDefault(false);
  cmdExit = new QPushButton("E&xit", this);
  cmdExit->setObjectName("cmdExit");
  cmdExit->setAutoDefault(false);
  outer->addWidget(cmdConvert);
  outer->addWidget(cmdExit);
  commands_.push_back(cmdConvert);
  connect(cmdConvert, &QPushButton::clicked, this, &frmAstorb::cmdConvert_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmAstorb::cmdExit_Click);

  LoadList();
  resize(560, 620);
}

void frmAstorb::cmdConvert_Click() {
  // The box first: nothing is asked for a conversion that cannot run.
  if (!Minimum()) return;
  FileRequest request;
  request.kind = FileRequest::Kind::Open;
  request.title = "Find the ASTORB file to convert";
  request.filter = "Astorb file (Astorb.*)|astorb.*|All files (*.*)|*.*";
  request.filterIndex = 1;
  request.mustExist = true;
  const std::optional<FileChoice> choice = Prompts().ChooseFile(request);
  if (!choice) return;
  convert(choice->path);
}

RebuildResult frmAstorb::convert(const std::string& FileName) {
  // Minimum is read again here because convert is public and may be called without
  // cmdConvert_Click. When Minimum gives no value, an empty RebuildResult comes back before
  // anything runs.
  const std::optional<int> minimum = Minimum();
  if (!minimum) return {};
  const std::set<long> always = AlwaysReadNumbers(ListEntries());
  return Run([&](const RebuildProgress& progress) { return RebuildFromAstorb(FileName, *minimum, always, progress); },
             AstorbBarValue);
}

}  // namespace tarven
