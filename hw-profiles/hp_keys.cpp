// Key table and the value text of each key.
#include "hp_keys.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "hp_cmn.h"
#include "hp_models.h"

const tn_HPKeyHelp_t table_keys_help[] = {
    {"all", "All parameters"},
    {"model", "ID of board"},
    {"fpga_path", "Path to FPGA bitstream"},
    {"zynq", "Zynq CPU type 0 - 7010,1 - 7020"},
    {"osc_rate", "Oscillator Rate (Hz)"},
    {"f_adc_fs", "Fast ADC full scale (V)"},
    {"f_adc_rate", "Fast ADC rate (Hz)"},
    {"f_adc_is_sign", "Signed value for Fast ADC"},
    {"f_adc_bits", "Number of bits in Fast ADC"},
    {"f_adc_count", "Number of channels in Fast ADC"},
    {"f_adc_gain", "Gain in Fast ADC"},
    {"f_is_dac", "Fast DAC present"},
    {"f_dac_fs", "Fast DAC full scale (V)"},
    {"f_dac_rate", "Fast DAC rate (Hz)"},
    {"f_dac_is_sign", "Signed value for Fast DAC"},
    {"f_dac_bits", "Number of bits in Fast DAC"},
    {"f_dac_count", "Number of channels in Fast DAC"},
    {"f_dac_gain", "Gain in Fast DAC"},
    {"is_hv_lv", "There is a 1:1 and 1:20 divider on the board"},
    {"is_ac_dc", "AD/DC switches are present"},
    {"s_adc_count", "Number of slow ADC channels"},
    {"s_adc_fs", "Slow ADC full scale (V)"},
    {"s_adc_bits", "Number of bits in Slow ADC"},
    {"s_adc_is_sign", "Signed value for Slow ADC"},
    {"s_dac_count", "Number of slow DAC channels"},
    {"s_dac_fs", "Slow DAC full scale (V)"},
    {"s_dac_bits", "Number of bits in Slow DAC"},
    {"s_dac_is_sign", "Signed value for Slow DAC"},
    {"is_dac_x5", "There is a x5 amplifier on the DAC"},
    {"is_f_calib", "Fast DAC/ADC calibration capability is available"},
    {"is_pll_control", "PLL control is present"},
    {"is_f_adc_filter", "Filter for Fast ADC is available"},
    {"is_f_dac_t_prot", "Overheat protection for Fast DAC is available"},
    {"is_att_controller", "Divider controller available"},
    {"is_ext_trig_lev", "External trigger level setting is present"},
    {"is_ext_trig_fs", "Full scale for external trigger"},
    {"is_ext_trig_is_sign", "Signed value at the external trigger level"},
    {"spec_max_rate", "Maximum frequency value for spectrum analyzer"},
    {"is_daisy_clock_sync", "Synchronization via daisy chain"},
    {"is_dma_094", "DMA mode is available in FPGA 0.94"},
    {"is_dac_50ohm", "Support 50 ohm load mode for DAC"},
    {"is_split_trig", "Support split trigger mode"},
    {"gpio_count", "Number of GPIO outputs"},
    {"ram", "Maximum amount of RAM"},
    {"is_e3", "High-speed E3 connector is present"},
    {"is_e3_hs_gpio", "High-speed E3 connector for GPIO is present"},
    {"is_e3_hs_rate", "Rate in E3 HS gpio"},
    {"is_e3_qspi", "QSPI is present in E3"},
    {"is_fpga_calib", "Fast ADC Calibration on FPGA"},
    {nullptr, nullptr},
};

std::string float_to_string_trim(float value) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%f", static_cast<double>(value));
    std::string s;
    if (n >= static_cast<int>(sizeof buf)) {
        s.resize(static_cast<size_t>(n) + 1);
        std::snprintf(s.data(), s.size(), "%f", static_cast<double>(value));
        s.resize(static_cast<size_t>(n));
    } else {
        s = buf;
    }
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

void hp_cmn_PrintKeyHelp() {
    for (const tn_HPKeyHelp_t* k = table_keys_help; k->key; ++k) std::printf("\t\t\t%s - %s\n", k->key, k->desc);
}

namespace {

using Profile = tn_HPProfile_t;
using Getter = std::string (*)(const Profile&);

std::string dec(unsigned value) { return std::to_string(value); }

void append(std::string& s, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) s += part;
}

// Lists run over the channels below the count; the arrays hold four.
unsigned channels(uint8_t count) { return std::min<unsigned>(count, 4); }

std::string slowFs(const tn_HPChannel_t* ch, uint8_t count) {
    std::string s;
    for (unsigned i = 0; i < channels(count); ++i) append(s, {"(", float_to_string_trim(ch[i].fs), ")"});
    return s;
}

template <auto Member>
std::string slowDec(const tn_HPChannel_t* ch, uint8_t count) {
    std::string s;
    for (unsigned i = 0; i < channels(count); ++i) append(s, {"(", dec(ch[i].*Member), ")"});
    return s;
}

