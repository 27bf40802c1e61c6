// Two real copies of the program on one program folder: the second hands over to the
// first and ends without showing anything.
#include <QLocalServer>
#include <QProcess>
#include <QtTest>

#include "app/windows/single_instance.h"
#include "support/temp_folder.h"

using namespace tarven;

namespace {

// Each copy gets the same program folder through TARVEN_HOME, so the copies count as one program.
// Its prompts are logged rather than shown, so the test can look for "[message" and "[question" in
// the copy's error output. It runs offscreen and in the C locale, so it needs no display.
QProcessEnvironment CopyEnvironment(const QString& folder) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TARVEN_HOME", folder);
  env.insert("TARVEN_PROMPTS", "log");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("LC_ALL", "C");
  return env;
}

// Appends each read of error output to *seen, so text read during an earlier wait still counts. It
// polls in steps of 100 ms until `text` appears or `ms` is used up. If the process has ended, it
// stops at once and then checks one last time.
bool WaitForOutput(QProcess& p, const QByteArray& text, QByteArray* seen, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    p.waitForReadyRead(100);
    *seen += p.readAllStandardError();
    if (seen->contains(text)) return true;
    if (p.state() == QProcess::NotRunning) break;
  }
  return seen->contains(text);
}

}  // namespace

class TestSingleInstance : public QObject {
  Q_OBJECT
 private slots:
  void secondCopyBringsTheFirstToTheFrontAndEnds() {
    testing::TempProgramFolder folder;
    folder.Write("starcats/Tycho2.dat", "");
    const QString home = QString::fromStdString(folder.path().string());
    const QString exe = QString(TARVEN_BIN_DIR) + "/tarven";

    QProcess first;
    first.setProcessEnvironment(CopyEnvironment(home));
    first.start(exe, {});
    QByteArray firstOut;
    QVERIFY2(WaitForOutput(first, "[ready]", &firstOut, 20000), firstOut.constData());

    QProcess second;
    second.setProcessEnvironment(CopyEnvironment(home));
    second.start(exe, {});
    // The second copy must end by itself with exit code 0, without getting ready and without
    // asking or telling anything.
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    const QByteArray secondOut = second.readAllStandardError();
    QVERIFY2(!secondOut.contains("[ready]"), secondOut.constData());
    QVERIFY2(!secondOut.contains("[message"), secondOut.constData());
    QVERIFY2(!secondOut.contains("[question"), secondOut.constData());

    // The hand-over shows in the first copy's output, and the first copy keeps running.
    QVERIFY2(WaitForOutput(first, "[activated]", &firstOut, 10000), firstOut.constData());
    QCOMPARE(first.state(), QProcess::Running);

    // A copy that ended without cleaning up does not make the next start a second copy.
    first.kill();
    first.waitForFinished(5000);
    QProcess third;
    third.setProcessEnvironment(CopyEnvironment(home));
    third.start(exe, {});
    QByteArray thirdOut;
    QVERIFY2(WaitForOutput(third, "[ready]", &thirdOut, 20000), thirdOut.constData());
    third.kill();
    third.waitForFinished(5000);
    // The third copy was killed too, so its server name can be left behind. Removing it keeps
    // later runs on this folder from meeting it.
    QLocalServer::removeServer(InstanceKey(home));
  }

  void copiesOfDifferentProgramFoldersDoNotMeet() {
    // The key depends on the program folder's path: one path always gives the same key, and two
    // paths give different keys.
    QVERIFY(InstanceKey("/a/b") != InstanceKey("/a/c"));
    QCOMPARE(InstanceKey("/a/b"), InstanceKey("/a/b"));
  }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
