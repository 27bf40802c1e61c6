#include "common/windows/help.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QShortcut>
#include <QWidget>

#include "common/files.h"
#include "common/windows/centre_on_show.h"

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
}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent) {
  setObjectName("frmHelp");
  CentreWhenFirstShown(this);
  setWindowTitle("TARVEN Help");
  setOpenLinks(true);
  setOpenExternalLinks(false);
  setSearchPaths({HelpFolder()});
  resize(640, 520);
}

void HelpWindow::ShowTopic(int topic) {
  topic_ = topic;
  const QString folder = HelpFolder();
  setSearchPaths({folder});
  if (topic == 0) {
    QDir dir(folder);
    QStringList pages = dir.entryList({"*.html"}, QDir::Files, QDir::Name);
    QString html = "<html><head><title>Contents</title></head><body><h1>TARVEN Help - Contents</h1><ul>";
    for (const QString& p : pages) {
      html += QString("<li><a href=\"%1\">%2</a></li>").arg(p, PageTitle(dir.filePath(p)).toHtmlEscaped());
    }
    html += "</ul></body></html>";
    setHtml(html);
    setWindowTitle("TARVEN Help - Contents");
    return;
  }
  const QString file = QDir(folder).filePath(QString::number(topic) + ".html");
  if (QFile::exists(file)) {
    setSource(QUrl::fromLocalFile(file));
    setWindowTitle("TARVEN Help - " + PageTitle(file));
  } else {
    setHtml(QString("<html><body><p>No help page exists for topic %1.</p>"
                    "<p>The help pages are in the folder %2.</p></body></html>")
                .arg(topic)
                .arg(folder.toHtmlEscaped()));
    setWindowTitle("TARVEN Help");
  }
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
  SetHelpTopic(window, topic);
  auto* sc = new QShortcut(QKeySequence(Qt::Key_F1), window);
  sc->setObjectName("helpShortcut");
  sc->setContext(Qt::WindowShortcut);
  QObject::connect(sc, &QShortcut::activated, window, [window] { ShowHelp(HelpTopic(window)); });
}

}  // namespace tarven
