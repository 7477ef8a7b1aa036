#pragma once

// What the CUPS scheduler says of a printer queue, read from its answer to a
// Get-Printer-Attributes request. A stopped (paused) queue still takes jobs:
// it keeps them until it is resumed.

#include <QString>

#include <cups/ipp.h>

struct queue_state {
    bool stopped = false;
    QString name;  // the queue's name in the answer; "" when it gave none
};

// The attributes to ask for: those read_queue_state reads.
inline constexpr const char* queue_state_attributes[] = {"printer-name", "printer-state", "printer-state-reasons"};

// A queue is stopped when its printer-state is stopped (5) or "paused" is
// among its printer-state-reasons. No answer, or one without them, tells
// nothing: the queue counts as running.
queue_state read_queue_state(ipp_t* answer);
