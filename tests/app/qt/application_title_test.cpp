/*
 * Checks how a program's path becomes the application's title: the directory goes, the name is cut
 * at its first full stop, and letters after the first character are lowered. A table of paths and
 * titles drives one test through ApplicationTitle. A second test reads the title of the
 * application object that the test's main creates.
 */
#include "form/application_title.h"

#include "app_test_main.h"

#include <QTest>

#include <string>

class ApplicationTitleTest : public QObject {
  Q_OBJECT

private slots:
  // Qt Test pairs this with titleFromProgramPath by the _data suffix and runs that test once per
  // row.
  void titleFromProgramPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("windows program") << "C:\\Tools\\BytesetAsm.exe"
                                     << "Bytesetasm";
    QTest::newRow("unix program") << "/usr/local/bin/bytesetasm"
                                  << "bytesetasm";
    // The cut is at the first full stop, not the last, which would leave "My.tool".
    QTest::newRow("several full stops") << "/x/My.Tool.exe"
                                        << "My";
    QTest::newRow("first character kept lower") << "/x/bYTESET"
                                                << "byteset";
    QTest::newRow("only upper case") << "TOOL.EXE"
                                     << "Tool";
    QTest::newRow("digits and signs") << "/x/Tool-2_B.exe"
                                      << "Tool-2_b";
    // The directory must go before the full stop is looked for, or "app.d" would be cut instead.
    QTest::newRow("full stop in a directory") << "/opt/app.d/Tool"
                                              << "Tool";
    QTest::newRow("mixed separators") << "C:/a\\b/Tool.exe"
                                      << "Tool";
    QTest::newRow("name starting with a full stop") << "/x/.Hidden"
                                                    << "";
    // Ä takes two bytes in UTF-8, so the first character is more than the first byte.
    QTest::newRow("first character beyond ASCII kept") << "/x/Ärger.exe"
                                                       << "Ärger";
    QTest::newRow("Latin-1 letters lowered") << "/x/MYÄÇTool.exe"
                                             << "Myäçtool";
    QTest::newRow("Latin Extended-A and -B") << "/x/ŁÓDŹ-ǄŒƁ"
                                             << "Łódź-ǆœɓ";
    // U+0130 becomes a plain "i", without the combining dot that full case mapping adds.
    QTest::newRow("dotted capital I") << "/x/Xİ"
                                      << "Xi";
    QTest::newRow("Greek") << "/x/ΑΘΉΝΑ.exe"
                           << "Αθήνα";
    QTest::newRow("Cyrillic") << "/x/ПРИВЕТ.exe"
                              << "Привет";
    // The last letter is the title-case U+01C5, which lowers to U+01C6.
    QTest::newRow("lower case and other scripts kept") << "/x/Aäß汇ǅ"
                                                       << "Aäß汇ǆ";
    QTest::newRow("chinese name") << "C:\\工具\\汇编.exe"
                                  << "汇编";
    QTest::newRow("empty") << ""
                           << "";
  }
  void titleFromProgramPath() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(bytesetasm::ApplicationTitle(path.toStdString())), title);
  }

  // The expected title follows the test executable's name, so renaming that program means changing
  // it here.
  void runningProgramTitle() {
    QCOMPARE(bytesetasm::TApplication::Instance().Title(),
             QStringLiteral("application_title_tests"));
  }
};

BYTESETASM_APP_TEST_MAIN(ApplicationTitleTest)
#include "application_title_test.moc"
