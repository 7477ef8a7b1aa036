#pragma once
// Lists filled from the store in one pass: the items come in the order the
// list shows them (sorted by the query, or sorted once before), and go into
// the box together, never one by one into a place found by walking it.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QComboBox;

// A list item: its text and the datum it carries (a row's key).
struct list_item {
    QString text;
    int data = 0;
};

// Empties the box and fills it with the items in the order given, each with
// its datum; afterwards no item is selected. The box sends no signal.
void fill_list(QComboBox* box, const std::vector<list_item>& items);
// The same for items without a datum.
void fill_list(QComboBox* box, const QStringList& texts);
// The same for names read from the file (makers): each is shown through
// shown_name and carries its stored text as its datum, so that a command
// finds and compares the name as it is stored, not as it is shown.
void fill_names(QComboBox* box, const std::vector<std::string>& names);
// The stored text of the name chosen in a box filled by fill_names; "" when
// none is chosen.
std::string chosen_name(const QComboBox* box);
