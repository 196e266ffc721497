// Runs every profile query, first form and OrDefault twin, against the expected profile
// of one model, for a board that either detects that model or fails detection.
#pragma once

#include <string>

namespace profiles_test {

struct Outcome {
    int status = 0;            // what every first-form query must return
    std::string message;       // what every query must print on standard error
    std::string eeprom_id;     // tn_HPGetModelEEPROM after a successful detection
    std::string eth_mac;       // tn_HPGetModelETH_MAC_Address after a successful detection
};

// `model` names the expected answers: those of the detected model, or of LUMO_M00 for
// the twins when detection fails (then first forms must write nothing).
void checkAllQueries(int model, const Outcome& outcome);

}  // namespace profiles_test
