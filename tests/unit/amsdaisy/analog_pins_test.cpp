// Slow analog pins: output codes in the analog mixed-signal block, input codes from
// their XADC files, volts both ways, ranges, refusals and the output reset.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "amsdaisy_fixture.h"
#include "sim_sysfs.h"

using namespace amsdaisy;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

constexpr uint32_t kDac0 = 0x20;
constexpr uint32_t kSentinel = 0xA5A5A5A5;

void fill_ams(uint32_t word) {
    for (uint32_t off = 0; off < 0x30; off += 4) set_ams_reg(off, word);
}

// Input n and its XADC file, in the board's (not the pins') channel order.
const char* const kInputFiles[] = {"in_voltage9_raw", "in_voltage11_raw", "in_voltage10_raw", "in_voltage8_raw",
                                   "in_voltage12_raw"};

}  // namespace

// Output n owns dac word n: one whole-word store of code << 16 (low half written 0),
// the other eleven words untouched; the read gives bits 16 and up within 8 bits.
TEST(AnalogOut, RawCodeReachesItsOwnWord) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        Mapped m;
        for (unsigned pin = 0; pin < 4; ++pin) {
            fill_ams(kSentinel);
            EXPECT_EQ(TN_SUCCESS, tn_AOpinSetValueRaw(pin, 0x80 + pin));
            for (uint32_t off = 0; off < 0x30; off += 4) {
                const uint32_t want = off == kDac0 + 4 * pin ? (0x80 + pin) << 16 : kSentinel;
                EXPECT_EQ(want, ams_reg(off)) << "pin " << pin << " offset " << off;
            }
            set_ams_reg(kDac0 + 4 * pin, 0x12345678);
            uint32_t code = 0;
            EXPECT_EQ(TN_SUCCESS, tn_AOpinGetValueRaw(pin, &code));
            EXPECT_EQ(0x34u, code) << "pin " << pin;
            EXPECT_EQ(TN_SUCCESS, tn_ApinGetValueRaw(static_cast<tn_apin_t>(pin), &code));
            EXPECT_EQ(0x34u, code) << "pin " << pin;
        }
        // The largest 8-bit code is taken, the next one refused with the word kept.
        EXPECT_EQ(TN_SUCCESS, tn_AOpinSetValueRaw(0, 255));
        EXPECT_EQ(0x00FF0000u, ams_reg(kDac0));
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_AOpinSetValueRaw(0, 256));
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_ApinSetValueRaw(TN_AOUT0, 0xFFFFFFFF));
        EXPECT_EQ(0x00FF0000u, ams_reg(kDac0));
    });
}

// Volts to codes on the 8-bit 1.8 V outputs: 256 * v / 1.8 rounded half away from
// zero, clamped to 0..255; a NaN gives 0.
TEST(AnalogOut, VoltsToCodes) {
    struct Case {
        float volts;
        uint32_t code;
    };
    const Case cases[] = {
        {0.9f, 128},  {1.0f, 142},   {5.0f, 255},    {-1.0f, 0},  {1.8f, 255}, {0.0f, 0},
        {0.45f, 64},  {1.79f, 255},  {1.78f, 253},   {0.0035f, 0}, {0.0036f, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 255},
    };
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        Mapped m;
        for (const Case& c : cases) {
            for (unsigned pin = 0; pin < 4; ++pin) {
                set_ams_reg(kDac0 + 4 * pin, kSentinel);
                EXPECT_EQ(TN_SUCCESS, tn_AOpinSetValue(pin, c.volts)) << c.volts;
                EXPECT_EQ(c.code << 16, ams_reg(kDac0 + 4 * pin)) << c.volts << " pin " << pin;
            }
            EXPECT_EQ(TN_SUCCESS, tn_ApinSetValue(TN_AOUT2, c.volts));
            EXPECT_EQ(c.code << 16, ams_reg(kDac0 + 8)) << c.volts;
        }
    });
}

// Codes read back as volts: code * 1.8 / 256.
TEST(AnalogOut, CodesToVolts) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        Mapped m;
        ASSERT_EQ(TN_SUCCESS, tn_AOpinSetValue(0, 0.9f));
        float v = -1;
        uint32_t code = 0;
        EXPECT_EQ(TN_SUCCESS, tn_AOpinGetValue(0, &v, &code));
        EXPECT_EQ(128u, code);
        EXPECT_EQ(0.9f, v);
        for (uint32_t c : {0u, 1u, 142u, 255u}) {
            set_ams_reg(kDac0 + 12, (c << 16) | 0xFFFF);
            EXPECT_EQ(TN_SUCCESS, tn_ApinGetValue(TN_AOUT3, &v, &code));
            EXPECT_EQ(c, code);
            EXPECT_EQ(static_cast<float>(c) * 1.8f / 256.0f, v) << c;
        }
    });
}

