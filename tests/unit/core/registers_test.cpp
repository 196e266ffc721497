/*
 * Tests the common layer that opens the register device, maps blocks of it and changes bit fields,
 * and the helpers beside it. The mapping tests write a block through the simulator and read it
 * through the mapped window, or the other way round. They share one process-wide device state, so
 * the fixture closes the device after each test. The field tests need no board and use a local
 * variable as the register. The remaining tests cover channel conversion, the debug switch and the
 * reserved memory range read from the device tree.
 */
#include <sys/mman.h>

#include <gtest/gtest.h>

#include "board.h"
#include "common.h"

namespace {

// The board is rebuilt for each test but the device is not opened, so a test that maps through
// cmn_Map has to call cmn_Init itself. The release in TearDown also runs when an assertion has
// ended a test early.
class ApiDevice : public ::testing::Test {
protected:
    void SetUp() override { boardsim::make_board(); }
    void TearDown() override { cmn_Release(); }
};

TEST_F(ApiDevice, OpenTwiceKeepsDescriptorAndReleaseIsIdempotent) {
    // Releasing a device that was never opened counts as success.
    EXPECT_EQ(TN_SUCCESS, cmn_Release());
    ASSERT_EQ(TN_SUCCESS, cmn_Init());
    ASSERT_EQ(TN_SUCCESS, cmn_Init());
    EXPECT_EQ(TN_SUCCESS, cmn_Release());
    EXPECT_EQ(TN_SUCCESS, cmn_Release());
}

TEST_F(ApiDevice, MissingDeviceFailsToOpen) {
    std::remove(boardsim::kApiDevice);
    EXPECT_EQ(TN_ERR_MEM_OPEN, cmn_Init());
    void* w = nullptr;
    EXPECT_EQ(TN_ERR_MEM_MAP, cmn_Map(0x1000, 0, &w));
    EXPECT_EQ(nullptr, w);
}

TEST_F(ApiDevice, MapWithDeviceClosedLeavesWindowUntouched) {
    // The made-up pointer is never dereferenced; it only shows that the output is not written when
    // the device is closed.
    void* w = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(TN_ERR_MEM_MAP, cmn_Map(0x1000, GENERATE_BASE_ADDR, &w));
    EXPECT_EQ(reinterpret_cast<void*>(0x1234), w);
}

// Each map number has its own backing: block k of the register space.
TEST_F(ApiDevice, MapNumbersReachTheirOwnBlocks) {
    boardsim::reg_write(1, 0x10, 0x11111111);
    boardsim::reg_write(2, 0x10, 0x22222222);
    boardsim::reg_write(5, 0x04, 0x55555555);
    ASSERT_EQ(TN_SUCCESS, cmn_Init());
    void* osc = nullptr;
    void* gen = nullptr;
    void* daisy = nullptr;
    ASSERT_EQ(TN_SUCCESS, cmn_Map(OSC_BASE_SIZE, OSC_BASE_ADDR, &osc));
    ASSERT_EQ(TN_SUCCESS, cmn_Map(GENERATE_BASE_SIZE, GENERATE_BASE_ADDR, &gen));
    ASSERT_EQ(TN_SUCCESS, cmn_Map(DAISY_BASE_SIZE, DAISY_BASE_ADDR, &daisy));
    // Offsets are in bytes while the pointer steps in 32-bit words, hence the division: 0x10 is
    // word 4. The volatile access makes each read really go to the mapping.
    auto at = [](void* base, uint32_t off) { return static_cast<volatile uint32_t*>(base) + off / 4; };
    EXPECT_EQ(0x11111111u, *at(osc, 0x10));
    EXPECT_EQ(0x22222222u, *at(gen, 0x10));
    EXPECT_EQ(0x55555555u, *at(daisy, 0x04));

    *at(gen, 0x2FFFC) = 0xCAFEF00D;  // last word of the 0x30000 window
    EXPECT_EQ(0xCAFEF00Du, boardsim::reg_read(2, 0x2FFFC));
    EXPECT_EQ(0u, boardsim::reg_read(3, 0));  // nothing spilled into the next block

    EXPECT_EQ(TN_SUCCESS, cmn_Unmap(OSC_BASE_SIZE, &osc));
    EXPECT_EQ(nullptr, osc);
    EXPECT_EQ(TN_SUCCESS, cmn_Unmap(GENERATE_BASE_SIZE, &gen));
    EXPECT_EQ(TN_SUCCESS, cmn_Unmap(DAISY_BASE_SIZE, &daisy));
}

TEST_F(ApiDevice, UnmapRefusesWindowsThatAreNotMapped) {
    ASSERT_EQ(TN_SUCCESS, cmn_Init());
    void* none = nullptr;
    // Both a null window and the MAP_FAILED left by a refused mapping must be rejected, and the
    // pointer stays as it was.
    void* failed = MAP_FAILED;
    EXPECT_EQ(TN_ERR_MEM_UNMAP, cmn_Unmap(0x1000, &none));
    EXPECT_EQ(TN_ERR_MEM_UNMAP, cmn_Unmap(0x1000, &failed));
    EXPECT_EQ(MAP_FAILED, failed);
    EXPECT_EQ(TN_ERR_MEM_UNMAP, cmn_Unmap(0x1000, nullptr));
    void* w = nullptr;
    ASSERT_EQ(TN_SUCCESS, cmn_Map(HOUSEKEEPING_BASE_SIZE, HOUSEKEEPING_BASE_ADDR, &w));
    ASSERT_EQ(TN_SUCCESS, cmn_Release());
    EXPECT_EQ(TN_ERR_MEM_UNMAP, cmn_Unmap(HOUSEKEEPING_BASE_SIZE, &w));  // device already closed
    EXPECT_NE(nullptr, w);
    // A mapping outlives the descriptor it was made from. cmn_Unmap refuses once the device is
    // closed, so the test has to return the window to the system itself.
    munmap(w, HOUSEKEEPING_BASE_SIZE);
}

TEST_F(ApiDevice, RefusedMappingFails) {
    ASSERT_EQ(TN_SUCCESS, cmn_Init());
    void* w = nullptr;
    EXPECT_EQ(TN_ERR_MEM_MAP, cmn_Map(0, HOUSEKEEPING_BASE_ADDR, &w));  // a zero length is refused
    // Here mmap was reached and its failure value is stored, unlike the closed device, where the
    // pointer keeps its old content. Callers should go by the status, not test for null.
    EXPECT_EQ(MAP_FAILED, w);
    int dev = -1;
    void* p = nullptr;
    EXPECT_EQ(TN_ERR_MEM_MAP, cmn_InitMap(0, HOUSEKEEPING_BASE_ADDR, &p, &dev));
}

// cmn_Init is not called here: cmn_InitMap opens a descriptor of its own and hands it to the
// caller, who gives it back with the window through cmn_ReleaseClose.
TEST_F(ApiDevice, PrivateMappingWorksWithoutTheApiDevice) {
    boardsim::reg_write(4, 0x8, 0xABCD);
    int dev = -1;
    void* w = nullptr;
    ASSERT_EQ(TN_SUCCESS, cmn_InitMap(ANALOG_MIXED_SIGNALS_BASE_SIZE, ANALOG_MIXED_SIGNALS_BASE_ADDR, &w, &dev));
    EXPECT_GE(dev, 0);
    // Index 2 counts 32-bit words and is the byte offset 0x8 written above.
    EXPECT_EQ(0xABCDu, static_cast<volatile uint32_t*>(w)[2]);
    EXPECT_EQ(TN_SUCCESS, cmn_ReleaseClose(dev, ANALOG_MIXED_SIGNALS_BASE_SIZE, &w));
    EXPECT_EQ(nullptr, w);
    EXPECT_EQ(TN_ERR_MEM_UNMAP, cmn_ReleaseClose(-1, ANALOG_MIXED_SIGNALS_BASE_SIZE, &w));

    std::remove(boardsim::kApiDevice);
    EXPECT_EQ(TN_ERR_MEM_OPEN, cmn_InitMap(0x30, ANALOG_MIXED_SIGNALS_BASE_ADDR, &w, &dev));
}

TEST(RegisterAccess, SetValueRefusesBitsOutsideMaskWithoutTouchingRegister) {
    volatile uint32_t reg = 0x130;
    uint32_t current = 0xDEAD;
    // Bit 4 of 0x12 lies outside the mask 0x0F, so the whole call is refused and no part of the
    // value is written.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, cmn_SetValue(&reg, 0x12, 0x0F, &current));
    EXPECT_EQ(0x130u, reg);
    EXPECT_EQ(0xDEADu, current);
    EXPECT_EQ(TN_SUCCESS, cmn_SetValue(&reg, 0x5, 0x0F, &current));
    EXPECT_EQ(0x135u, reg);
    // The last argument receives the full register after the change, not just the field.
    EXPECT_EQ(0x135u, current);
}

TEST(RegisterAccess, ShiftedFieldsKeepNeighbours) {
    volatile uint32_t reg = 0xFFFFFFFF;
    uint32_t current = 0;
    // The mask is given unshifted; moved up by 16 it covers bits 16 to 29. Writing 0x2A5 there
    // turns 0xC000FFFF into 0xC2A5FFFF, and reading returns the field shifted back down.
    EXPECT_EQ(TN_SUCCESS, cmn_SetShiftedValue(&reg, 0x0, 0x3FFF, 16, &current));
    EXPECT_EQ(0xC000FFFFu, reg);  // bits 30 and 31 lie outside the field
    EXPECT_EQ(TN_SUCCESS, cmn_SetShiftedValue(&reg, 0x2A5, 0x3FFF, 16, &current));
    EXPECT_EQ(0xC2A5FFFFu, reg);
    uint32_t v = 0;
    EXPECT_EQ(TN_SUCCESS, cmn_GetShiftedValue(&reg, &v, 0x3FFF, 16));
    EXPECT_EQ(0x2A5u, v);
    EXPECT_EQ(TN_SUCCESS, cmn_GetValue(&reg, &v, 0xFF));
    EXPECT_EQ(0xFFu, v);
    // A one-bit field at bit 30 takes the top byte from 0xC2 to 0x82 and leaves bit 31 alone.
    EXPECT_EQ(TN_SUCCESS, cmn_SetShiftedValue(&reg, 0, 1, 30, &current));
    EXPECT_EQ(0x82A5FFFFu, reg);
    EXPECT_EQ(0x82A5FFFFu, current);
}

TEST(RegisterAccess, SetAndUnsetBits) {
    volatile uint32_t reg = 0x10;
    // Setting adds to the bits already there, 0x10 | 0x3 = 0x13, whereas cmn_SetValue replaces the
    // field.
    EXPECT_EQ(TN_SUCCESS, cmn_SetBits(&reg, 0x3, 0xF));
    EXPECT_EQ(0x13u, reg);
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, cmn_SetBits(&reg, 0x30, 0xF));
    // Bit 4 is set in the register but lies outside the mask, so it may not be cleared.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, cmn_UnsetBits(&reg, 0x10, 0xF));
    EXPECT_EQ(0x13u, reg);
    EXPECT_EQ(TN_SUCCESS, cmn_UnsetBits(&reg, 0x1, 0xF));
    EXPECT_EQ(0x12u, reg);
}

