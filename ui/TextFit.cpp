#include "ui/TextFit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr const char* kMadePlace = "tarnwickMadePlace";
constexpr const char* kHeightOnly = "tarnwickFitHeightOnly";
// Two neighbours that take free room between them keep at least this gap.
constexpr int kLeastGap = 4;
// A control made at most this far from its area's edge keeps that margin when it grows.
constexpr int kEdgeMargin = 12;
// Neighbours whose places as made overlap by this much or less count as side by side.
constexpr int kTouch = 2;

QRect madePlace(QWidget* widget) {
  const QVariant place = widget->property(kMadePlace);
  if (place.isValid()) return place.toRect();
  widget->setProperty(kMadePlace, widget->geometry());
  return widget->geometry();
}

// One axis of a layout: gaps opened at lines of the layout as made; a coordinate moves on by
// every gap opened at or before it.
class Axis {
 public:
  int map(int position) const {
    int moved = position;
    for (const auto& [line, gap] : gaps_) {
      if (line > position) break;
      moved += gap;
    }
    return moved;
  }
  void open(int line, int gap) {
    if (gap > 0) gaps_[line] += gap;
  }

 private:
  std::map<int, int> gaps_;
};

// A child of the area with its place as made and the length it needs on each axis (-1: its
// length as made will do). `widget` is null for a frame's title, which only needs height.
struct Item {
  QWidget* widget;
  QRect made;
  QSize need;
};

// The start and end (exclusive) of `r` along the horizontal (x) or vertical axis.
int from(const QRect& r, bool x) { return x ? r.left() : r.top(); }
int to(const QRect& r, bool x) { return x ? r.left() + r.width() : r.top() + r.height(); }
int length(const QSize& s, bool x) { return x ? s.width() : s.height(); }

bool sideBySide(const QRect& a, const QRect& b, bool x) {
  // Overlap on the other axis.
  const int start = std::max(from(a, !x), from(b, !x));
  const int end = std::min(to(a, !x), to(b, !x));
  return end - start > kTouch;
}

bool lineUp(const QRect& a, const QRect& b, bool x) {
  return std::abs(from(a, x) - from(b, x)) <= kTouch && std::abs(to(a, x) - to(b, x)) <= kTouch;
}

// Gives each item on one axis the length it needs: first the free room up to its next
// neighbour (or the area's edge, whose margin it keeps), then a gap opened at the line
// between the item's start and that neighbour that cuts the fewest other items.
void fitAxis(const std::vector<Item>& items, int areaLength, bool x, Axis& axis) {
  std::vector<const Item*> order;
  for (const Item& item : items)
    if (length(item.need, x) >= 0) order.push_back(&item);
  std::stable_sort(order.begin(), order.end(),
                   [x](const Item* a, const Item* b) { return to(a->made, x) < to(b->made, x); });
  for (const Item* item : order) {
    const int start = from(item->made, x);
    const int end = to(item->made, x);
    // A control made near the area's edge keeps its margin; any other keeps a small gap.
    int limit = areaLength;
    int keep = std::max(0, areaLength - end);
    if (keep > kEdgeMargin) keep = kLeastGap;
    for (const Item& other : items) {
      if (&other == item || !other.widget || !sideBySide(item->made, other.made, x)) continue;
      const int otherStart = from(other.made, x);
      if (otherStart < end - kTouch || otherStart >= limit) continue;
      limit = otherStart;
      keep = std::clamp(otherStart - end, 0, kLeastGap);
    }
    const int missing = length(item->need, x) + keep - (axis.map(limit) - axis.map(start));
    if (missing <= 0) continue;
    // Candidate lines: the neighbour's start and every edge of another item in between.
    int best = limit;
    int bestCuts = -1;
    std::vector<int> lines{limit};
    for (const Item& other : items) {
      for (int edge : {from(other.made, x), to(other.made, x)})
        if (edge > start && edge < limit) lines.push_back(edge);
    }
    // An item that ends where this one ends grows with it and keeps the two in line, and one
    // that spans the area grows wherever the gap opens; any other item the line cuts through
    // is stretched. Of the lines that stretch fewest, the
    // one nearest the item's end.
    for (int line : lines) {
      int cuts = 0;
      for (const Item& other : items) {
        if (&other == item || !other.widget) continue;
        const bool cut = from(other.made, x) < line && line < to(other.made, x);
        const bool spansArea =
            from(other.made, x) <= kTouch && to(other.made, x) >= areaLength - kTouch;
        if (cut && !spansArea && std::abs(to(other.made, x) - end) > kTouch) ++cuts;
      }
      const bool nearer = std::abs(line - end) < std::abs(best - end) ||
                          (std::abs(line - end) == std::abs(best - end) && line > best);
      if (bestCuts < 0 || cuts < bestCuts || (cuts == bestCuts && nearer)) {
        best = line;
        bestCuts = cuts;
      }
    }
    axis.open(best, missing);
  }
}

bool isPlainPanel(const QWidget* widget) {
  const char* name = widget->metaObject()->className();
  return qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0;
}

QSize fitArea(QWidget* area, QSize madeSize, QSize atLeast, int stretchX);

// A page of a page control has no size as made of its own: its children's bounds with the
// same margin after them as before them. A page wider than that (the tab row is wider) gives
// the extra width to the controls that reach its right margin.
QSize fitPage(QWidget* page, int width = 0) {
  QRect bounds;
  for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isWindow()) bounds = bounds.united(madePlace(child));
  if (bounds.isNull()) return {};
  const QSize made(bounds.right() + 1 + bounds.left(), bounds.bottom() + 1 + bounds.top());
  return fitArea(page, made, QSize(width, 0), bounds.right() + 1);
}

