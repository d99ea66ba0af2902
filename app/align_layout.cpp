#include "app/align_layout.h"

#include <QWidget>

#include <algorithm>

namespace bytesetasm {

TAlignLayout::TAlignLayout(QWidget* container) : QLayout(container) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

TAlignLayout::~TAlignLayout() {
  for (const Item& entry : FItems) {
    delete entry.item;
  }
}

void TAlignLayout::AddAligned(QWidget* child, TAlign align) {
  addChildWidget(child);
  FItems.append({new QWidgetItem(child), align});
  invalidate();
}

// Items added by QLayout itself (addWidget) fill the rest, like any child
// without an alignment of its own.
void TAlignLayout::addItem(QLayoutItem* item) {
  FItems.append({item, TAlign::alClient});
}

int TAlignLayout::count() const {
  return static_cast<int>(FItems.size());
}

QLayoutItem* TAlignLayout::itemAt(int index) const {
  return index >= 0 && index < FItems.size() ? FItems[index].item : nullptr;
}

QLayoutItem* TAlignLayout::takeAt(int index) {
  if (index < 0 || index >= FItems.size()) {
    return nullptr;
  }
  return FItems.takeAt(index).item;
}

namespace {

// Top and bottom children keep the height they have; only the client child is
// sized by the layout.
int HeightOf(const QLayoutItem* item) {
  return item->widget() != nullptr ? item->widget()->height() : item->sizeHint().height();
}

// QWidgetItem::setGeometry would clip the place into the container, but a top
// or bottom child keeps its height even when the container is lower than that.
void Place(QLayoutItem* item, const QRect& place) {
  if (item->widget() != nullptr) {
    item->widget()->setGeometry(place);
  } else {
    item->setGeometry(place);
  }
}

} // namespace

void TAlignLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  int top = rect.top();
  int bottom = rect.bottom() + 1;
  for (const Item& entry : FItems) {
    if (entry.align == TAlign::alTop && !entry.item->isEmpty()) {
      const int height = HeightOf(entry.item);
      Place(entry.item, QRect(rect.left(), top, rect.width(), height));
      top += height;
    }
  }
  for (const Item& entry : FItems) {
    if (entry.align == TAlign::alBottom && !entry.item->isEmpty()) {
      const int height = HeightOf(entry.item);
      bottom -= height;
      Place(entry.item, QRect(rect.left(), bottom, rect.width(), height));
    }
  }
  for (const Item& entry : FItems) {
    if (entry.align == TAlign::alClient && !entry.item->isEmpty()) {
      Place(entry.item, QRect(rect.left(), top, rect.width(), std::max(0, bottom - top)));
    }
  }
}

// The layout has no preferred size beyond the one its children have now.
QSize TAlignLayout::sizeHint() const {
  QSize size(0, 0);
  for (const Item& entry : FItems) {
    if (!entry.item->isEmpty()) {
      size.setWidth(std::max(size.width(), entry.item->geometry().width()));
      size.rheight() += HeightOf(entry.item);
    }
  }
  return size;
}

QSize TAlignLayout::minimumSize() const {
  return {0, 0};
}

} // namespace bytesetasm
