// The waveform driver: the server's one user of the hardware API. Each call
// initialises the API (which resets the board) and releases it when done.
#pragma once

// Plays `count` samples (volts as the DMA writer takes them) once on fast output 1
// from the reserved DMA memory. Takes ownership of `samples` (allocated with malloc or
// calloc) and frees it on every path. True on failure, false once the burst started.
bool genSignal(float* samples, unsigned count, unsigned decimation, unsigned size_decimation);

// Drives N-side digital pins 0 to 7 as outputs from the bits of one byte. -1 when the
// API cannot be initialised, else 0.
int setGPIO(unsigned char bits);
