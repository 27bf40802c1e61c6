/*
 * Builds and drives the window that rebuilds the main element file from a folder of IAA files, and
 * keeps the file of diameters those files lack. ShowModeless keeps at most one such window through
 * the file-level pointer. Convert takes a chosen file's folder and lists the files there. After a
 * confirming question it runs RebuildFromIAA through Run, with the minimum and the always-read
 * numbers. The diameters button runs ExtractDiameters on a chosen ASTORB file. The diameter view
 * swaps the two frames and the Help item for the list and its Close button, and cmdQuitList swaps
 * them back.
 */
#include "elements/windows/frmIAAelements.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "elements/windows/frmAstorb.h"

namespace tarven {

namespace {
// A QPointer turns null when the window it points at is deleted, which WA_DeleteOnClose does on
// closing, so the next ShowModeless builds a fresh window.
QPointer<frmIAAelements> current;
}

frmIAAelements::frmIAAelements(QWidget* parent) : ConversionWindow(parent) {
  setObjectName("frmIAAelements");
  setWindowTitle("Convert Elements from IAA site");
  AttachHelp(this, kHelpTopic);

  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuViewDiams = menuBar->addAction("&View asteroid diameters       ", this, &frmIAAelements::mnuViewDiams_Click);
  mnuViewDiams->setObjectName("mnuViewDiams");
  mnuHelpDia = menuBar->addAction("Help on D&iameters     ", this, &frmIAAelements::mnuHelpDia_Click);
  mnuHelpDia->setObjectName("mnuHelpDia");
  mnuHelp = menuBar->addAction("&Help       ", this, [] { ShowHelp(kHelpTopic); });
  mnuHelp->setObjectName("mnuHelp");
  outer->setMenuBar(menuBar);

  Frame1 = new QGroupBox("Important information", this);
  Frame1->setObjectName("Frame1");
  {
    auto* v = new QVBoxLayout(Frame1);
    auto* text = new QLabel(
        "The Institute of Applied Astronomy of the Russian Academy of Sciences (St. Petersburg) publishes the "
        "elements of the numbered minor planets on its anonymous FTP site (see https://iaaras.ru), one file for "
        "every 5000 objects (ELEM01.TXT, ELEM02.TXT ...), with a directory of compressed copies.\n\n"
        "The decompressed files may end their lines in CR LF or LF. Files 1 and 2 hold the main-belt asteroids "
        "larger than 25 km.\n\n"
        "The IAA files give no diameters: they come from the file of diameters, which can be updated from an "
        "ASTORB file.",
        Frame1);
    text->setObjectName("lblInformation");
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(text);
    cmdExtractAstorbDiameters = new QPushButton("&Update file of diameters, from ASTORB", Frame1);
    cmdExtractAstorbDiameters->setObjectName("cmdExtractAstorbDiameters");
    cmdExtractAstorbDiameters->setAutoDefault(false);
    v->addWidget(cmdExtractAstorbDiameters);
  }
  outer->addWidget(Frame1);

  Frame2 = new QWidget(this);
  Frame2->setObjectName("Frame2");
  {
    auto* v = new QVBoxLayout(Frame2);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(BuildListControls(Frame2));
    cmdConvert = new QPushButton("&Convert I.A.A. files", Frame2);
    cmdConvert->setObjectName("cmdConvert");
    cmdConvert->setAutoDefault(false);
    cmdExit = new QPushButton("E&xit", Frame2);
    cmdExit->setObjectName("cmdExit");
    cmdExit->setAutoDefault(false);
    v->addWidget(cmdConvert);
    v->addWidget(cmdExit);
  }
  outer->addWidget(Frame2);

  lstDiameters = new QListWidget(this);
  lstDiameters->setObjectName("lstDiameters");
  // A fixed-pitch font keeps the columns of DiameterListLine aligned. Top-to-bottom flow with
  // wrapping lays the lines out in columns that reflow when the window is resized.
  QFont mono("Courier New");
  mono.setStyleHint(QFont::Monospace);
  lstDiameters->setFont(mono);
  lstDiameters->setFlow(QListView::TopToBottom);
  lstDiameters->setWrapping(true);
  lstDiameters->setResizeMode(QListView::Adjust);
  lstDiameters->setUniformItemSizes(true);
  lstDiameters->setVisible(false);
  outer->addWidget(lstDiameters, 1);
  cmdQuitList = new QPushButton("Close", this);
  cmdQuitList->setObjectName("cmdQuitList");
  cmdQuitList->setAutoDefault(false);
  cmdQuitList->setVisible(false);
  outer->addWidget(cmdQuitList);

  commands_.insert(commands_.end(), {cmdConvert, cmdExtractAstorbDiameters, menuBar});
  connect(cmdConvert, &QPushButton::clicked, this, &frmIAAelements::cmdConvert_Click);
  connect(cmdExtractAstorbDiameters, &QPushButton::clicked, this, &frmIAAelements::cmdExtractAstorbDiameters_Click);
  connect(cmdQuitList, &QPushButton::clicked, this, &frmIAAelements::cmdQuitList_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmIAAelements::cmdExit_Click);

  LoadList();
  resize(580, 700);
}

frmIAAelements* frmIAAelements::ShowModeless(QWidget* parent) {
  // The parent counts only when a window is made; an open window is reused whatever parent is
  // passed.
  if (!current) {
    current = new frmIAAelements(parent);
    current->setAttribute(Qt::WA_DeleteOnClose);
  }
  current->show();
  current->raise();
  current->activateWindow();
  return current;
}

void frmIAAelements::cmdConvert_Click() {
  // The box first: nothing is asked for a conversion that cannot run.
  if (!Minimum()) return;
  FileRequest request;
  request.kind = FileRequest::Kind::Open;
  request.title = "Find the location of the IAA files to convert";
  request.filter = "IAA file (Elem*.txt)|Elem*.txt|All files (*.*)|*.*";
  request.filterIndex = 1;
  request.mustExist = true;
  const std::optional<FileChoice> choice = Prompts().ChooseFile(request);
  if (!choice) return;
  // Only the chosen file's folder is used, because FindIAAFiles collects the files there. Both
  // members keep these values even when the question below is answered No.
  IAAFolder = fs::path(choice->path).parent_path().string();
  IAAFiles = FindIAAFiles(IAAFolder);
  if (IAAFiles.empty()) {
    Prompts().Message("No I.A.A. files were located", "", Icon::Warning);
    return;
  }
  if (Prompts().QuestionWithHelp(IAAFilesQuestion(IAAFiles), "", Icon::Question, Buttons::YesNo, Answer::Yes,
                                 kHelpTopic) == Answer::No)
    return;
  convert();
}

RebuildResult frmIAAelements::convert() {
  const std::optional<int> minimum = Minimum();
  if (!minimum) return {};
  const std::set<long> always = AlwaysReadNumbers(ListEntries());
  // Unlike the ASTORB conversion, no bar function is passed to Run here.
  return Run([&](const RebuildProgress& progress) { return RebuildFromIAA(IAAFiles, *minimum, always, progress); });
}

void frmIAAelements::cmdExtractAstorbDiameters_Click() {
  FileRequest request;
  request.kind = FileRequest::Kind::Open;
  request.title = "Find the ASTORB file to extract diameters from";
  request.filter = "Astorb file (Astorb.*)|astorb.*|All files (*.*)|*.*";
  request.filterIndex = 1;
  request.mustExist = true;
  const std::optional<FileChoice> choice = Prompts().ChooseFile(request);
  if (!choice) return;
  ExtractDiameters(choice->path);
}

RebuildResult frmIAAelements::ExtractDiameters(const std::string& FileName) {
  // The tarven:: qualifier is needed: inside the class the unqualified name finds this member
  // first, and its one parameter cannot take the progress argument.
  return Run([&](const RebuildProgress& progress) { return tarven::ExtractDiameters(FileName, progress); },
             AstorbBarValue);
}

void frmIAAelements::mnuViewDiams_Click() {
  Frame1->setVisible(false);
  Frame2->setVisible(false);
  // Only Help is hidden from the menu; mnuHelpDia stays and picks its topic by whether the list is
  // visible.
  mnuHelp->setVisible(false);
  lstDiameters->clear();
  std::string message;
  // ReadDiametersFile reports its problems through message, and the records it did read are still
  // listed.
  const std::vector<DiameterRecord> records = ReadDiametersFile(&message);
  for (const DiameterRecord& d : records) lstDiameters->addItem(QStr(DiameterListLine(d)));
  // Shown as the file holds them; a damaged record is named too.
  if (std::string damage = DiametersFileDamage(records); !damage.empty())
    message += (message.empty() ? "" : "\n") + damage;
  lstDiameters->setVisible(true);
  cmdQuitList->setVisible(true);
  // The warning comes after the list is shown, so the entries stay visible behind it.
  if (!message.empty()) Prompts().Message(message, "", Icon::Warning);
}

void frmIAAelements::cmdQuitList_Click() {
  // Undoes mnuViewDiams step by step; the list keeps its entries until the next view clears them.
  Frame1->setVisible(true);
  Frame2->setVisible(true);
  mnuHelp->setVisible(true);
  lstDiameters->setVisible(false);
  cmdQuitList->setVisible(false);
}

void frmIAAelements::mnuHelpDia_Click() {
  // The choice follows the same visibility that mnuViewDiams and cmdQuitList switch.
  ShowHelp(lstDiameters->isVisible() ? kDiameterListHelpTopic : kDiametersHelpTopic);
}

}  // namespace tarven
