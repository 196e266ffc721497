/*
 * Checks the conversion of XADC readings from simulated sysfs files into a temperature and supply
 * voltages. Tests write the raw, offset and scale files as text, call the library, and compare
 * both the raw code and the converted value. Failures come in two forms, a missing file, which is
 * logged, and a file without a number. The input monitor is tested apart from the other supplies,
 * since it uses a fixed divider ratio and its own return codes.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "board.h"
#include "periphery_util.h"
#include "sim_sysfs.h"
#include "tn_api.h"

namespace {

namespace sysfs = boardsim::sysfs;
using periphery::stderr_of;

class Sensors : public ::testing::Test {
protected:
    void SetUp() override { boardsim::make_board(); }
};

// Takes text and not numbers, so a case also decides the number format and whether a newline
// follows.
void set_temperature(const std::string& offset, const std::string& raw, const std::string& scale) {
    sysfs::set_xadc("in_temp0_offset", offset);
    sysfs::set_xadc("in_temp0_raw", raw);
    sysfs::set_xadc("in_temp0_scale", scale);
}

TEST_F(Sensors, TemperatureIsRawPlusOffsetTimesScale) {
    struct Case {
        const char *offset, *raw, *scale;
        uint32_t code;
        float celsius;
    };
    // The scale gives thousandths of a degree: (2600 - 2219) * 123.04 / 1000 = 46.878. With raw
    // 2000 the sum is -219, giving -26.946, so the addition must be signed although the raw code
    // is returned unsigned.
    const Case cases[] = {
        {"-2219\n", "2600\n", "123.04\n", 2600, 46.878f},
        {"-2219\n", "2000\n", "123.04\n", 2000, -26.946f},  // below the offset: below zero
        {"0", "0", "123.04", 0, 0.0f},
        {"-2219", "4095", "123.040771484", 4095, 230.8245f},
    };
    for (const Case& c : cases) {
        set_temperature(c.offset, c.raw, c.scale);
        uint32_t raw = 0;
        EXPECT_NEAR(c.celsius, tn_GetCPUTemperature(&raw), 0.005f) << c.raw;
        EXPECT_EQ(c.code, raw);
    }
}

TEST_F(Sensors, TemperatureWithAnUnreadableFileIsMinusOne) {
    struct Case {
        const char* file;
        bool remove;
        const char* reader;  // the routine that names itself in the log line
    };
    // Offset and raw go through the integer reader, scale through the float reader. A null reader
    // marks the cases where the file opens but holds no number, for which nothing is logged.
    const Case cases[] = {{"in_temp0_offset", true, "sens_GetValueFromFile"},
                          {"in_temp0_raw", true, "sens_GetValueFromFile"},
                          {"in_temp0_scale", true, "sens_GetFValueFromFile"},
                          {"in_temp0_offset", false, nullptr},
                          {"in_temp0_raw", false, nullptr},
                          {"in_temp0_scale", false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.remove ? " missing" : " without a number"));
        // Rewrites all three files, since the previous case removed or spoiled one of them.
        set_temperature("-2219", "2600", "123.04");
        if (c.remove)
            std::filesystem::remove(sysfs::xadc_file(c.file));
        else
            sysfs::set_xadc(c.file, "n/a\n");
        uint32_t raw = 77;
        float t = 0;
        std::string err = stderr_of([&] { t = tn_GetCPUTemperature(&raw); });
        EXPECT_EQ(-1.0f, t);
        if (c.remove) {
            EXPECT_NE(std::string::npos,
                      err.find(std::string("[E] {sensors.cpp:") + c.reader + "}("))
                << err;
            EXPECT_NE(std::string::npos, err.find("Can't open " + sysfs::xadc_file(c.file)));
        } else {
            EXPECT_EQ("", err);
        }
    }
}

struct Supply {
    const char* channel;
    int (*get)(uint32_t*, float*);
};

const Supply kSupplies[] = {
    {"in_voltage0_vccint", tn_GetPowerVCCINT},   {"in_voltage1_vccaux", tn_GetPowerVCCAUX},
    {"in_voltage2_vccbram", tn_GetPowerVCCBRAM}, {"in_voltage3_vccpint", tn_GetPowerVCCPINT},
    {"in_voltage4_vccpaux", tn_GetPowerVCCPAUX}, {"in_voltage5_vccoddr", tn_GetPowerVCCDDR},
};

TEST_F(Sensors, EverySupplyReadsItsOwnChannel) {
    // Distinct codes per channel, so a function reading a neighbour's file shows.
    for (size_t i = 0; i < std::size(kSupplies); ++i) {
        // The codes run from 1365 to 1865 in steps of 100. The scale is in millivolts per step, so
        // 1365 * 0.732421875 = 999.76 mV, or 0.99976 V.
        sysfs::set_xadc(std::string(kSupplies[i].channel) + "_raw", std::to_string(1365 + 100 * i) + "\n");
        sysfs::set_xadc(std::string(kSupplies[i].channel) + "_scale", "0.732421875\n");
    }
    for (size_t i = 0; i < std::size(kSupplies); ++i) {
        SCOPED_TRACE(kSupplies[i].channel);
        uint32_t raw = 0;
        float volts = 0;
        ASSERT_EQ(0, kSupplies[i].get(&raw, &volts));
        EXPECT_EQ(1365 + 100 * i, raw);
        EXPECT_NEAR((1365 + 100 * i) * 0.732421875 / 1000.0, volts, 1e-6);
    }
    uint32_t raw = 0;
    float volts = 0;
    ASSERT_EQ(0, tn_GetPowerVCCINT(&raw, &volts));
    EXPECT_NEAR(1.0f, volts, 0.001f);
}

TEST_F(Sensors, SupplyWithAnUnreadableFileIsMinusOne) {
    for (const Supply& s : kSupplies) {
        for (const char* suffix : {"_raw", "_scale"}) {
            for (bool remove : {true, false}) {
                // The board is rebuilt for every combination, otherwise the file damaged in the
                // last pass would still be bad and could hide which one caused the failure.
                boardsim::make_board();
                std::string file = std::string(s.channel) + suffix;
                SCOPED_TRACE(file + (remove ? " missing" : " without a number"));
                if (remove)
                    std::filesystem::remove(sysfs::xadc_file(file));
                else
                    sysfs::set_xadc(file, "\n");
                uint32_t raw = 5;
                float volts = 5.0f;
                std::string err = stderr_of([&] { EXPECT_EQ(-1, s.get(&raw, &volts)); });
                EXPECT_EQ(5.0f, volts);
                if (remove) {
                    // suffix[1] is the letter after the underscore: 'r' for "_raw", which uses the
                    // integer reader, and 's' for "_scale", which uses the float one.
                    const char* reader = suffix[1] == 'r' ? "sens_GetValueFromFile" : "sens_GetFValueFromFile";
                    EXPECT_NE(std::string::npos, err.find(std::string("[E] {sensors.cpp:") + reader + "}(")) << err;
                    EXPECT_NE(std::string::npos, err.find("Can't open " + sysfs::xadc_file(file)));
                }
            }
        }
    }
}

TEST_F(Sensors, SupplyInputMonitorUndoesTheDivider) {
    struct Case {
        const char* text;
        uint32_t code;
        float volts;
    };
    // The voltage is code / 4095 * 60.99 / 4.99. Full scale gives 12.2224 V, and 1675 gives about
    // 4.9994 V, within the tolerance of the value listed.
    const Case cases[] = {{"4095\n", 4095, 12.22244f}, {"0\n", 0, 0.0f}, {"1675", 1675, 4.99934f}};
    for (const Case& c : cases) {
        sysfs::set_xadc("in_voltage12_raw", c.text);
        // Both outputs start at 1, so the row for 0 passes only if they are really written.
        uint32_t raw = 1;
        float volts = 1;
        ASSERT_EQ(0, tn_GetPowerI4(&raw, &volts)) << c.text;
        EXPECT_EQ(c.code, raw);
        EXPECT_NEAR(c.volts, volts, 1e-4f);
    }
    sysfs::set_xadc("in_voltage12_raw", "4095");
    uint32_t raw = 0;
    float volts = 0;
    tn_GetPowerI4(&raw, &volts);
    // At full scale the fraction is exactly 1, so the result is the divider ratio itself and can
    // be held to float precision, tighter than the 1e-4 used above.
    EXPECT_FLOAT_EQ(static_cast<float>(60.99 / 4.99), volts);
}

TEST_F(Sensors, SupplyInputMonitorFailuresLeaveTheOutputs) {
    uint32_t raw = 9;
    float volts = 9.0f;
    sysfs::set_xadc("in_voltage12_raw", "none\n");
    // A file without a number gives 1 here, while a missing file gives -1; the other supplies
    // return -1 for both. In either case raw and volts keep their values.
    EXPECT_EQ(1, tn_GetPowerI4(&raw, &volts));
    EXPECT_EQ(9u, raw);
    EXPECT_EQ(9.0f, volts);

    std::filesystem::remove(sysfs::xadc_file("in_voltage12_raw"));
    std::string err = stderr_of([&] { EXPECT_EQ(-1, tn_GetPowerI4(&raw, &volts)); });
    EXPECT_NE(std::string::npos, err.find("[E] {sensors.cpp:AI4pinGetValueRaw}(")) << err;
    EXPECT_NE(std::string::npos, err.find("Can't open " + sysfs::xadc_file("in_voltage12_raw")));
    EXPECT_EQ(9u, raw);
    EXPECT_EQ(9.0f, volts);
}

}  // namespace
