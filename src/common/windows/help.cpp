#include "common/windows/help.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include "common/files.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/shortcut_keys.h"

namespace tarven {

namespace {
QPointer<HelpWindow>& Instance() {
  static QPointer<HelpWindow> w;
  return w;
}

QString HelpFolder() { return QString::fromStdString(ResolvePath("\\help").string()); }

QString PageTitle(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString html = QString::fromUtf8(f.readAll());
  auto m = QRegularExpression("<title>(.*?)</title>", QRegularExpression::CaseInsensitiveOption |
                                                          QRegularExpression::DotMatchesEverythingOption)
               .match(html);
  return m.hasMatch() ? m.captured(1).trimmed() : QFileInfo(file).baseName();
}

// The contents page has an address of its own, so that Back returns to it like to a page.
const QUrl kContentsUrl("tarven-help:contents");

// The contents, built from the pages' titles; each entry links to its page's file.
QString ContentsPage() {
  const QDir dir(HelpFolder());
  QString html = "<html><head><title>Contents</title></head><body><h1>TARVEN Help - Contents</h1><ul>";
  for (const QString& p : dir.entryList({"*.html"}, QDir::Files, QDir::Name))
    html += QString("<li><a href=\"%1\">%2</a></li>")
                .arg(QUrl::fromLocalFile(dir.filePath(p)).toString(), PageTitle(dir.filePath(p)).toHtmlEscaped());
  return html + "</ul></body></html>";
}

// The page shown for a topic that has none (a page without a title).
QString MissingPage(const QString& file) {
  return QString("<html><body><p>No help page exists for topic %1.</p>"
                 "<p>The help pages are in the folder %2.</p></body></html>")
      .arg(QFileInfo(file).baseName().toHtmlEscaped(), QDir::toNativeSeparators(HelpFolder()).toHtmlEscaped());
}

// The help pages' browser: the contents and the page of a missing topic are made here, the
// pages are read from their files.
class HelpBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

  QVariant loadResource(int type, const QUrl& name) override {
    if (type == QTextDocument::HtmlResource) {
      if (name == kContentsUrl) return ContentsPage();
      if (name.isLocalFile() && !QFile::exists(name.toLocalFile())) return MissingPage(name.toLocalFile());
    }
    return QTextBrowser::loadResource(type, name);
  }
};
}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmHelp");
  CentreWhenFirstShown(this);
  setWindowTitle("TARVEN Help");
  cmdBack = new QPushButton("&Back", this);
  cmdBack->setObjectName("cmdBack");
  cmdBack->setEnabled(false);
  txtHelp = new HelpBrowser(this);
  txtHelp->setObjectName("txtHelp");
  txtHelp->setOpenLinks(true);
  txtHelp->setOpenExternalLinks(false);
  txtHelp->setSearchPaths({HelpFolder()});
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdBack);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(buttons);
  layout->addWidget(txtHelp);
  connect(cmdBack, &QPushButton::clicked, txtHelp, &QTextBrowser::backward);
  connect(txtHelp, &QTextBrowser::backwardAvailable, cmdBack, &QPushButton::setEnabled);
  connect(txtHelp, &QTextBrowser::sourceChanged, this, &HelpWindow::PageShown);
  CloseWithEscape(this);
  resize(640, 520);
}

QString HelpWindow::toPlainText() const { return txtHelp->toPlainText(); }

void HelpWindow::ShowTopic(int topic) {
  txtHelp->setSearchPaths({HelpFolder()});
  txtHelp->setSource(topic == 0 ? kContentsUrl
                                : QUrl::fromLocalFile(QDir(HelpFolder()).filePath(QString::number(topic) + ".html")));
  topic_ = topic;
}

// The caption names the page shown; the topic follows the page (a page's file is named by
// its topic number).
void HelpWindow::PageShown(const QUrl& page) {
  const QString title = txtHelp->documentTitle().trimmed();
  setWindowTitle(title.isEmpty() ? QString("TARVEN Help") : "TARVEN Help - " + title);
  bool number = false;
  const int topic = QFileInfo(page.toLocalFile()).baseName().toInt(&number);
  if (page == kContentsUrl) topic_ = 0;
  else if (number) topic_ = topic;
}

HelpWindow* ShowHelp(int topic) {
  auto& w = Instance();
  if (!w) {
    w = new HelpWindow(nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose);
  }
  w->ShowTopic(topic);
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

HelpWindow* CurrentHelpWindow() { return Instance(); }

void SetHelpTopic(QWidget* window, int topic) { window->setProperty("helpTopic", topic); }

int HelpTopic(const QWidget* window) { return window->property("helpTopic").toInt(); }

void AttachHelp(QWidget* window, int topic) {
  GiveShortcutsPriority();  // every window with menus comes here
  SetHelpTopic(window, topic);
  auto* sc = new QShortcut(QKeySequence(Qt::Key_F1), window);
  sc->setObjectName("helpShortcut");
  sc->setContext(Qt::WindowShortcut);
  QObject::connect(sc, &QShortcut::activated, window, [window] { ShowHelp(HelpTopic(window)); });
}

}  // namespace tarven