TEST(RegisterAccess, AreBitsSet) {
    bool r = false;
    EXPECT_EQ(TN_SUCCESS, cmn_AreBitsSet(0x6, 0x6, 0x7, &r));
    EXPECT_TRUE(r);
    // All requested bits have to be set; 0x4 holds one of the two in 0x6, which is not enough.
    EXPECT_EQ(TN_SUCCESS, cmn_AreBitsSet(0x4, 0x6, 0x7, &r));
    EXPECT_FALSE(r);
    // Preset to true so that the check below can tell an untouched result from one set to false.
    r = true;
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, cmn_AreBitsSet(0x8, 0x8, 0x7, &r));
    EXPECT_TRUE(r);
}

TEST(Converters, MapSelectors) {
    EXPECT_EQ(TN_CH_4_CALIB, convertCh(TN_CH_4));
    // The index counts from zero, so 2 is the third channel and 4, used in the death test, is the
    // first invalid one.
    EXPECT_EQ(TN_CH_3, convertChFromIndex(2));
    EXPECT_EQ(TN_CH_3_CALIB, convertPINCh(TN_AIN2));
    EXPECT_EQ(TN_CH_2_CALIB, convertPINCh(TN_AOUT1));
    EXPECT_EQ(TN_AC_CALIB, convertPower(TN_AC));
}

