// main() for the window's Qt Test programs: the tests run under the program's
// own application object, so its title and boxes are the ones under test.
#pragma once

#include "app/qt/application.h"

#include <QTest>

#define BYTESETASM_APP_TEST_MAIN(TestObject)                                                       \
  int main(int argc, char** argv) {                                                                \
    bytesetasm::TApplication application(argc, argv);                                              \
    TestObject test;                                                                               \
    return QTest::qExec(&test, argc, argv);                                                        \
  }