template <auto Field>
std::string decField(const Profile& p) {
    return dec(static_cast<unsigned>(p.*Field));
}

template <auto Field>
std::string floatField(const Profile& p) {
    return float_to_string_trim(p.*Field);
}

struct KeyValue {
    const char* key;
    Getter get;
};

#define TN_HP_DEC(field) {#field, decField<&Profile::field>}

constexpr KeyValue kValues[] = {
    {"name", [](const Profile& p) { return std::string(p.name); }},
    TN_HP_DEC(model),
    {"fpga_path",
     [](const Profile& p) {
         const char* name = "";
         hp_cmn_GetFPGAVersion(p.model, &name);
         return std::string(name);
     }},
    {"zynq",
     [](const Profile& p) {
         switch (p.zynq) {
             case TN_HP_Z7010: return std::string("Z7010");
             case TN_HP_Z7020: return std::string("Z7020");
         }
         return std::string("Error");
     }},
    TN_HP_DEC(osc_rate),
    {"f_adc_fs", floatField<&Profile::f_adc_fs>},
    TN_HP_DEC(f_adc_rate),
    TN_HP_DEC(f_adc_is_sign),
    TN_HP_DEC(f_adc_bits),
    TN_HP_DEC(f_adc_count),
    {"f_adc_gain",
     [](const Profile& p) {
         std::string s;
         for (unsigned i = 0; i < channels(p.f_adc_count); ++i)
             append(s, {"(1:1 - ", float_to_string_trim(p.f_adc_gain[0][i]), "/1:20 - ",
                        float_to_string_trim(p.f_adc_gain[1][i]), ")"});
         return s;
     }},
    TN_HP_DEC(f_is_dac),
    {"f_dac_fs", floatField<&Profile::f_dac_fs>},
    TN_HP_DEC(f_dac_rate),
    TN_HP_DEC(f_dac_is_sign),
    TN_HP_DEC(f_dac_bits),
    TN_HP_DEC(f_dac_count),
    {"f_dac_gain",
     [](const Profile& p) {
         std::string s;
         for (unsigned i = 0; i < channels(p.f_dac_count); ++i)
             append(s, {"(", float_to_string_trim(p.f_dac_gain[i]), ")"});
         return s;
     }},
    TN_HP_DEC(is_hv_lv),
    TN_HP_DEC(is_ac_dc),
    TN_HP_DEC(s_adc_count),
    {"s_adc_fs", [](const Profile& p) { return slowFs(p.s_adc, p.s_adc_count); }},
    {"s_adc_bits", [](const Profile& p) { return slowDec<&tn_HPChannel_t::bits>(p.s_adc, p.s_adc_count); }},
    {"s_adc_is_sign", [](const Profile& p) { return slowDec<&tn_HPChannel_t::is_sign>(p.s_adc, p.s_adc_count); }},
    TN_HP_DEC(s_dac_count),
    {"s_dac_fs", [](const Profile& p) { return slowFs(p.s_dac, p.s_dac_count); }},
    {"s_dac_bits", [](const Profile& p) { return slowDec<&tn_HPChannel_t::bits>(p.s_dac, p.s_dac_count); }},
    {"s_dac_is_sign", [](const Profile& p) { return slowDec<&tn_HPChannel_t::is_sign>(p.s_dac, p.s_dac_count); }},
    TN_HP_DEC(is_dac_x5),
    TN_HP_DEC(is_f_calib),
    TN_HP_DEC(is_pll_control),
    TN_HP_DEC(is_f_adc_filter),
    TN_HP_DEC(is_f_dac_t_prot),
    TN_HP_DEC(is_att_controller),
    TN_HP_DEC(is_ext_trig_lev),
    TN_HP_DEC(is_ext_trig_fs),
    TN_HP_DEC(is_ext_trig_is_sign),
    TN_HP_DEC(spec_max_rate),
    TN_HP_DEC(is_daisy_clock_sync),
    TN_HP_DEC(is_dma_094),
    TN_HP_DEC(is_dac_50ohm),
    TN_HP_DEC(is_split_trig),
    {"gpio_count",
     [](const Profile& p) {
         std::string s;
         append(s, {"N=", dec(p.gpio_n_count), " / P= ", dec(p.gpio_p_count)});
         return s;
     }},
    TN_HP_DEC(ram),
    TN_HP_DEC(is_e3),
    TN_HP_DEC(is_e3_hs_gpio),
    TN_HP_DEC(is_e3_hs_rate),
    TN_HP_DEC(is_e3_qspi),
    TN_HP_DEC(is_fpga_calib),
};

#undef TN_HP_DEC

}  // namespace

std::string getValueForKey(int model, const std::string& key) {
    const tn_HPProfile_t* p = hp_cmn_getProfile(model);
    if (!p) {
        std::fprintf(stderr, "[Error] Unknown model %d\n", model);
        return {};
    }
    for (const KeyValue& kv : kValues)
        if (key == kv.key) return kv.get(*p);
    return {};
}