TEST(ConvertersDeathTest, ImpossibleInputEndsTheProcess) {
    // The line number is left open so that edits to the source don't break the test, while the
    // function signature and the value must match. The parentheses are escaped because the text is
    // a regular expression.
    EXPECT_EXIT(convertPINCh(static_cast<tn_apin_t>(8)), ::testing::ExitedWithCode(1),
                "Fatal error at line [0-9]+, file common.cpp:tn_channel_calib_t convertPINCh\\(tn_apin_t\\) "
                "Convert from PIN 8\n");
    EXPECT_EXIT(convertCh(static_cast<tn_channel_t>(-1)), ::testing::ExitedWithCode(1), "Convert from -1\n");
    EXPECT_EXIT(convertChFromIndex(4), ::testing::ExitedWithCode(1), "convertChFromIndex.*Convert from 4\n");
    EXPECT_EXIT(convertPower(static_cast<tn_acq_ac_dc_mode_t>(2)), ::testing::ExitedWithCode(1), "Convert from 2\n");
}

TEST(Debug, SwitchTurnsOnAndStaysOn) {
    // The switch stays on once set, so it is thrown in a child to keep it from reaching later
    // tests.
    EXPECT_IN_CHILD({
        EXPECT_FALSE(cmn_isEnableDebugReg());
        EXPECT_EQ(TN_SUCCESS, tn_EnableDebugReg());
        EXPECT_TRUE(cmn_isEnableDebugReg());
    });
}

