// Board profile of LUMO_M16 (Vantora M16; EEPROM model id "lumo_m16").
#include "hp_models.h"

namespace {

tn_HPProfile_t profile = {
    .model = LUMO_M16,
    .name = "Vantora M16",
    .eeprom_id = "",
    .eth_mac = "",
    .zynq = TN_HP_Z7020,
    .osc_rate = 250000000,
    .f_adc_fs = 1.0f,
    .f_adc_rate = 250000000,
    .f_adc_is_sign = true,
    .f_adc_bits = 12,
    .f_adc_count = 2,
    .f_adc_gain = {{1.0f, 1.0f, 0.0f, 0.0f}, {20.0f, 20.0f, 0.0f, 0.0f}},
    .f_is_dac = true,
    .f_dac_fs = 2.0f,
    .f_dac_rate = 250000000,
    .f_dac_is_sign = true,
    .f_dac_bits = 14,
    .f_dac_count = 2,
    .f_dac_gain = {2.0f, 2.0f, 0.0f, 0.0f},
    .is_hv_lv = true,
    .is_ac_dc = true,
    .s_adc_count = 4,
    .s_adc = {{false, 11, 3.5f}, {false, 11, 3.5f}, {false, 11, 3.5f}, {false, 11, 3.5f}},
    .s_dac_count = 4,
    .s_dac = {{false, 8, 1.8f}, {false, 8, 1.8f}, {false, 8, 1.8f}, {false, 8, 1.8f}},
    .is_dac_x5 = true,
    .is_f_calib = true,
    .is_pll_control = true,
    .is_f_adc_filter = false,
    .is_f_dac_t_prot = true,
    .is_att_controller = true,
    .is_ext_trig_lev = true,
    .is_ext_trig_fs = 10,
    .is_ext_trig_is_sign = false,
    .spec_max_rate = 62500000,
    .is_daisy_clock_sync = false,
    .is_dma_094 = true,
    .is_dac_50ohm = true,
    .is_split_trig = true,
    .gpio_n_count = 9,
    .gpio_p_count = 10,
    .ram = 1024,
    .is_e3_hs_gpio = false,
    .is_e3_qspi = false,
    .is_e3_hs_rate = 0,
    .is_e3 = false,
    .is_fpga_calib = true,
};

}  // namespace

tn_HPProfile_t* getProfile_LUMO_M16() { return &profile; }
