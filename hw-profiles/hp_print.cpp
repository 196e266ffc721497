// Profile blocks on standard output, and the public print entry points.
#include <array>
#include <cstdio>

#include "hp_cmn.h"
#include "hp_models.h"

namespace {

constexpr const char* kRule = "***********************************************************************\n";  // 71 '*'

const char* getGainName(int mode) {
    switch (mode) {
        case TN_HP_ADC_GAIN_NORMAL: return "NORMAL (LV)";
        case TN_HP_ADC_GAIN_HIGH: return "HIGH";
        default: return "ERROR GAIN MODE";
    }
}

void printSlow(const char* title, uint8_t count, const tn_HPChannel_t* channels) {
    std::printf("%s\n", title);
    std::printf("\t* Count: %u\n", unsigned{count});
    for (unsigned i = 0; i < count && i < 4; ++i) {
        std::printf("\t\t- Is signed: %u\n", unsigned{channels[i].is_sign});
        std::printf("\t\t- Bits: %u\n", unsigned{channels[i].bits});
        std::printf("\t\t- Full scale: %f\n", static_cast<double>(channels[i].fs));
    }
}

// The order in which the models are listed.
constexpr std::array<tn_HPProfile_t* (*)(), kHpModelCount> kPrintOrder = {
    getProfile_LUMO_M00, getProfile_LUMO_M01, getProfile_LUMO_M02, getProfile_LUMO_M03, getProfile_LUMO_M04,
    getProfile_LUMO_M05, getProfile_LUMO_M06, getProfile_LUMO_M07, getProfile_LUMO_M08, getProfile_LUMO_M09,
    getProfile_LUMO_M10, getProfile_LUMO_M11, getProfile_LUMO_M12, getProfile_LUMO_M13, getProfile_LUMO_M15,
    getProfile_LUMO_M16, getProfile_LUMO_M14, getProfile_LUMO_M17, getProfile_LUMO_M18, getProfile_LUMO_M19,
    getProfile_LUMO_M20, getProfile_LUMO_M21, getProfile_LUMO_M24, getProfile_LUMO_M22, getProfile_LUMO_M23,
    getProfile_LUMO_M25, getProfile_LUMO_M27, getProfile_LUMO_M26, getProfile_LUMO_M28, getProfile_LUMO_M29,
};

}  // namespace

