// The application's real boxes: their shape, their place on the screen, and
// the ways to dismiss them. Each box is inspected and dismissed from inside
// its own modal loop.
#include "app/qt/application.h"
#include "app/qt/button.h"
#include "app/qt/message_box.h"
#include "app/qt/text_area.h"
#include "app/qt/unit1.h"
#include "rtl/exception.h"

#include "app_test_main.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

using bytesetasm::TApplication;

namespace {

const QString kTitle = QStringLiteral("message_box_tests");

// Runs `inspect` on the message box that `show` opens, while it is open, and
// returns whether inspect left the box dismissed (false when no box opened).
// A box that is still open afterwards is closed so the test cannot hang.
bool WithOpenBox(const std::function<void()>& show,
                 const std::function<void(QMessageBox&)>& inspect) {
  bool dismissed = false;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      inspect(*box);
      dismissed = !box->isVisible();
      if (!dismissed) {
        box->done(0);
      }
    }
  });
  show();
  return dismissed;
}

void PressEscape(QMessageBox& box) {
  QTest::keyClick(&box, Qt::Key_Escape);
}

} // namespace

class MessageBoxTest : public QObject {
  Q_OBJECT

private slots:
  void plainMessageBox() {
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    bool returned = false;
    const bool dismissed = WithOpenBox(
        [&] {
          TApplication::Instance().ShowMessage(QStringLiteral("转换出错!"), &owner);
          returned = true;
        },
        [&](QMessageBox& box) {
          QCOMPARE(box.windowTitle(), kTitle);
          QCOMPARE(box.text(), QStringLiteral("转换出错!"));
          QCOMPARE(box.icon(), QMessageBox::NoIcon);
          QCOMPARE(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
          QCOMPARE(box.defaultButton(), box.button(QMessageBox::Ok));
          QVERIFY(box.isModal());
          const QRect work = owner.screen()->availableGeometry();
          QCOMPARE(box.frameGeometry().center(), work.center());
          PressEscape(box);
        });
    QVERIFY(dismissed);
    QVERIFY(returned);
  }

  void errorBox() {
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const bool dismissed = WithOpenBox(
        [&] {
          TApplication::Instance().ShowException(std::runtime_error("'<b>1</b>' is bad"), &owner);
        },
        [&](QMessageBox& box) {
          QCOMPARE(box.windowTitle(), kTitle);
          QCOMPARE(box.text(), QStringLiteral("'<b>1</b>' is bad."));
          QCOMPARE(box.textFormat(), Qt::PlainText);
          QCOMPARE(box.icon(), QMessageBox::Critical);
          QCOMPARE(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
          QVERIFY(box.isModal());
          box.button(QMessageBox::Ok)->click();
        });
    QVERIFY(dismissed);
  }

  void dismissedByClosing() {
    const bool dismissed =
        WithOpenBox([&] { TApplication::Instance().ShowMessage(QStringLiteral("text"), nullptr); },
                    [&](QMessageBox& box) { box.close(); });
    QVERIFY(dismissed);
  }

  // A million values in either area give an error box that quotes only the
  // start of the item or line and fits in the screen's work area. The reason
  // in front of the assembler's line is the assembler's business.
  void boxForHugeInputFitsOnScreen_data() {
    QTest::addColumn<bool>("assemble");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("messageEnd");
    QTest::newRow("values separated by blanks")
        << false << "{ " + QStringLiteral("85 ").repeated(1000000) + "}"
        << "'" + QStringLiteral("85 ").repeated(66) + "85…' is not a valid integer value.";
    const QString dbLine = "db 256" + QStringLiteral(", 1").repeated(1000000);
    QTest::newRow("db line") << true << dbLine << "\n" + dbLine.left(200) + "…";
  }
  void boxForHugeInputFitsOnScreen() {
    QFETCH(bool, assemble);
    QFETCH(QString, text);
    QFETCH(QString, messageEnd);
    bytesetasm::TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    (assemble ? form.cxMemo2 : form.cxMemo1)->Lines().SetText(text);
    QString shown;
    QRect frame;
    const bool dismissed =
        WithOpenBox([&] { (assemble ? form.scButton2 : form.scButton1)->click(); },
                    [&](QMessageBox& box) {
                      shown = box.text();
                      frame = box.frameGeometry();
                      PressEscape(box);
                    });
    QVERIFY(dismissed);
    QVERIFY2(shown.endsWith(messageEnd) && shown.size() < 300, qPrintable(shown));
    const QRect work = form.screen()->availableGeometry();
    QVERIFY2(work.contains(frame), qPrintable(QStringLiteral("box %1x%2 at %3,%4")
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(frame.x())
                                                  .arg(frame.y())));
  }

  void emptyPresenterIsRefused() {
    QVERIFY_THROWS_EXCEPTION(bytesetasm::Exception,
                             TApplication::Instance().SetMessageBoxPresenter({}));
  }
};

BYTESETASM_APP_TEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
