#pragma once
// Calculate > Scope Adjustment: the clicks that zero the rifle at a chosen
// range (For range of...) and the clicks that keep the bullet within a chosen
// maximum error above and below the line of sight (For max error of...). Both
// ask, run the engine's search (ballistic/adjust_search.h) with the progress
// bar, then draw the corrected trajectory and state the answer in lbl_MOA.

#include <QString>

#include "mainwin/mainform.h"

// The answer of For range of... for a correction angle: "You must add 5 clicks
// to be zeroed at  300 yards.", or the already-zeroed sentence for exactly 0.
QString range_adjust_message(double angle, double click_angle, int calc_range);

class scope_adjust : public command_group {
public:
    explicit scope_adjust(mainform& m);

    // Calculate > Scope Adjustment > For range of... (toolbar key "range").
    void mnu_calc_moa_range();
    // Calculate > Scope Adjustment > For max error of... (toolbar key "maxerr").
    void mnu_calc_maxerror();

    // Trial flights flown by the last search (for tests).
    int passes() const { return passes_; }

private:
    mainform& m;
    int passes_ = 0;
};
