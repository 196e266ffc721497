// The per-call setup of the on-chip sample readers: memory, range, coupling, width,
// sign, volt scaling and the calibration triple.
#include "acq_data_calib.h"

#include "acq_control.h"
#include "common.h"
#include "log.h"
#include "osc.h"

// The readers' lines carry the reader's signature.
#define READER_LOG_E(sig, ...) ::tn_log::line('E', __FILE__, sig, __LINE__, __VA_ARGS__)

// Gathers what a sample reader needs before its loop: the memory pointer, range, coupling, width,
// sign, volt scaling and calibration. The stored range and coupling from acq_readerSetup select
// the calibration in acq_readerCalibration, so the setup has to be filled first. Most failures are
// folded into TN_ERR_OUT_OF_RANGE, and some are logged under the reader's signature passed in as
// sig.
const volatile uint32_t* acq_getRawBuffer(tn_channel_t channel) {
    if (acq_checkChannel(channel) != TN_SUCCESS) return nullptr;
    switch (static_cast<int>(channel)) {
        case 0: return osc_GetDataBufferChA();
        case 1: return osc_GetDataBufferChB();
        case 2: return osc_GetDataBufferChC();
        case 3: return osc_GetDataBufferChD();
        default: return nullptr;
    }
}

int acq_readerSetup(tn_channel_t channel, acq_reader_setup_t* setup, const char* sig) {
    if (acq_GetGain(channel, &setup->range) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (acq_GetAC_DC(channel, &setup->coupling) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    int status = tn_HPGetFastADCBits(&setup->bits);
    // The sign is asked for only once the width is known, so the logged status belongs to the
    // first query that failed.
    if (status == 0) status = tn_HPGetFastADCIsSigned(&setup->is_signed);
    if (status != 0) {
        READER_LOG_E(sig, "Get calibaration: %d", status);
        return TN_ERR_OUT_OF_RANGE;
    }
    return TN_SUCCESS;
}

int acq_voltSetup(tn_channel_t channel, acq_volt_setup_t* volts) {
    if (acq_GetOffset(channel, &volts->offset) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    // This is the factor of the stored range, so a range changed between two reads scales the
    // later one differently.
    if (acq_GetGainV(channel, &volts->range_gain) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (tn_HPGetHWADCFullScale(&volts->full_scale) != 0) return TN_ERR_OUT_OF_RANGE;
    return TN_SUCCESS;
}

int acq_readerCalibration(tn_channel_t channel, const acq_reader_setup_t& setup, bool uncorrected,
                          acq_calib_triple_t* triple, const char* sig) {
    // The table is indexed without a check here; the caller must have passed the channel through
    // acq_checkChannel first.
    if (is_calib_fpga_ch[channel]) {
        if (uncorrected) {
            double gain = 0.0;
            int32_t offset = 0;
            int status = osc_GetCalibGainInFPGA(channel, &gain);
            if (status == TN_SUCCESS) status = osc_GetCalibOffsetInFPGA(channel, setup.bits, &offset);
            if (status != TN_SUCCESS) {
                READER_LOG_E(sig, "Get calibaration: %d", status);
                return TN_ERR_OUT_OF_RANGE;
            }
            // Samples of such a channel arrive already corrected and cannot be turned back, so
            // only an exactly neutral setting counts as uncorrected: gain 1.0 with offset 0
            // passes, gain 1.0 with offset 3 is refused.
            if (gain != 1.0 || offset != 0) {
                READER_LOG_E(sig, "This mode is not supported. For this mode need reset calib to Zero in api.");
                return TN_ERR_COMMAND_NOT_SUPPORTED;
            }
        }
        *triple = ACQ_CALIB_IDENTITY;
        return TN_SUCCESS;
    }
    uint_gain_calib_t calib{};
    int status;
    // The two ranges have separate calibration values, and the coupling picks among them; any
    // other stored range is refused rather than read with the wrong set.
    if (setup.range == TN_LOW) {
        status = tn_CalibGetFastADCCalibValueI(convertCh(channel), convertPower(setup.coupling), &calib);
    } else if (setup.range == TN_HIGH) {
        status = tn_CalibGetFastADCCalibValue_1_20I(convertCh(channel), convertPower(setup.coupling), &calib);
    } else {
        READER_LOG_E(sig, "Unknown mode: %d", static_cast<int>(setup.range));
        return TN_ERR_OUT_OF_RANGE;
    }
    if (status != 0) {
        READER_LOG_E(sig, "Get calibaration: %d", status);
        return TN_ERR_OUT_OF_RANGE;
    }
    *triple = {calib.gain, calib.base, calib.offset};
    return TN_SUCCESS;
}