// Numbers outside each operation's range: 10, nothing written, outputs untouched.
// Inputs cannot be written; negative pins reach the outputs as large indexes.
TEST(AnalogPins, NumbersOutOfRangeAreRefused) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        Mapped m;
        fill_ams(kSentinel);
        for (unsigned pin : {4u, 5u, 7u, 8u, 0xFFFFFFFFu}) {
            EXPECT_EQ(TN_ERR_INVALID_PIN, tn_AOpinSetValueRaw(pin, 0)) << pin;
            EXPECT_EQ(TN_ERR_INVALID_PIN, tn_AOpinSetValue(pin, 1.0f)) << pin;
            uint32_t code = 77;
            float v = 7.0f, lo = 7.0f, hi = 7.0f;
            EXPECT_EQ(TN_ERR_INVALID_PIN, tn_AOpinGetValueRaw(pin, &code)) << pin;
            EXPECT_EQ(TN_ERR_INVALID_PIN, tn_AOpinGetValue(pin, &v, &code)) << pin;
            EXPECT_EQ(TN_ERR_INVALID_PIN, tn_AOpinGetRange(pin, &lo, &hi)) << pin;
            EXPECT_EQ(77u, code);
            EXPECT_EQ(7.0f, v);
            EXPECT_EQ(7.0f, lo);
            EXPECT_EQ(7.0f, hi);
        }
        for (int pin : {4, 7, 8, -1}) {
            const auto p = static_cast<tn_apin_t>(pin);
            EXPECT_EQ(TN_ERR_INVALID_PIN, tn_ApinSetValueRaw(p, 0)) << pin;
            EXPECT_EQ(TN_ERR_INVALID_PIN, tn_ApinSetValue(p, 1.0f)) << pin;
        }
        for (int pin : {8, 9, -1, -4}) {
            const auto p = static_cast<tn_apin_t>(pin);
            uint32_t code = 77;
            float v = 7.0f, lo = 7.0f, hi = 7.0f;
            EXPECT_EQ(TN_ERR_INVALID_PIN, tn_ApinGetValueRaw(p, &code)) << pin;
            EXPECT_EQ(TN_ERR_INVALID_PIN, tn_ApinGetValue(p, &v, &code)) << pin;
            EXPECT_EQ(TN_ERR_INVALID_PIN, tn_ApinGetRange(p, &lo, &hi)) << pin;
            EXPECT_EQ(77u, code);
            EXPECT_EQ(7.0f, v);
            EXPECT_EQ(7.0f, lo);
        }
        for (unsigned pin : {5u, 9u, 0xFFFFFFFFu}) {
            uint32_t code = 77;
            float v = 7.0f;
            EXPECT_EQ(TN_ERR_INVALID_PIN, tn_AIpinGetValueRaw(pin, &code)) << pin;
            EXPECT_EQ(TN_ERR_INVALID_PIN, tn_AIpinGetValue(pin, &v, &code)) << pin;
            EXPECT_EQ(77u, code);
            EXPECT_EQ(7.0f, v);
        }
        for (uint32_t off = 0; off < 0x30; off += 4) EXPECT_EQ(kSentinel, ams_reg(off)) << off;
    });
}

// Each input reads its own XADC file (input 4 only directly), as a fresh read every
// time; codes become code * 3.5 / 2048, without a clamp.
TEST(AnalogIn, EachInputReadsItsFile) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        for (unsigned in = 0; in < 5; ++in) boardsim::sysfs::set_xadc(kInputFiles[in], std::to_string(100 + in) + "\n");
        for (unsigned in = 0; in < 5; ++in) {
            uint32_t code = 0;
            EXPECT_EQ(TN_SUCCESS, tn_AIpinGetValueRaw(in, &code));
            EXPECT_EQ(100 + in, code) << "input " << in;
            if (in < 4) {
                code = 0;
                EXPECT_EQ(TN_SUCCESS, tn_ApinGetValueRaw(static_cast<tn_apin_t>(TN_AIN0 + in), &code));
                EXPECT_EQ(100 + in, code) << "pin " << 4 + in;
            }
        }
        struct Case {
            const char* text;
            uint32_t code;
            float volts;
        };
        const Case cases[] = {
            {"1024\n", 1024, 1.75f},
            {"0", 0, 0.0f},
            {"4095\n", 4095, 4095.0f * 3.5f / 2048.0f},
            // Beyond 4294967 a 32-bit product code * 1000 would wrap.
            {"5000000\n", 5000000, 5000000.0f * 3.5f / 2048.0f},
        };
        for (const Case& c : cases) {
            boardsim::sysfs::set_xadc("in_voltage8_raw", c.text);
            float v = -1;
            uint32_t code = 1;
            EXPECT_EQ(TN_SUCCESS, tn_AIpinGetValue(3, &v, &code)) << c.text;
            EXPECT_EQ(c.code, code);
            EXPECT_EQ(c.volts, v) << c.text;
            v = -1;
            EXPECT_EQ(TN_SUCCESS, tn_ApinGetValue(TN_AIN3, &v, &code)) << c.text;
            EXPECT_EQ(c.volts, v) << c.text;
        }
    });
}

