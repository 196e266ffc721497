// Bringing the instrument API up and down: the mapping step of the register windows
// the board profile calls for, and the initialised flag.
#pragma once

// 0 at program start and after tn_Release; 1 once every window is mapped.
extern int g_api_state;

// Maps the windows (API device, housekeeping, analog mixed-signal, daisy chain, the
// generator on boards with a fast DAC, the oscilloscope blocks). TN_ERR_OUT_OF_RANGE
// without any effect when already initialised; on a failure everything mapped so far
// is released again and the step's status returned.
int tn_InitAdresses();
