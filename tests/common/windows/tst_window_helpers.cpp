// The small helpers the entry windows and dialogs share: Enter, select-on-focus,
// centring on the first show, the help window, and the refusal of a box.
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include "common/prompts.h"
#include "common/windows/box_refusal.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/entry_keys.h"
#include "common/windows/help.h"
#include "support/temp_folder.h"
#include "support/window_waits.h"

using namespace tarven;

class WindowHelpers : public QObject {
  Q_OBJECT
 private slots:
  void enterAndReturnOnlyArePressesOfEnter() {
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QFocusEvent focus(QEvent::FocusIn);
    QVERIFY(IsEnterKey(&ret));
    QVERIFY(IsEnterKey(&enter));
    QVERIFY(!IsEnterKey(&tab));
    QVERIFY(!IsEnterKey(&released));
    QVERIFY(!IsEnterKey(&focus));
  }

  void focusSelectsTheWholeTextOfTheChosenEdits() {
    QLineEdit chosen("2026"), other("12");
    QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
    SelectTextOnFocus(&chosen, &out);
    SelectTextOnFocus(&chosen, &in, {&chosen});
    SelectTextOnFocus(&other, &in, {&chosen});
    QTRY_COMPARE_WITH_TIMEOUT(chosen.selectedText(), QString("2026"), testing::kWindowSystemWait);
    QCoreApplication::processEvents();
    QVERIFY(!other.hasSelectedText());
    QLineEdit any("abc");
    SelectTextOnFocus(&any, &in);
    QTRY_COMPARE_WITH_TIMEOUT(any.selectedText(), QString("abc"), testing::kWindowSystemWait);
  }

  void aDialogIsCentredOnItsFirstShowOnly() {
    // Over a small window in the corner, where a dialog would otherwise open.
    QWidget owner;
    owner.setGeometry(QRect(owner.screen()->availableGeometry().topLeft(), QSize(120, 80)));
    owner.show();
    QDialog dialog(&owner);
    dialog.resize(200, 100);
    CentreWhenFirstShown(&dialog);
    dialog.show();
    const QRect area = dialog.screen()->availableGeometry();
    QCOMPARE(dialog.pos(), area.center() - dialog.rect().center());
    dialog.hide();
    const QPoint placed = area.topLeft() + QPoint(10, 20);
    dialog.move(placed);
    dialog.show();
    QCOMPARE(dialog.pos(), placed);
  }

