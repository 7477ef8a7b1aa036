#include "platform/list_fill.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include "platform/text_util.h"

namespace {

// Puts the items into the box's own model at once: one insertion, so the box
// and its view take the whole list in one step. item(i) gives the text and
// the datum (none when invalid) of item i.
template <class Item>
void fill(QComboBox* box, qsizetype count, Item&& item) {
    const QSignalBlocker quiet(box);
    box->clear();
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    QList<QStandardItem*> rows;
    if (model) rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const auto [text, data] = item(i);
        if (!model) {
            box->addItem(text, data);
            continue;
        }
        auto* row = new QStandardItem(text);
        if (data.isValid()) row->setData(data, Qt::UserRole);
        rows.append(row);
    }
    if (model) model->invisibleRootItem()->appendRows(rows);
    box->setCurrentIndex(-1);
}

}  // namespace

void fill_list(QComboBox* box, const std::vector<list_item>& items) {
    fill(box, static_cast<qsizetype>(items.size()), [&](qsizetype i) {
        const list_item& it = items[static_cast<std::size_t>(i)];
        return std::pair<QString, QVariant>(it.text, QVariant(it.data));
    });
}

void fill_list(QComboBox* box, const QStringList& texts) {
    fill(box, texts.size(), [&](qsizetype i) { return std::pair<QString, QVariant>(texts[i], QVariant()); });
}

void fill_names(QComboBox* box, const std::vector<std::string>& names) {
    fill(box, static_cast<qsizetype>(names.size()), [&](qsizetype i) {
        const std::string& name = names[static_cast<std::size_t>(i)];
        return std::pair<QString, QVariant>(shown_name(name), QVariant(q(name)));
    });
}

std::string chosen_name(const QComboBox* box) {
    const int i = box->currentIndex();
    if (i < 0) return {};
    return box->itemData(i).toString().toStdString();
}
