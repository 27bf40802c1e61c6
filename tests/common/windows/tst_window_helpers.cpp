// The small helpers the entry windows and dialogs share: Enter, select-on-focus,
// centring on the first show, and the help window.
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QtTest>

#include "common/windows/centre_on_show.h"
#include "common/windows/entry_keys.h"
#include "common/windows/help.h"
#include "support/temp_folder.h"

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
    QTRY_COMPARE(chosen.selectedText(), QString("2026"));
    QCoreApplication::processEvents();
    QVERIFY(!other.hasSelectedText());
    QLineEdit any("abc");
    SelectTextOnFocus(&any, &in);
    QTRY_COMPARE(any.selectedText(), QString("abc"));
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
    QTRY_COMPARE(help->windowTitle(), QString("TARVEN Help - First time user"));
    QCOMPARE(help->CurrentTopic(), 40060);
    QVERIFY(help->cmdBack->isEnabled());
    help->cmdBack->click();
    QCOMPARE(help->windowTitle(), QString("TARVEN Help - Contents"));
    QCOMPARE(help->CurrentTopic(), 0);
    QVERIFY(!help->cmdBack->isEnabled());

    ShowHelp(40090);
    QCOMPARE(help->windowTitle(), QString("TARVEN Help - The main window"));
    followFirstLink();
    QTRY_COMPARE(help->windowTitle(), QString("TARVEN Help - First time user"));
    help->cmdBack->click();
    QCOMPARE(help->windowTitle(), QString("TARVEN Help - The main window"));
    QCOMPARE(help->CurrentTopic(), 40090);

    ShowHelp(12345);
    QVERIFY(help->toPlainText().contains("No help page exists for topic 12345"));
    QCOMPARE(help->windowTitle(), QString("TARVEN Help"));

    help->txtHelp->setFocus();
    QTest::keyClick(help->txtHelp, Qt::Key_Escape);
    QTRY_VERIFY(!help);  // closed, and so deleted
  }
};

QTEST_MAIN(WindowHelpers)
#include "tst_window_helpers.moc"
