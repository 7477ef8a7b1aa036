/*
 * Builds the text lines of the cartridge lists from catalogue rows and picks out one maker's rows
 * in the order a sorted list shows them. maker_lines takes the line builder as a function pointer,
 * so one filter-and-sort serves both line styles; each line passes through shown_name before
 * sorting. listed_copy finds a row by its cart_ID and hands back the stored copy the row carries.
 */
#include "rifles/cartridge_lines.h"

#include <algorithm>

#include "common/numtext.h"
#include "platform/text_util.h"

namespace {
// A damaged row's weight that could not be read (or is 0) shows as "?".
bool weight_unknown(const cartridge_row& c) { return c.damaged && c.Weight == 0; }
// A damaged row's line gets damaged_mark appended after the whole text, weight, type and bullet
// included.
std::string with_mark(std::string line, const cartridge_row& c) { return c.damaged ? line + damaged_mark : line; }
}  // namespace

std::string cartridge_line(const cartridge_row& c) {
    // A weight of 95 reads " 95" here and then gets one more blank, giving " 95 gr. "; 150 gives "
    // 150gr. ".
    std::string line = weight_unknown(c) ? std::string(" ?") : str_int(c.Weight);
    if (weight_unknown(c) || c.Weight < 100) line += ' ';
    return with_mark(line + "gr. " + c.Type + ' ' + c.bullet, c);
}

std::string added_cartridge_line(const cartridge_row& c) {
    // plain_int gives the number with no leading blank, so 150 becomes "150 gr. ".
    const std::string weight = weight_unknown(c) ? std::string("?") : plain_int(c.Weight);
    return with_mark(weight + " gr. " + c.Type + ' ' + c.bullet, c);
}

std::vector<list_item> maker_lines(const std::vector<cartridge_row>& rows, std::string_view maker,
                                   std::string (*line)(const cartridge_row&)) {
    struct keyed {
        std::string text;
        std::int32_t key;
    };
    // The maker is compared as it is stored; the line is shown, and sorted,
    // as a name is shown.
    std::vector<keyed> lines;
    for (const cartridge_row& c : rows)
        if (c.manufacturer == maker) lines.push_back({shown_name(line(c)).toStdString(), c.cart_ID});
    // stable_sort keeps rows that the comparison does not order in their row order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const keyed& a, const keyed& b) { return text_less_ignoring_case(a.text, b.text); });
    std::vector<list_item> out;
    out.reserve(lines.size());
    for (const keyed& l : lines) out.push_back({QString::fromStdString(l.text), l.key});
    return out;
}

const row_copy& listed_copy(const std::vector<cartridge_row>& rows, std::int32_t cart_ID) {
    // A static empty copy, so the reference returned when no row has the key stays valid after the
    // call.
    static const row_copy none;
    const auto row =
        std::find_if(rows.begin(), rows.end(), [cart_ID](const cartridge_row& c) { return c.cart_ID == cart_ID; });
    return row == rows.end() ? none : row->stored;
}
