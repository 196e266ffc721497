/*
 * Turns status codes into fixed texts and supplies the version string for C callers. The error
 * texts are string literals, so they live as long as the process and must not be freed or changed.
 */
#include "tn_api.h"
#include "version.h"

namespace {

// Static, so its storage outlives the call; each tn_GetVersion call passes this same buffer,
// without a lock.
char version[50];

// Indexed by status code; 25 is reserved and never produced.
constexpr const char* kErrorTexts[] = {
    "OK",
    "Failed to Open EEPROM Device.",
    "Failed to open memory device.",
    "Failed to close memory device.",
    "Failed to map memory device.",
    "Failed to unmap memory device.",
    "Value out of range.",
    "LED input direction is not valid.",
    "Modifying read only filed is not allowed.",
    "Writing to input pin is not valid.",
    "Invalid Pin number.",
    "Uninitialized Input Argument.",
    "Failed to Find Calibration Parameters.",
    "Failed to Read Calibration Parameters.",
    "Buffer too small",
    "Invalid parameter value",
    "Unsupported Feature",
    "Data not normalized",
    "Failed to open bus",
    "Failed to close bus",
    "Failed to acquire bus access",
    "Failed to read from the bus",
    "Failed to write to the bus",
    "Extension module not connected",
    "Command not supported",
    "Unknown error",
    "Error allocate memory",
    "Api not initialized",
    "Execution error",
};

}  // namespace

extern "C" const char* tn_GetVersion(void) {
    return tn_formatVersion(version, sizeof version);
}

extern "C" const char* tn_GetError(int code) {
    constexpr int count = sizeof kErrorTexts / sizeof kErrorTexts[0];
    // The 29 texts cover codes 0 to 28, so -1 and 29 both get the fallback instead of reading
    // outside the table.
    if (code < 0 || code >= count) return "Unknown error";
    return kErrorTexts[code];
}
