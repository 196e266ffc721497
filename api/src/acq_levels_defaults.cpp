// Channel defaults of the fast inputs and the channel reset.
#include "acq_axi.h"
#include "acq_levels.h"
#include "axi_manager.h"
#include "log.h"
#include "osc.h"
#include "tn_api.h"

int acq_SetDefault(tn_channel_t channel) {
    if (const int s = acq_checkChannel(channel)) return s;
    uint32_t start = 0;
    uint32_t size = 0;
    if (axi_getOSReservedRegion(&start, &size) != TN_SUCCESS) start = 0;

    // Each step on its own: one that the board refuses must not keep the others from
    // their defaults. The nanosecond delays come last, so delays stay in time units.
    acq_SetCalibInFPGA(channel);
    acq_SetAveraging(channel, true);
    acq_SetTriggerSrc(channel, static_cast<tn_acq_trig_src_t>(0));
    acq_SetArmKeep(channel, false);
    acq_SetDecimation(channel, TN_DEC_1);
    acq_SetTriggerDelay(channel, 0);
    acq_SetTriggerDelayNs(channel, 0);
    acq_SetChannelThreshold(channel, 0.0f);
    acq_SetChannelThresholdHyst(channel, ACQ_DEFAULT_HYSTERESIS);
    acq_SetGain(channel, TN_LOW);
    // The coefficients just loaded are what the input is calibrated with: a bypass left
    // by an earlier program would skip them.
    if (tn_HPGetFastADCIsFilterPresentOrDefault()) acq_SetEqFilterBypass(channel, false);
    acq_axi_Enable(channel, false);
    acq_axi_SetBufferBytes(channel, start, 0);
    acq_axi_SetTriggerDelay(channel, 0);
    acq_axi_SetTriggerDelayNs(channel, 0);
    if (tn_HPGetFastADCIsAC_DCOrDefault()) acq_SetAC_DC(channel, TN_DC);
    return TN_SUCCESS;
}

int acq_SetDefaultAll() {
    uint8_t count = 0;
    if (tn_HPGetFastADCChannelsCount(&count) != TN_HP_SUCCESS) {
        TN_LOG_E("Can't get fast ADC channels count");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    for (uint8_t i = 0; i < count; ++i) {
        const int status = acq_SetDefault(static_cast<tn_channel_t>(i));
        if (status != TN_SUCCESS) {
            TN_LOG_E("%s returned \"%s\"\n", "acq_SetDefault((tn_channel_t)i)", tn_GetError(status));
            return status;
        }
    }
    return TN_SUCCESS;
}

int acq_Reset(tn_channel_t channel) {
    acq_SetDefault(channel);
    return osc_ResetWriteStateMachine(channel);
}
