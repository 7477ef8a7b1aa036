#pragma once
// The ballistics engine: the trajectory step and its loop, wind drift, lead
// and energy, the compensation of the ballistic coefficient, the peak search,
// the zero-angle solver, the chronograph velocity, the scope-adjustment
// searches and the coefficient calculator. No Qt, no I/O.

#include "ballistic/adjust_search.h"
#include "ballistic/bc_search.h"
#include "ballistic/compensation.h"
#include "ballistic/drift.h"
#include "ballistic/searches.h"
#include "ballistic/step.h"
