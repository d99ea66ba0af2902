// TscPanel: a borderless panel without a caption, in the button-face colour,
// that holds other controls.
#pragma once

#include <QWidget>

namespace bytesetasm {

class TscPanel : public QWidget {
  Q_OBJECT

public:
  explicit TscPanel(QWidget* parent);
};

} // namespace bytesetasm
