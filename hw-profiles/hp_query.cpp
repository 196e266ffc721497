// Public profile queries. Each reads one field of the selected record; the first form
// reports detection failures, the OrDefault twin falls back to LUMO_M00.
#include <cstdint>
#include <cstring>

#include "hp_cmn.h"

namespace {

constexpr uint32_t kMaxChannels = 4;

bool validChannel(uint32_t channel, uint8_t count) { return channel < count && channel < kMaxChannels; }

template <auto Field, typename T>
int readField(T* value) {
    int status = TN_HP_SUCCESS;
    const tn_HPProfile_t* p = getProfile(&status);
    if (!p) return status;
    *value = static_cast<T>(p->*Field);
    return TN_HP_SUCCESS;
}

template <auto Field, typename T>
T readFieldOrDefault() {
    return static_cast<T>(getProfileDefualt()->*Field);
}

// Slow converter channel Member of the array Channels, valid below Count.
template <auto Count, auto Channels, auto Member, typename T>
int readSlow(uint32_t channel, T* value) {
    int status = TN_HP_SUCCESS;
    const tn_HPProfile_t* p = getProfile(&status);
    if (!p) return status;
    if (!validChannel(channel, p->*Count)) return TN_HP_ERR_BAD_CHANNEL;
    *value = static_cast<T>((p->*Channels)[channel].*Member);
    return TN_HP_SUCCESS;
}

// An invalid channel answers for channel 0.
template <auto Count, auto Channels, auto Member, typename T>
T readSlowOrDefault(uint32_t channel) {
    const tn_HPProfile_t* p = getProfileDefualt();
    if (!validChannel(channel, p->*Count)) channel = 0;
    return static_cast<T>((p->*Channels)[channel].*Member);
}

// A C caller may pass any int as the mode; take its bits rather than trusting the
// enumeration's two values.
uint32_t gainRow(const tn_HPADCGainMode_t& mode) {
    static_assert(sizeof(mode) == sizeof(uint32_t));
    uint32_t row = 0;
    std::memcpy(&row, &mode, sizeof row);
    return row;
}

float fastAdcGain(const tn_HPProfile_t* p, uint32_t channel, uint32_t row, bool* ok) {
    // f_adc_gain has rows for the 1:1 and 1:20 ranges only; any other mode is as
    // invalid as a channel outside the count.
    *ok = validChannel(channel, p->f_adc_count) && row <= TN_HP_ADC_GAIN_HIGH;
    return *ok ? p->f_adc_gain[row][channel] : 0.0f;
}

}  // namespace

// Queries without a twin.
int tn_HPGetModel(tn_HPeModels_t* value) { return readField<&tn_HPProfile_t::model>(value); }
int tn_HPGetModelName(const char** value) { return readField<&tn_HPProfile_t::name>(value); }
int tn_HPGetModelEEPROM(const char** value) { return readField<&tn_HPProfile_t::eeprom_id>(value); }
int tn_HPGetModelETH_MAC_Address(const char** value) { return readField<&tn_HPProfile_t::eth_mac>(value); }

// Query name, written type, field.
#define TN_HP_FIELD_QUERIES(X)                                               \
    X(tn_HPGetZynqModel, tn_HPeZynqModels_t, zynq)                           \
    X(tn_HPGetDDRSize, uint32_t, ram)                                        \
    X(tn_HPGetBaseSpeedHz, uint32_t, osc_rate)                               \
    X(tn_HPGetBaseFastADCSpeedHz, uint32_t, f_adc_rate)                      \
    X(tn_HPGetHWADCFullScale, float, f_adc_fs)                               \
    X(tn_HPGetHWDACFullScale, float, f_dac_fs)                               \
    X(tn_HPGetSpectrumFastADCSpeedHz, uint32_t, spec_max_rate)               \
    X(tn_HPGetFastADCChannelsCount, uint8_t, f_adc_count)                    \
    X(tn_HPGetFastADCIsSigned, bool, f_adc_is_sign)                          \
    X(tn_HPGetFastADCBits, uint8_t, f_adc_bits)                              \
    X(tn_HPIsFastDAC_Present, bool, f_is_dac)                                \
    X(tn_HPGetFastDACIsTempProtection, bool, is_f_dac_t_prot)                \
    X(tn_HPGetBaseFastDACSpeedHz, uint32_t, f_dac_rate)                      \
    X(tn_HPGetFastDACChannelsCount, uint8_t, f_dac_count)                    \
    X(tn_HPGetFastDACIsSigned, bool, f_dac_is_sign)                          \
    X(tn_HPGetFastDACBits, uint8_t, f_dac_bits)                              \
    X(tn_HPGetFastADCIsLV_HV, bool, is_hv_lv)                                \
    X(tn_HPGetFastADCIsAC_DC, bool, is_ac_dc)                                \
    X(tn_HPGetFastADCIsFilterPresent, bool, is_f_adc_filter)                 \
    X(tn_HPGetSlowADCChannelsCount, uint8_t, s_adc_count)                    \
    X(tn_HPGetSlowDACChannelsCount, uint8_t, s_dac_count)                    \
    X(tn_HPGetIsGainDACx5, bool, is_dac_x5)                                  \
    X(tn_HPGetIsDAC50OhmMode, bool, is_dac_50ohm)                            \
    X(tn_HPGetIsCalibrationLogicPresent, bool, is_f_calib)                   \
    X(tn_HPGetIsPLLControlEnable, bool, is_pll_control)                      \
    X(tn_HPGetIsAttenuatorControllerPresent, bool, is_att_controller)        \
    X(tn_HPGetIsExternalTriggerLevelPresent, bool, is_ext_trig_lev)          \
    X(tn_HPGetIsExternalTriggerIsSigned, bool, is_ext_trig_is_sign)          \
    X(tn_HPGetIsDaisyChainClockAvailable, bool, is_daisy_clock_sync)         \
    X(tn_HPGetIsDMAinv0_94, bool, is_dma_094)                                \
    X(tn_HPGetFastADCIsSplitTrigger, bool, is_split_trig)                    \
    X(tn_HPGetGPIO_N_Count, uint8_t, gpio_n_count)                           \
    X(tn_HPGetGPIO_P_Count, uint8_t, gpio_p_count)                           \
    X(tn_HPGetIsE3HighSpeedGPIO, bool, is_e3_hs_gpio)                        \
    X(tn_HPGetIsE3HighSpeedGPIORate, uint32_t, is_e3_hs_rate)                \
    X(tn_HPGetIsE3QSPIeMMC, bool, is_e3_qspi)                                \
    X(tn_HPGetIsE3Present, bool, is_e3)                                      \
    X(tn_HPGetIsCalibInFPGA, bool, is_fpga_calib)