// Input 4 is the supply input monitor: its volts are the monitor's (behind the 60.99 to
// 4.99 divider, 4095 codes for 1 V), not slow ADC channel 0's 3.5 V over 2048 codes,
// which input 0 keeps.
TEST(AnalogIn, InputFourReadsTheSupplyMonitorInVolts) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        for (uint32_t c : {0u, 1024u, 1675u, 4095u}) {
            SCOPED_TRACE(c);
            boardsim::sysfs::set_xadc("in_voltage12_raw", std::to_string(c) + "\n");
            boardsim::sysfs::set_xadc("in_voltage9_raw", std::to_string(c) + "\n");
            uint32_t monitor_code = 1;
            float monitor = -1;
            ASSERT_EQ(0, tn_GetPowerI4(&monitor_code, &monitor));
            uint32_t code = 1;
            float v = -1;
            ASSERT_EQ(TN_SUCCESS, tn_AIpinGetValue(4, &v, &code));
            EXPECT_EQ(c, code);
            EXPECT_EQ(monitor, v);
            EXPECT_NEAR(c / 4095.0 * 60.99 / 4.99, v, 1e-5);
            ASSERT_EQ(TN_SUCCESS, tn_AIpinGetValue(0, &v, &code));
            EXPECT_EQ(c, code);
            EXPECT_EQ(static_cast<float>(c) * 3.5f / 2048.0f, v);
            ASSERT_EQ(TN_SUCCESS, tn_ApinGetValue(TN_AIN0, &v, &code));
            EXPECT_EQ(static_cast<float>(c) * 3.5f / 2048.0f, v);
        }
    });
}

// A file without a number, or no file at all: 1, outputs untouched.
TEST(AnalogIn, FileWithoutNumber) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        for (const char* text : {"", "\n", "abc\n"}) {
            boardsim::sysfs::set_xadc("in_voltage9_raw", text);
            uint32_t code = 77;
            float v = 7.0f;
            EXPECT_EQ(TN_ERR_EEPROM_OPEN, tn_AIpinGetValueRaw(0, &code)) << '"' << text << '"';
            EXPECT_EQ(TN_ERR_EEPROM_OPEN, tn_AIpinGetValue(0, &v, &code));
            EXPECT_EQ(TN_ERR_EEPROM_OPEN, tn_ApinGetValue(TN_AIN0, &v, &code));
            EXPECT_EQ(77u, code);
            EXPECT_EQ(7.0f, v);
        }
        std::remove(boardsim::sysfs::xadc_file("in_voltage12_raw").c_str());
        uint32_t code = 77;
        EXPECT_EQ(TN_ERR_EEPROM_OPEN, tn_AIpinGetValueRaw(4, &code));
        EXPECT_EQ(77u, code);
    });
}

TEST(AnalogPins, Ranges) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        for (int pin = 0; pin < 8; ++pin) {
            float lo = 7.0f, hi = 7.0f;
            EXPECT_EQ(TN_SUCCESS, tn_ApinGetRange(static_cast<tn_apin_t>(pin), &lo, &hi));
            EXPECT_EQ(0.0f, lo) << pin;
            EXPECT_EQ(pin < 4 ? 1.8f : 3.5f, hi) << pin;
            if (pin < 4) {
                lo = hi = 7.0f;
                EXPECT_EQ(TN_SUCCESS, tn_AOpinGetRange(static_cast<unsigned>(pin), &lo, &hi));
                EXPECT_EQ(0.0f, lo);
                EXPECT_EQ(1.8f, hi);
            }
        }
    });
}

