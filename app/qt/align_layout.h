// TAlignLayout: places a container's children by the form's alignments
// (form/form_align.h), each top or bottom child keeping the height it has. The
// layout asks for no minimum size: when the container is too low, the client
// child gets a height of zero and the others overlap.
#pragma once

#include "form/form_layout.h"

#include <QLayout>
#include <QList>

namespace bytesetasm {

class TAlignLayout : public QLayout {
public:
  explicit TAlignLayout(QWidget* container);
  ~TAlignLayout() override;

  // Adds `child` (a child of the container) with the given alignment; children
  // of one alignment are placed in the order they were added.
  void AddAligned(QWidget* child, TAlign align);

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  void setGeometry(const QRect& rect) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;

private:
  struct Item {
    QLayoutItem* item;
    TAlign align;
  };
  QList<Item> FItems;
};

} // namespace bytesetasm
