// Prints the board model detected from the EEPROM and a few of its profile values.
#include <cstdio>

#include "tn_api.h"

int main() {
    tn_HPeModels_t model;
    int status = tn_HPGetModel(&model);
    if (status != TN_HP_SUCCESS) {
        std::fprintf(stderr, "\nno board model detected (status %d)\n", status);
        return 1;
    }
    const char* name = nullptr;
    const char* eeprom = nullptr;
    const char* mac = nullptr;
    tn_HPGetModelName(&name);
    tn_HPGetModelEEPROM(&eeprom);
    tn_HPGetModelETH_MAC_Address(&mac);
    std::printf("model:            %d (%s)\n", static_cast<int>(model), name);
    std::printf("eeprom id:        %s\n", eeprom);
    std::printf("mac:              %s\n", mac);
    std::printf("base clock:       %u Hz\n", static_cast<unsigned>(tn_HPGetBaseSpeedHzOrDefault()));
    std::printf("fast ADC:         %u x %u bit at %u Hz\n", tn_HPGetFastADCChannelsCountOrDefault(),
                tn_HPGetFastADCBitsOrDefault(), static_cast<unsigned>(tn_HPGetBaseFastADCSpeedHzOrDefault()));
    if (tn_HPIsFastDAC_PresentOrDefault())
        std::printf("fast DAC:         %u x %u bit at %u Hz\n", tn_HPGetFastDACChannelsCountOrDefault(),
                    tn_HPGetFastDACBitsOrDefault(), static_cast<unsigned>(tn_HPGetBaseFastDACSpeedHzOrDefault()));
    else
        std::printf("fast DAC:         none\n");
    std::printf("library version:  %s\n", tn_GetVersion());
    return 0;
}
