// Print of the housekeeping registers, through a private mapping so it works with or
// without the API initialised. Which registers exist depends on the layout version.
#include <cstdio>
#include <initializer_list>

#include "common.h"
#include "hk_regs.h"
#include "housekeeping.h"

namespace {

struct BitField {
    const char* label;
    uint32_t bit;
};

struct Register {
    const char* label;
    uint32_t offset;
    std::initializer_list<BitField> bits;
};

using namespace hk_reg;

const Register kCommon[] = {
    {"ID", ID, {}},
    {"DNA LOW", DNA_LOW, {}},
    {"DNA HIGH", DNA_HIGH, {}},
    {"Digital Loopback", DIGITAL_LOOP, {}},
    {"Direction P", DIRECTION_P, {}},
    {"Direction N", DIRECTION_N, {}},
    {"Output P", OUTPUT_P, {}},
    {"Output N", OUTPUT_N, {}},
    {"Input P", INPUT_P, {}},
    {"Input N", INPUT_N, {}},
    {"Reserved 2", RESERVED_2, {}},
    {"Reserved 3", RESERVED_3, {}},
    {"LED control", LED_CONTROL, {}},
    {"CAN control", CAN_CONTROL, {{"Enable", CAN_ENABLE}}},
};

const Register kPll = {
    "PLL control", PLL_CONTROL, {{"enable", PLL_ENABLE}, {"refDetected", PLL_REF_DETECTED}, {"locked", PLL_LOCKED}}};

const Register kV1[] = {
    kPll,
    {"IDELAY reset", IDELAY_RESET, {}},
    {"IDELAY CHA", IDELAY_CHA, {}},
    {"IDELAY CHB", IDELAY_CHB, {}},
    {"IDELAY CHC", IDELAY_CHC, {}},
    {"IDELAY CHD", IDELAY_CHD, {}},
};

const Register kV2[] = {
    kPll,
    {"IDELAY reset", IDELAY_RESET, {}},
    {"IDELAY CHA", IDELAY_CHA, {}},
    {"IDELAY CHB", IDELAY_CHB, {}},
    {"ADC SPI Control word", ADC_SPI_CW, {}},
    {"ADC SPI Write data / start transfer", ADC_SPI_WD, {}},
    {"ADC SPI Read data / Transfer busy", ADC_SPI_RD, {}},
    {"DAC SPI Control word", DAC_SPI_CW, {}},
    {"DAC SPI Write data / start transfer", DAC_SPI_WD, {}},
    {"DAC SPI Read data / Transfer busy", DAC_SPI_RD, {}},
};

const Register kV3[] = {
    {"IDELAY reset", IDELAY_RESET_V3, {}},
    {"ADC SPI Control word", ADC_SPI_CW, {}},
    {"ADC SPI Write data / start transfer", ADC_SPI_WD, {}},
    {"ADC SPI Read data / Transfer busy", ADC_SPI_RD, {}},
};

const Register kTail[] = {
    {"FPGA ready", FPGA_READY, {}},
    {"ADC clock frequency meter", FREQ_METER, {}},
};

const Register kExtTrigger = {
    "External trigger",
    EXT_TRIGGER,
    {{"Enable", EXT_TRIG_DAISY_SYNC}, {"gpio_adc_dac", EXT_TRIG_GPIO_OUT}, {"out_selector", EXT_TRIG_OUT_SELECTOR}}};

void print(const volatile uint32_t* base, const Register& r) {
    const uint32_t v = base[r.offset / sizeof(uint32_t)];
    std::printf("%-25s\t0x%X = 0x%08X (%d)\n", r.label, kPhysBase + r.offset, v, static_cast<int>(v));
    for (const BitField& b : r.bits) {
        const uint32_t bit = (v >> b.bit) & 1u;
        std::printf(" - %-39s = 0x%08X (%d)\n", b.label, bit, static_cast<int>(bit));
    }
}

template <size_t N>
void print_all(const volatile uint32_t* base, const Register (&regs)[N]) {
    for (const Register& r : regs) print(base, r);
}

}  // namespace

int hk_printRegset() {
    const hk_version_t version = house_getHKVersion();
    void* window = nullptr;
    int device = -1;
    if (int st = cmn_InitMap(HOUSEKEEPING_BASE_SIZE, HOUSEKEEPING_BASE_ADDR, &window, &device)) return st;
    const volatile uint32_t* base = static_cast<const volatile uint32_t*>(window);
    print_all(base, kCommon);
    switch (version) {
        case HK_V1:
            print_all(base, kV1);
            break;
        case HK_V2:
            print_all(base, kV2);
            break;
        case HK_V3:
            print_all(base, kV3);
            break;
        default:
            break;
    }
    print_all(base, kTail);
    if (version != HK_V3) print(base, kExtTrigger);
    return cmn_ReleaseClose(device, HOUSEKEEPING_BASE_SIZE, &window);
}