TEST(AnalogOut, ResetZeroesTheFourWords) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        Mapped m;
        fill_ams(kSentinel);
        EXPECT_EQ(TN_SUCCESS, tn_AOpinReset());
        for (uint32_t off = 0; off < 0x30; off += 4) EXPECT_EQ(off >= kDac0 ? 0u : kSentinel, ams_reg(off)) << off;
        fill_ams(kSentinel);
        EXPECT_EQ(TN_SUCCESS, tn_ApinReset());
        EXPECT_EQ(0u, ams_reg(kDac0 + 12));
    });
}

// Without the window the outputs touch nothing and say so with 27; the reset logs
// its first failure and stops.
TEST(AnalogOut, WindowNotMapped) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        fill_ams(kSentinel);
        uint32_t code = 77;
        float v = 7.0f;
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_AOpinSetValueRaw(0, 1));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_AOpinSetValue(1, 1.0f));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_AOpinGetValueRaw(2, &code));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_AOpinGetValue(3, &v, &code));
        EXPECT_EQ(77u, code);
        EXPECT_EQ(7.0f, v);
        CaptureStderr();
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_AOpinReset());
        const std::string err = GetCapturedStderr();
        EXPECT_PRED2(matches_lines, err,
                     log_line_pattern('E', "analog_pins.cpp", "int tn_AOpinReset()",
                                      "tn_AOpinSetValueRaw(pin, 0) returned \"Api not initialized\"\n"))
            << err;
        // Released windows are not mapped either; releasing an unmapped one fails.
        ASSERT_EQ(TN_SUCCESS, cmn_Init());
        ASSERT_EQ(TN_SUCCESS, ams_Init());
        EXPECT_EQ(TN_SUCCESS, ams_Release());
        EXPECT_EQ(TN_ERR_MEM_UNMAP, ams_Release());
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_AOpinSetValueRaw(0, 1));
        cmn_Release();
        for (uint32_t off = 0; off < 0x30; off += 4) EXPECT_EQ(kSentinel, ams_reg(off)) << off;
    });
}

// Without a detected board every query fails: one error line naming the quantity, 6,
// whether the input's file read succeeded or not; outputs untouched.
TEST(AnalogPins, ProfileQueryFails) {
    boardsim::make_board({.hw_rev = "no_such_board"});
    EXPECT_IN_CHILD({
        Mapped m;
        fill_ams(kSentinel);
        boardsim::sysfs::set_xadc("in_voltage9_raw", "1000\n");
        boardsim::sysfs::set_xadc("in_voltage11_raw", "");
        struct Case {
            const char* func;
            const char* msg;
            int (*call)();
        };
        static uint32_t code = 77;
        static float v = 7.0f;
        const Case cases[] = {
            {"int tn_AOpinSetValueRaw(unsigned int, uint32_t)", "Can't get slow DAC bits",
             [] { return tn_AOpinSetValueRaw(0, 1); }},
            {"int tn_AOpinGetValueRaw(unsigned int, uint32_t*)", "Can't get slow DAC bits",
             [] { return tn_AOpinGetValueRaw(1, &code); }},
            {"int tn_AOpinSetValue(unsigned int, float)", "Can't get slow DAC full scale",
             [] { return tn_AOpinSetValue(2, 1.0f); }},
            {"int tn_AIpinGetValue(unsigned int, float*, uint32_t*)", "Can't get slow ADC full scale",
             [] { return tn_AIpinGetValue(0, &v, &code); }},
            // The voltage reads ask the profile before they judge the raw read.
            {"int tn_AOpinGetValue(unsigned int, float*, uint32_t*)", "Can't get slow DAC full scale",
             [] { return tn_AOpinGetValue(3, &v, &code); }},
            {"int tn_AIpinGetValue(unsigned int, float*, uint32_t*)", "Can't get slow ADC full scale",
             [] { return tn_AIpinGetValue(1, &v, &code); }},
            {"int tn_AIpinGetValue(unsigned int, float*, uint32_t*)", "Can't get slow ADC full scale",
             [] { return tn_AIpinGetValue(4, &v, &code); }},
        };
        for (const Case& c : cases) {
            CaptureStderr();
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, c.call()) << c.func;
            const std::string err = GetCapturedStderr();
            // Our line ends the text: the profile layer reports the failed detection
            // first, in a text of its own.
            EXPECT_PRED2(matches_lines, err, "[^]*" + log_line_pattern('E', "analog_pins.cpp", c.func, c.msg))
                << err;
        }
        EXPECT_EQ(77u, code);
        EXPECT_EQ(7.0f, v);
        for (uint32_t off = 0; off < 0x30; off += 4) EXPECT_EQ(kSentinel, ams_reg(off)) << off;
    });
}
