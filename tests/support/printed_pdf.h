#pragma once
// What a page printed to a PDF file shows, read back by pdftotext of poppler-utils
// (installed by tools/setup.sh), not by the program's own code: each page's size and every
// word with its box, in points from the page's top left, and the rows the words stand in.
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextDocumentFragment>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "common/windows/printing.h"
#include "support/kept_picture.h"

namespace tarven::testing {

// Keeps a copy of a printed PDF file in renders/ of the build folder, for a person to look at.
inline void KeepPrinted(const QString& pdf, const std::string& name) {
  const QString kept = QString::fromStdString((RenderFolder() / name).string());
  QFile::remove(kept);
  QVERIFY(QFile::copy(pdf, kept));
}

struct PrintedWord {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  QString text;
};

struct PrintedPage {
  double width = 0, height = 0;
  std::vector<PrintedWord> words;

  // The words by rows, top to bottom, each left to right: a word whose middle lies within
  // its own height's third of a row's middle stands in that row.
  std::vector<std::vector<PrintedWord>> Rows() const {
    std::vector<PrintedWord> sorted = words;
    std::sort(sorted.begin(), sorted.end(), [](const PrintedWord& a, const PrintedWord& b) {
      return a.yMin + a.yMax < b.yMin + b.yMax;
    });
    std::vector<std::vector<PrintedWord>> rows;
    for (const PrintedWord& w : sorted) {
      const double middle = (w.yMin + w.yMax) / 2, third = (w.yMax - w.yMin) / 3;
      if (!rows.empty()) {
        const PrintedWord& r = rows.back().front();
        if (std::fabs((r.yMin + r.yMax) / 2 - middle) <= third) {
          rows.back().push_back(w);
          continue;
        }
      }
      rows.push_back({w});
    }
    for (auto& r : rows)
      std::sort(r.begin(), r.end(), [](const PrintedWord& a, const PrintedWord& b) { return a.xMin < b.xMin; });
    return rows;
  }

  // Each row's words joined by one blank.
  QStringList RowTexts() const {
    QStringList out;
    for (const auto& row : Rows()) {
      QStringList texts;
      for (const PrintedWord& w : row) texts << w.text;
      out << texts.join(' ');
    }
    return out;
  }

  // The words that reach outside the page, as "text (x0, y0)-(x1, y1)".
  QStringList WordsOutside() const {
    QStringList out;
    for (const PrintedWord& w : words)
      if (w.xMin < 0 || w.yMin < 0 || w.xMax > width || w.yMax > height)
        out << QString("%1 (%2, %3)-(%4, %5)").arg(w.text).arg(w.xMin).arg(w.yMin).arg(w.xMax).arg(w.yMax);
    return out;
  }

  const PrintedWord* Find(const QString& text) const {
    for (const PrintedWord& w : words)
      if (w.text == text) return &w;
    return nullptr;
  }
};

// The pages of the PDF file; empty when pdftotext is missing or cannot read the file.
inline std::vector<PrintedPage> ReadPrintedPdf(const QString& path) {
  QProcess p;
  // A crop area far beyond the page, so that words outside it are read too.
  p.start("pdftotext", {"-bbox", "-x", "-5000", "-y", "-5000", "-W", "20000", "-H", "20000", path, "-"});
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  std::vector<PrintedPage> pages;
  static const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
  static const QRegularExpression word(
      R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">(.*?)</word>)re");
  static const QRegularExpression either(page.pattern() + "|" + word.pattern());
  for (auto it = either.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (!m.captured(1).isEmpty()) {
      pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
    } else if (!pages.empty()) {
      pages.back().words.push_back({m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5).toDouble(),
                                    m.captured(6).toDouble(),
                                    QTextDocumentFragment::fromHtml(m.captured(7)).toPlainText()});
    }
  }
  return pages;
}