  void aWindowLargerThanTheScreenIsKeptInsideIt() {
    QWidget window(nullptr, Qt::Window);
    const QRect area = window.screen()->availableGeometry();
    window.resize(area.width() + 300, area.height() + 200);
    CentreWhenFirstShown(&window);
    window.show();
    QVERIFY2(area.contains(window.frameGeometry()),
             qPrintable(QString("%1,%2 %3x%4").arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())));
  }

  // A refused box is named in a warning and then shown for correction: the tab page that
  // holds it in front, the scroll area around it scrolled to it, its window active, the
  // focus in it and its text selected.
  void aRefusedBoxIsNamedThenShownWithTheFocus() {
    ScriptedPrompts prompts;
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    tabs->resize(300, 200);
    auto* first = new QWidget;
    auto* front = new QLineEdit("front", first);
    tabs->addTab(first, "First");
    auto* area = new QScrollArea;
    auto* page = new QWidget;
    page->resize(250, 2000);
    auto* box = new QLineEdit("12x", page);
    box->move(10, 1800);
    area->setWidget(page);
    tabs->addTab(area, "Second");
    window.resize(320, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    front->setFocus();
    QCOMPARE(tabs->currentIndex(), 0);
    RefuseBox(box, "The distance box holds \"12x\", which is not a number.", "Title");
    QCOMPARE(prompts.messages(), std::vector<std::string>{"The distance box holds \"12x\", which is not a number."});
    QCOMPARE(prompts.last()->icon, Icon::Warning);
    QCOMPARE(prompts.last()->title, std::string("Title"));
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(area->verticalScrollBar()->value() > 1000);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->selectedText(), QString("12x"));
    // A fault that is no one box's: the message alone.
    RefuseBox(nullptr, "Nothing to show.");
    QCOMPARE(QApplication::focusWidget(), box);
  }

  // A file of one byte a letter (Latin-1) keeps "é" and "°"; a letter beyond it is named
  // with its box before anything is written, each such letter once.
  void lettersBeyondLatin1AreRefusedNamingTheBox() {
    ScriptedPrompts prompts;
    QWidget window;
    auto* name = new QLineEdit(QString::fromUtf8("Málaga 47°"), &window);
    auto* town = new QLineEdit(QString::fromUtf8("Łódź Ōsaka € Łask \U0001F52D"), &window);
    QVERIFY(!RefuseLettersBeyondLatin1({{name, "name"}}, "Nothing was saved."));
    QVERIFY(prompts.records().empty());
    QCOMPARE(Latin1BoxMessage("name", name->text()), std::string());
    QVERIFY(RefuseLettersBeyondLatin1({{name, "name"}, {town, "town"}}, "Nothing was saved."));
    QCOMPARE(prompts.messages(),
             std::vector<std::string>{"The town box holds \"Łódź Ōsaka € Łask \U0001F52D\": the letters \"Ł\", \"ź\", "
                                      "\"Ō\", \"€\", \"\U0001F52D\" cannot be stored in the file, which holds one "
                                      "byte a letter (Latin-1).\n\nNothing was saved."});
    QCOMPARE(window.focusWidget(), town);
    QCOMPARE(Latin1BoxMessage("town", QString::fromUtf8("€")),
             std::string("The town box holds \"€\": the letter \"€\" cannot be stored in the file, which holds one "
                         "byte a letter (Latin-1)."));
  }

  // A tab, a line end or another control character that a paste put into a box (where it
  // shows as a blank) is named with the text before it, before anything is written: in a
  // line of fixed columns it would stand for blanks, or split the line.
  void controlCharactersAreRefusedNamingTheBox() {
    ScriptedPrompts prompts;
    QWidget window;
    auto* name = new QLineEdit(QString::fromUtf8("Málaga 47°"), &window);
    auto* star = new QLineEdit(&window);
    const struct {
      QString text;
      const char* message;  // "" when stored
    } cases[] = {
        {"HD 44901\tHIP 30640", "The star box holds a tab after \"HD 44901\": "},
        {"\tHD 44901", "The star box holds a tab at its start: "},
        {"HD 44901\nHIP 30640", "The star box holds a line end after \"HD 44901\": "},
        {"HD 44901\r", "The star box holds a line end after \"HD 44901\": "},
        {QString("HD") + QChar(0x1B) + "44901", "The star box holds a control character (code 27) after \"HD\": "},
        {QString("HD") + QChar(0x7F), "The star box holds a control character (code 127) after \"HD\": "},
        {QString::fromUtf8("HD 44901 é ÿ ~"), ""},
    };
    for (const auto& c : cases) {
      star->setText(c.text);
      const std::string expected =
          *c.message ? c.message + std::string("no tab, line end or other control character can be stored in the file.")
                     : "";
      QCOMPARE(Latin1BoxMessage("star", c.text), expected);
      QCOMPARE(StorableText(c.text), expected.empty());
      prompts.Clear();
      name->setFocus();
      QCOMPARE(RefuseLettersBeyondLatin1({{name, "name"}, {star, "star"}}, "Nothing was saved."), !expected.empty());
      if (expected.empty()) {
        QVERIFY(prompts.records().empty());
        continue;
      }
      QCOMPARE(prompts.messages(), std::vector<std::string>{expected + "\n\nNothing was saved."});
      QCOMPARE(window.focusWidget(), star);
    }
    // A letter beyond Latin-1 is named first, as before.
    QVERIFY(Latin1BoxMessage("star", QString::fromUtf8("Ł\t")).starts_with("The star box holds \"Ł\t\": the letter \"Ł\""));
  }

  // The help window names the page it shows in its caption, also after a link, goes Back
  // to the page before, and closes with Escape.
  void theHelpWindowFollowsItsLinksGoesBackAndClosesWithEscape() {
    testing::TempProgramFolder folder;
    folder.Write("help/40090.html",
                 "<html><head><title>The main window</title></head><body>"
                 "<p>See <a href=\"40060.html\">the first steps</a>.</p></body></html>");
    folder.Write("help/40060.html", "<html><head><title>First time user</title></head><body>Start.</body></html>");
    QPointer<HelpWindow> help = ShowHelp(0);
    QVERIFY(QTest::qWaitForWindowActive(help));
    QCOMPARE(help->windowTitle(), QString("TARVEN Help - Contents"));
    QVERIFY(!help->cmdBack->isEnabled());

    // A link of the contents, then a link of that page, followed from the keyboard as a user
    // would: Tab to the link, Enter.
    const auto followFirstLink = [&] {
      help->txtHelp->setFocus();
      QTest::keyClick(help->txtHelp, Qt::Key_Tab);
      QTest::keyClick(help->txtHelp, Qt::Key_Return);
    };
    followFirstLink();
    QTRY_COMPARE_WITH_TIMEOUT(help->windowTitle(), QString("TARVEN Help - First time user"),
                              testing::kWindowSystemWait);
    QCOMPARE(help->CurrentTopic(), 40060);
    QVERIFY(help->cmdBack->isEnabled());
    help->cmdBack->click();
    QCOMPARE(help->windowTitle(), QString("TARVEN Help - Contents"));
    QCOMPARE(help->CurrentTopic(), 0);
    QVERIFY(!help->cmdBack->isEnabled());

    ShowHelp(40090);
    QCOMPARE(help->windowTitle(), QString("TARVEN Help - The main window"));
    followFirstLink();
    QTRY_COMPARE_WITH_TIMEOUT(help->windowTitle(), QString("TARVEN Help - First time user"),
                              testing::kWindowSystemWait);
    help->cmdBack->click();
    QCOMPARE(help->windowTitle(), QString("TARVEN Help - The main window"));
    QCOMPARE(help->CurrentTopic(), 40090);

    ShowHelp(12345);
    QVERIFY(help->toPlainText().contains("No help page exists for topic 12345"));
    QCOMPARE(help->windowTitle(), QString("TARVEN Help"));

    help->txtHelp->setFocus();
    QTest::keyClick(help->txtHelp, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!help, testing::kWindowSystemWait);  // closed, and so deleted
  }
};

QTEST_MAIN(WindowHelpers)
#include "tst_window_helpers.moc"
