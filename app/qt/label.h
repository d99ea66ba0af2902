// TscLabel: a line of text drawn from the top-left corner of its place.
#pragma once

#include <QLabel>

namespace bytesetasm {

class TscLabel : public QLabel {
  Q_OBJECT

public:
  TscLabel(const QString& text, QWidget* parent);
};

} // namespace bytesetasm
