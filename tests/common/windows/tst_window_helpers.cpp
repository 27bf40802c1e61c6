// The small helpers the entry windows and dialogs share: Enter, select-on-focus, and
// centring on the first show.
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

#include "common/windows/centre_on_show.h"
#include "common/windows/entry_keys.h"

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
};

QTEST_MAIN(WindowHelpers)
#include "tst_window_helpers.moc"