// The width of a page control's frame around its pages, once their least sizes are set.
int tabsFrame(QTabWidget* tabs) {
  int widestPage = 0;
  for (int i = 0; i < tabs->count(); ++i)
    widestPage = std::max(widestPage, tabs->widget(i)->minimumWidth());
  const int shortRow = tabs->tabBar()->minimumSizeHint().boundedTo(QSize(200, 200)).width();
  return std::max(0, tabs->minimumSizeHint().width() - std::max(widestPage, shortRow));
}

// Lays the pages out again for the width the page control was given.
void widenPages(QTabWidget* tabs, int width) {
  const int pageWidth = width - tabsFrame(tabs);
  for (int i = 0; i < tabs->count(); ++i) fitPage(tabs->widget(i), pageWidth);
}

// A page control needs its tab row in full and room for every page.
QSize fitTabs(QTabWidget* tabs) {
  for (int i = 0; i < tabs->count(); ++i) {
    QWidget* page = tabs->widget(i);
    page->setMinimumSize(0, 0);
    page->setMinimumSize(fitPage(page));
  }
  // The control's hint allows for a tab row cut short behind scroll buttons; it needs the row
  // in full, with the same frame around it.
  QSize need = tabs->minimumSizeHint();
  need.setWidth(std::max(need.width(), tabs->tabBar()->sizeHint().width() + tabsFrame(tabs)));
  return need;
}

QSize listNeed(QListWidget* list) {
  const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  return {list->sizeHintForColumn(0) + 2 * list->frameWidth() + scrollBar + 2, -1};
}

// What one child needs; a frame or panel without a layout is laid out first.
QSize childNeed(QWidget* child) {
  const QRect made = madePlace(child);
  if (child->property(kHeightOnly).toBool() || qobject_cast<QLineEdit*>(child) ||
      qobject_cast<QComboBox*>(child) || qobject_cast<QProgressBar*>(child))
    return {-1, child->sizeHint().height()};
  if (auto* tabs = qobject_cast<QTabWidget*>(child)) return fitTabs(tabs);
  if (auto* list = qobject_cast<QListWidget*>(child)) return listNeed(list);
  if (auto* label = qobject_cast<QLabel*>(child)) {
    if (label->wordWrap()) return {-1, -1};
    return label->sizeHint();
  }
  if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QAbstractSpinBox*>(child))
    return child->sizeHint();
  auto* box = qobject_cast<QGroupBox*>(child);
  if (child->layout() && (box || isPlainPanel(child) || qobject_cast<QStatusBar*>(child)))
    return child->sizeHint();
  if (box || isPlainPanel(child)) return fitArea(child, made.size(), {}, -1);
  return {-1, -1};
}

QSize fitArea(QWidget* area, QSize madeSize, QSize atLeast, int stretchX) {
  std::vector<Item> items;
  for (QWidget* child : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    items.push_back({child, madePlace(child), childNeed(child)});
  }
  auto* box = qobject_cast<QGroupBox*>(area);
  if (box && !items.empty()) {
    // The title stands above the first child: room for its text and a few pixels.
    int top = madeSize.height();
    for (const Item& item : items) top = std::min(top, item.made.top());
    items.push_back(
        {nullptr, QRect(0, 0, madeSize.width(), top), QSize(-1, box->fontMetrics().height() + 3)});
  }

  Axis across;
  Axis down;
  fitAxis(items, madeSize.width(), true, across);
  fitAxis(items, madeSize.height(), false, down);
  const int width = across.map(madeSize.width());
  if (stretchX >= 0 && atLeast.width() > width) across.open(stretchX, atLeast.width() - width);

  std::vector<QRect> places;
  for (const Item& item : items) {
    const int left = across.map(item.made.left());
    const int top = down.map(item.made.top());
    const int w = std::max(across.map(to(item.made, true)) - left, item.need.width());
    const int h = std::max(down.map(to(item.made, false)) - top, item.need.height());
    places.emplace_back(left, top, w, h);
  }
  // Controls made in one column (one row) keep one width (height): the largest of them.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].widget) continue;
    QRect place = places[i];
    for (std::size_t j = 0; j < items.size(); ++j) {
      if (!items[j].widget) continue;
      if (lineUp(items[i].made, items[j].made, true))
        place.setWidth(std::max(place.width(), places[j].width()));
      if (lineUp(items[i].made, items[j].made, false))
        place.setHeight(std::max(place.height(), places[j].height()));
    }
    items[i].widget->setGeometry(place);
    if (auto* tabs = qobject_cast<QTabWidget*>(items[i].widget)) widenPages(tabs, place.width());
  }
  QSize need(across.map(madeSize.width()), down.map(madeSize.height()));
  if (box) need = need.expandedTo(box->minimumSizeHint());
  return need.expandedTo(atLeast);
}

}  // namespace

QSize FitToTexts(QWidget* area, QSize madeSize, QSize atLeast, int stretchX) {
  return fitArea(area, madeSize, atLeast, stretchX);
}

void MoveMadePlace(QWidget* control, int dx, int dy) {
  control->setProperty(kMadePlace, madePlace(control).translated(dx, dy));
}

void FitHeightOnly(QWidget* control) { control->setProperty(kHeightOnly, true); }
