// Synchronisation over the daisy chain: trigger synchronisation is a housekeeping bit;
// clock synchronisation is the chain's transmitter and receiver enabled together, on
// boards whose profile has it.
#include "daisy.h"
#include "housekeeping.h"
#include "tn_api.h"

extern "C" int tn_SetEnableDaisyChainTrigSync(bool enable) { return house_SetEnableDaisyChainSync(enable); }

extern "C" int tn_GetEnableDaisyChainTrigSync(bool* enable) { return house_GetEnableDaisyChainSync(enable); }

extern "C" int tn_SetEnableDiasyChainClockSync(bool enable) {
    if (!tn_HPGetIsDaisyChainClockAvailableOrDefault()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    const int status = daisy_SetTXEnable(enable);
    if (status != TN_SUCCESS) return status;
    return daisy_SetRXEnable(enable);
}

extern "C" int tn_GetEnableDiasyChainClockSync(bool* enable) {
    if (!tn_HPGetIsDaisyChainClockAvailableOrDefault()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    bool tx = false;
    bool rx = false;
    int status = daisy_GetTXEnable(&tx);
    if (status != TN_SUCCESS) return status;
    status = daisy_GetRXEnable(&rx);
    if (status != TN_SUCCESS) return status;
    *enable = tx && rx;
    return TN_SUCCESS;
}