// The lines of a text that print something (CR LF, LF or CR ends), as they stand.
inline QStringList PrintingLines(const QString& text) {
  QStringList out;
  for (const QString& l : text.split(QRegularExpression("\r\n|\n|\r")))
    if (!l.trimmed().isEmpty()) out << l;
  return out;
}

// "" when the pages show `text` as a report in a fixed-pitch font: each line that prints
// something on a row of its own, in order over the pages, whole and inside its page, each
// word where its column puts it (one advance per character); else what is wrong. The
// advance, in points, goes to `advance`.
inline QString ReportPrintProblem(const std::vector<PrintedPage>& pages, const QString& text,
                                  double* advance = nullptr) {
  if (pages.empty()) return "no page could be read (pdftotext of poppler-utils, tools/setup.sh)";
  std::vector<std::vector<PrintedWord>> rows;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (!pages[i].WordsOutside().isEmpty())
      return QString("page %1: outside the page: %2").arg(i + 1).arg(pages[i].WordsOutside().join("; "));
    for (auto& r : pages[i].Rows()) rows.push_back(r);
  }
  const QStringList lines = PrintingLines(text);
  const auto words = [](const QString& line) {
    std::vector<std::pair<int, QString>> out;  // column, word
    for (int i = 0; i < line.size(); ++i)
      if (line[i] != ' ' && (i == 0 || line[i - 1] == ' ')) out.push_back({i, line.mid(i).section(' ', 0, 0)});
    return out;
  };
  for (int i = 0; i < std::max<int>(lines.size(), static_cast<int>(rows.size())); ++i) {
    QStringList printed;
    if (i < static_cast<int>(rows.size()))
      for (const PrintedWord& w : rows[i]) printed << w.text;
    const QString line = i < lines.size() ? lines[i].simplified() : QString();
    if (printed.join(' ') != line)
      return QString("row %1 is \"%2\" where the line is \"%3\"").arg(i + 1).arg(printed.join(' '), line);
  }
  // The advance and the left edge from the row of the most words.
  size_t most = 0;
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i].size() > rows[most].size()) most = i;
  const auto cols = words(lines[static_cast<int>(most)]);
  if (cols.size() < 2) return "no row of two words or more to measure the pitch by";
  const double a = (rows[most].back().xMin - rows[most].front().xMin) / (cols.back().first - cols.front().first);
  const double left = rows[most].front().xMin - cols.front().first * a;
  if (advance) *advance = a;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto c = words(lines[static_cast<int>(i)]);
    for (size_t k = 0; k < c.size(); ++k)
      if (std::fabs(rows[i][k].xMin - (left + c[k].first * a)) > 0.25 * a)
        return QString("row %1: \"%2\" stands at %3 pt, not where column %4 is, at %5 pt: not fixed pitch")
            .arg(i + 1).arg(c[k].second).arg(rows[i][k].xMin).arg(c[k].first).arg(left + c[k].first * a);
  }
  return "";
}

// Prints through the program's printer by `print` into the PDF file `pdf`, on A4 and then on
// US Letter in portrait, keeps each result as `<kept>-A4.pdf` / `<kept>-Letter.pdf` where
// `kept` is given, and hands its pages to `check`; the printer is then put back (no output
// file, A4). Stops after the first page size whose check fails.
inline void PrintOnA4AndLetter(const QString& pdf, const std::function<void()>& print, const std::string& kept,
                               const std::function<void(const std::vector<PrintedPage>&)>& check) {
  SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
  SharedPrinter().setOutputFileName(pdf);
  for (const auto page : {QPageSize::A4, QPageSize::Letter}) {
    SharedPrinter().setPageSize(QPageSize(page));
    print();
    if (!kept.empty()) KeepPrinted(pdf, kept + (page == QPageSize::A4 ? "-A4.pdf" : "-Letter.pdf"));
    check(ReadPrintedPdf(pdf));
    if (QTest::currentTestFailed()) break;
  }
  SharedPrinter().setOutputFileName(QString());
  SharedPrinter().setPageSize(QPageSize(QPageSize::A4));
}

}  // namespace tarven::testing
