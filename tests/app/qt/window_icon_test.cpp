// The window's icon: the program's own, in every size it is drawn at, the
// same pictures the Linux install puts under share/icons.
#include "app/qt/unit1.h"

#include "app_test_main.h"

#include <QIcon>
#include <QImage>
#include <QTest>

class WindowIconTest : public QObject {
  Q_OBJECT

private slots:
  void applicationIconHasEverySize() {
    const QIcon icon = bytesetasm::TApplication::windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 32, 48, 256}) {
      QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
      const QImage drawn = icon.pixmap(QSize(size, size))
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
      const QImage file = QImage(QStringLiteral(BYTESETASM_ICON_DIR "/bytesetasm-%1.png").arg(size))
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
      QVERIFY(!file.isNull());
      QCOMPARE(drawn, file);
    }
  }

  void windowShowsTheProgramIcon() {
    bytesetasm::TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowIcon().cacheKey(), bytesetasm::TApplication::windowIcon().cacheKey());
  }
};

BYTESETASM_APP_TEST_MAIN(WindowIconTest)
#include "window_icon_test.moc"