#define TN_HP_DEFINE_FIELD_QUERY(name, type, field)                                      \
    int name(type* value) { return readField<&tn_HPProfile_t::field>(value); }           \
    type name##OrDefault(void) { return readFieldOrDefault<&tn_HPProfile_t::field, type>(); }

TN_HP_FIELD_QUERIES(TN_HP_DEFINE_FIELD_QUERY)

// The only twin not named after its query.
int tn_HPGetIsExternalTriggerFullScale(float* value) { return readField<&tn_HPProfile_t::is_ext_trig_fs>(value); }
float tn_HPGetIsExternalTriggerFullScalePresentOrDefault(void) {
    return readFieldOrDefault<&tn_HPProfile_t::is_ext_trig_fs, float>();
}

// Query name, written type, channel count, channel array, channel member.
#define TN_HP_SLOW_QUERIES(X)                                                \
    X(tn_HPGetSlowADCIsSigned, bool, s_adc_count, s_adc, is_sign)            \
    X(tn_HPGetSlowADCBits, uint8_t, s_adc_count, s_adc, bits)                \
    X(tn_HPGetSlowADCFullScale, float, s_adc_count, s_adc, fs)               \
    X(tn_HPGetSlowDACIsSigned, bool, s_dac_count, s_dac, is_sign)            \
    X(tn_HPGetSlowDACBits, uint8_t, s_dac_count, s_dac, bits)                \
    X(tn_HPGetSlowDACFullScale, float, s_dac_count, s_dac, fs)

#define TN_HP_DEFINE_SLOW_QUERY(name, type, count, channels, member)                          \
    int name(uint32_t channel, type* value) {                                                 \
        return readSlow<&tn_HPProfile_t::count, &tn_HPProfile_t::channels, &tn_HPChannel_t::member>( \
            channel, value);                                                                  \
    }                                                                                         \
    type name##OrDefault(uint32_t channel) {                                                  \
        return readSlowOrDefault<&tn_HPProfile_t::count, &tn_HPProfile_t::channels,           \
                                 &tn_HPChannel_t::member, type>(channel);                     \
    }

TN_HP_SLOW_QUERIES(TN_HP_DEFINE_SLOW_QUERY)

int tn_HPGetFastADCGain(uint32_t channel, tn_HPADCGainMode_t mode, float* value) {
    int status = TN_HP_SUCCESS;
    const tn_HPProfile_t* p = getProfile(&status);
    if (!p) return status;
    bool ok = false;
    *value = fastAdcGain(p, channel, gainRow(mode), &ok);
    return ok ? TN_HP_SUCCESS : TN_HP_ERR_BAD_CHANNEL;
}

float tn_HPGetFastADCGainOrDefault(uint32_t channel, tn_HPADCGainMode_t mode) {
    bool ok = false;
    return fastAdcGain(getProfileDefualt(), channel, gainRow(mode), &ok);
}

int tn_HPGetFastDACOutFullScale(uint32_t channel, float* value) {
    int status = TN_HP_SUCCESS;
    const tn_HPProfile_t* p = getProfile(&status);
    if (!p) return status;
    if (!validChannel(channel, p->f_dac_count)) return TN_HP_ERR_BAD_CHANNEL;
    *value = p->f_dac_gain[channel];
    return TN_HP_SUCCESS;
}

float tn_HPGetFastDACOutFullScaleOrDefault(uint32_t channel) {
    const tn_HPProfile_t* p = getProfileDefualt();
    return validChannel(channel, p->f_dac_count) ? p->f_dac_gain[channel] : 0.0f;
}

int tn_HPGetFPGAVersion(const char** name) {
    tn_HPeModels_t model = LUMO_M00;
    if (tn_HPGetModel(&model) != TN_HP_SUCCESS) {
        *name = "";
        return TN_HP_ERR_UNKNOWN_MODEL;
    }
    return hp_cmn_GetFPGAVersion(model, name);
}
