#pragma once
// The lines of the cartridge lists, and the lists of one maker's cartridges
// in the order a sorted list shows them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/list_fill.h"
#include "rifles/store.h"

// The line of the New Rifle and Select Cartridge lists: the weight's number
// text with its leading blank, one more blank below 100 grains, "gr. ", the
// type, a blank and the bullet (" 150gr. Super-X Power-Point").
std::string cartridge_line(const cartridge_row& c);
// The line of the Delete Cartridge list: the weight's plain number text,
// " gr. ", the type, a blank and the bullet ("150 gr. Super-X Power-Point").
std::string added_cartridge_line(const cartridge_row& c);
// Both lines of a damaged row end in damaged_mark, and show "?" for a weight
// that could not be read (" ? gr. Handload Spitzer - DAMAGED").

// The lines of the rows whose maker is `maker` (exact stored text), each
// with its cart_ID, shown as a name is (shown_name) and sorted once as a
// sorted list shows them: by text without regard to letter case, the exact
// text breaking ties, equal texts in row order.
std::vector<list_item> maker_lines(const std::vector<cartridge_row>& rows, std::string_view maker,
                                   std::string (*line)(const cartridge_row&));

// The copy a list read of the cartridge with this key; an empty one when the
// list holds none.
const row_copy& listed_copy(const std::vector<cartridge_row>& rows, std::int32_t cart_ID);
