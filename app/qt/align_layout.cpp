#include "app/qt/align_layout.h"

#include "form/form_align.h"

#include <QWidget>

#include <algorithm>
#include <vector>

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
  std::vector<QLayoutItem*> items;
  std::vector<TAlignedControl> controls;
  for (const Item& entry : FItems) {
    if (!entry.item->isEmpty()) {
      items.push_back(entry.item);
      controls.push_back({entry.align, HeightOf(entry.item)});
    }
  }
  const std::vector<TFormRect> places = AlignControls({rect.width(), rect.height()}, controls);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TFormRect& place = places[i];
    Place(items[i],
          QRect(rect.left() + place.left, rect.top() + place.top, place.width, place.height));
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