// The bytes are the content of the device tree file; start and size are expected on failure too.
struct DtCase {
    std::vector<uint8_t> bytes;
    int status;
    uint32_t start;
    uint32_t size;
};

class ReservedMemory : public ::testing::TestWithParam<DtCase> {};

TEST_P(ReservedMemory, ReadsBigEndianWords) {
    boardsim::make_board();
    // The string is built from iterators because the data contains zero bytes, at which a C string
    // would end.
    boardsim::write_file(boardsim::kDtReg, std::string(GetParam().bytes.begin(), GetParam().bytes.end()));
    // The preset 7 shows that both outputs are written in every case, with 0 on failure.
    uint32_t start = 7, size = 7;
    EXPECT_EQ(GetParam().status, cmn_GetReservedMemory(&start, &size));
    EXPECT_EQ(GetParam().start, start);
    EXPECT_EQ(GetParam().size, size);
}

// Two big-endian 32-bit words are read, so 0, 0, 1, 0 is 0x100, and a ninth byte is ignored. With
// four bytes the start would be readable, yet both results are 0: a half-read range is not handed
// out.
INSTANTIATE_TEST_SUITE_P(
    DeviceTree, ReservedMemory,
    ::testing::Values(DtCase{{0, 0, 0, 0x10, 0, 0, 1, 0}, TN_SUCCESS, 0x10, 0x100},
                      DtCase{{0x01, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0xAA}, TN_SUCCESS, 0x1000000, 0x800000},
                      DtCase{{0, 0, 0, 0x10}, TN_ERR_MEM_OPEN, 0, 0}, DtCase{{}, TN_ERR_MEM_OPEN, 0, 0}));

TEST(ReservedMemoryMissing, ReportsTheFileAndFails) {
    // Leaves the device tree file out, so the open itself fails; the status is the same as for a
    // file that is too short.
    boardsim::make_board({.devicetree = false});
    uint32_t start = 7, size = 7;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(TN_ERR_MEM_OPEN, cmn_GetReservedMemory(&start, &size));
    EXPECT_EQ("[FATAL ERROR] Error open: /sys/firmware/devicetree/base/reserved-memory/buffer@1000000/reg\n",
              ::testing::internal::GetCapturedStderr());
    EXPECT_EQ(0u, start);
    EXPECT_EQ(0u, size);
}

}  // namespace