int hp_cmn_Print(const tn_HPProfile_t* p) {
    if (!p) return TN_HP_ERR_NO_PROFILE;
    const auto d = [](auto v) { return static_cast<int>(v); };
    const auto u = [](auto v) { return static_cast<unsigned>(v); };
    const auto f = [](float v) { return static_cast<double>(v); };

    std::printf("%s", kRule);
    std::printf("Board\n");
    std::printf("\t* Board model (tn_HPeModels_t) %d\n", d(p->model));
    std::printf("\t* Board name: %s\n", p->name);
    std::printf("\t* Board model from eeprom: %s\n", p->eeprom_id);
    std::printf("\t* Board MAC address from eeprom: %s\n", p->eth_mac);
    std::printf("\t* Zynq model (tn_HPeZynqModels_t) %d\n", d(p->zynq));
    std::printf("\t* RAM size: %d MB\n", d(p->ram));
    std::printf("\t* Oscillator Rate: %u\n", u(p->osc_rate));
    std::printf("\t* ADC chip Full Scale: %f\n", f(p->f_adc_fs));
    std::printf("\t* DAC chip Full Scale: %f\n", f(p->f_dac_fs));

    std::printf("FAST ADC\n");
    std::printf("\t* Rate: %u\n", u(p->f_adc_rate));
    std::printf("\t* Filter present: %u\n", u(p->is_f_adc_filter));
    std::printf("\t* Spectrum resolution: %u\n", u(p->spec_max_rate));
    std::printf("\t* Count: %u\n", u(p->f_adc_count));
    std::printf("\t* Is signed: %u\n", u(p->f_adc_is_sign));
    std::printf("\t* Bits: %u\n", u(p->f_adc_bits));
    std::printf("\t* HV mode (1:20): %d\n", d(p->is_hv_lv));
    std::printf("\t* AD/DC mode: %d\n", d(p->is_ac_dc));
    for (unsigned i = 0; i < p->f_adc_count && i < 4; ++i) {
        std::printf("\t\t- Channel: %d Gain %s = %f\n", d(i + 1), getGainName(TN_HP_ADC_GAIN_NORMAL),
                    f(p->f_adc_gain[TN_HP_ADC_GAIN_NORMAL][i]));
        std::printf("\t\t- Channel: %d Gain %s = %f\n", d(i + 1), getGainName(TN_HP_ADC_GAIN_HIGH),
                    f(p->f_adc_gain[TN_HP_ADC_GAIN_HIGH][i]));
        std::printf("\n");
    }

    std::printf("FAST DAC\n");
    std::printf("\t* Is present: %u\n", u(p->f_is_dac));
    std::printf("\t* Rate: %u\n", u(p->f_dac_rate));
    std::printf("\t* Count: %u\n", u(p->f_dac_count));
    std::printf("\t* Is signed: %u\n", u(p->f_dac_is_sign));
    std::printf("\t* Bits: %u\n", u(p->f_dac_bits));
    for (unsigned i = 0; i < p->f_dac_count && i < 4; ++i)
        std::printf("\t\t- Channel: %d Out full scale %f\n", d(i + 1), f(p->f_dac_gain[i]));

    printSlow("SLOW ADC", p->s_adc_count, p->s_adc);
    printSlow("SLOW DAC", p->s_dac_count, p->s_dac);

    std::printf("FAST DAC x5 gain: %d\n", d(p->is_dac_x5));
    std::printf("FAST DAC 50 Ohm mode (Hi-Z): %d\n", d(p->is_dac_50ohm));
    std::printf("FAST DAC overheating protection: %d\n", d(p->is_f_dac_t_prot));
    std::printf("FAST ADC/DAC calibration: %d\n", d(p->is_f_calib));
    std::printf("FAST ADC attenuator controller: %d\n", d(p->is_att_controller));
    std::printf("FAST ADC External trigger level available: %d\n", d(p->is_ext_trig_lev));
    std::printf("FAST ADC External trigger level full scale: %d\n", d(p->is_ext_trig_fs));
    std::printf("FAST ADC External trigger level is signed: %d\n", d(p->is_ext_trig_is_sign));
    std::printf("FAST ADC DMA mode support (v0.94): %d\n", d(p->is_dma_094));
    std::printf("FAST ADC Split trigger mode (v0.94): %d\n", d(p->is_split_trig));

    std::printf("\nDaisy chain clock sync support: %u\n", u(p->is_daisy_clock_sync));
    std::printf("GPIO DIO_N count: %u\n", u(p->gpio_n_count));
    std::printf("GPIO DIO_P count: %u\n", u(p->gpio_p_count));

    std::printf("\nE3 Is present: %u\n", u(p->is_e3));
    std::printf("E3 High speed GPIO support: %d\n", d(p->is_e3_hs_gpio));
    std::printf("E3 High speed GPIO rate: %u\n", u(p->is_e3_hs_rate));
    std::printf("E3 QSPI for eMMC support: %d\n", d(p->is_e3_qspi));
    std::printf("Support for calibration on FPGA: %d\n", d(p->is_fpga_calib));

    std::printf("%s", kRule);
    return TN_HP_SUCCESS;
}

int tn_HPPrint(void) {
    int status = TN_HP_SUCCESS;
    const tn_HPProfile_t* p = getProfile(&status);
    if (!p) return status;
    hp_cmn_Print(p);
    return TN_HP_SUCCESS;
}

int tn_HPPrintAll(void) {
    for (auto accessor : kPrintOrder) hp_cmn_Print(accessor());
    return TN_HP_SUCCESS;
}

int tn_HPPrintKeys(void) {
    hp_cmn_PrintKeyHelp();
    return TN_HP_SUCCESS;
}

int tn_HPPrintPivotTable(const char* keys) {
    hp_cmn_PrintPivotTable(keys);
    return TN_HP_SUCCESS;
}
