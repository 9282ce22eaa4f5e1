// A list box's rows as Qt lays them out: all of one size, so thousands are laid out without
// measuring each, while the list looks as it would with every row measured.
#include <QFontInfo>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <vector>

#include "platform/qt/qtwidgets.h"

namespace vt::qtv {

namespace {

// Every row of a list box is one line in the list's font, so all rows are one height; each is
// given the size of the widest, as Qt would have found it measuring every row. A row is measured
// once, when its text changes; in a fixed-pitch font a row of plain characters is as wide as any
// other of its length, so one row of each length is measured.
class ListRows : public QStyledItemDelegate {
  public:
    explicit ListRows(QListWidget* list) : QStyledItemDelegate(list), list_(list) {
        QAbstractItemModel* m = list->model();
        connect(m, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) {
                    if (first <= static_cast<int>(sizes_.size()))
                        sizes_.insert(sizes_.begin() + first, last - first + 1, QSize());
                });
        connect(m, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    if (last < static_cast<int>(sizes_.size()))
                        sizes_.erase(sizes_.begin() + first, sizes_.begin() + last + 1);
                });
        connect(m, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) {
                    for (int r = from.row(); r <= to.row() && r < static_cast<int>(sizes_.size());
                         ++r)
                        sizes_[r] = QSize();
                });
        connect(m, &QAbstractItemModel::modelReset, this, [this] { sizes_.clear(); });
        connect(m, &QAbstractItemModel::layoutChanged, this, [this] { sizes_.clear(); });
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const int rows = list_->count();
        // Rows changed unseen, or another font: every row is measured again.
        if (static_cast<int>(sizes_.size()) != rows || option.font != font_) {
            sizes_.assign(rows, QSize());
            bylength_.clear();
            font_ = option.font;
            fixed_ = QFontInfo(font_).fixedPitch();
        }
        QSize widest(0, 0);
        for (int r = 0; r < rows; ++r) {
            if (!sizes_[r].isValid()) sizes_[r] = measure(option, r);
            widest = widest.expandedTo(sizes_[r]);
        }
        return widest;
    }

  private:
    // Printable ASCII: drawn one advance a character in a fixed-pitch font.
    static bool plain(const QString& text) {
        for (QChar ch : text)
            if (ch.unicode() < 32 || ch.unicode() > 126) return false;
        return true;
    }

    QSize measure(const QStyleOptionViewItem& option, int row) const {
        const QModelIndex index = list_->model()->index(row, 0);
        if (!fixed_) return QStyledItemDelegate::sizeHint(option, index);
        const QString text = list_->item(row)->text();
        if (!plain(text)) return QStyledItemDelegate::sizeHint(option, index);
        const size_t n = static_cast<size_t>(text.size());
        if (bylength_.size() <= n) bylength_.resize(n + 1);
        if (!bylength_[n].isValid()) bylength_[n] = QStyledItemDelegate::sizeHint(option, index);
        return bylength_[n];
    }

    QListWidget* list_;
    mutable std::vector<QSize> sizes_;     // each row's size; invalid until measured
    mutable std::vector<QSize> bylength_;  // fixed pitch: a plain row's size by its length
    mutable QFont font_;
    mutable bool fixed_ = false;
};

}  // namespace

void uniformrows(QListWidget* list) {
    list->setUniformItemSizes(true);
    list->setItemDelegate(new ListRows(list));
}

}  // namespace vt::qtv
