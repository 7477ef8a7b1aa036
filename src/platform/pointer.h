#pragma once

// The mouse pointer: one switch for the hourglass. Turning it on twice and off
// once leaves the normal pointer; the switch never stacks.
namespace pointer {

void set_busy(bool on);
bool is_busy();

}  // namespace pointer
