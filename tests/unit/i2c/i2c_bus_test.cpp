// The I2C target layer and its bus access, against the simulated adapter.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "board.h"
#include "sim_i2c.h"
#include "tn_api.h"

namespace sim = boardsim::i2c;

namespace {

constexpr uint8_t kChip = 0x40;    // a plain register chip laid by the tests
constexpr uint8_t kAbsent = 0x41;  // nothing answers here

// Each test starts with a new board, one register chip, and the library's target set to that chip
// on /dev/i2c-0. Path, address and force flag live in the library between calls, so SetUp must set
// all three again. KernelHeldAddressNeedsForce, for example, ends with force mode on.
class I2cBus : public ::testing::Test {
protected:
    void SetUp() override {
        boardsim::make_board({});
        sim::add_chip(kChip, sim::Chip::Registers);
        ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_setForceMode(false));
        ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_InitDevice("/dev/i2c-0", kChip));
        // Cleared last, so the entry counts in the tests cover only transfers the test itself
        // makes.
        sim::clear_log();
    }
};

// Counts the entries of /proc/self/fd except "." and "..". The descriptor that opendir holds
// during the scan is counted too, so compare two results of this function and don't read one as an
// exact total.
int count_open_fds() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
    return n;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts newline characters, so a last line without one is not counted.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

TEST(I2cTarget, FreshProcessHasNoAddressAndRefusesTransfers) {
    boardsim::make_board({});
    // addr and force start as the opposite of what is expected (0 and true), so an accessor that
    // returns success without writing fails here. The read must be refused with v still 0x5A and
    // no entry in the bus log.
    EXPECT_IN_CHILD({
        int addr = 0;
        bool force = true;
        EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_getDevAddress(&addr));
        EXPECT_EQ(-1, addr);
        EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_getForceMode(&force));
        EXPECT_FALSE(force);
        uint8_t v = 0x5A;
        testing::internal::CaptureStderr();
        EXPECT_EQ(TN_HW_ERR_I2C_INIT, tn_I2C_SMBUS_Read(0, &v));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_PRED2(contains, err, "[E] {i2c.cpp:i2c_SMBUS_Read}(");
        EXPECT_PRED2(contains, err, ") Device address not set.\n");
        EXPECT_EQ(0x5A, v);
        EXPECT_TRUE((sim::log()).empty());
    });
}

TEST(I2cTarget, AddressLimits) {
    // A valid address set beforehand, which must survive every refused call in the loop below.
    ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_InitDevice("/dev/i2c-0", 0x30));
    // The neighbours of the range, -1 and both int extremes, the smallest written as a subtraction
    // because its magnitude does not fit an int literal. 0x103 has the low byte 0x03, so it would
    // pass if the address were cut to 8 bits before the range check.
    for (int bad : {0x02, 0x78, -1, 0x7FFFFFFF, -0x7FFFFFFF - 1, 0x103}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(TN_HW_ERR_I2C_INIT, tn_I2C_InitDevice("/dev/i2c-9", bad)) << bad;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_PRED2(contains, err, "Device address out of range [0x03-0x77].") << bad;
        int addr = 0;
        tn_I2C_getDevAddress(&addr);
        EXPECT_EQ(0x30, addr) << bad;
    }
    for (int good : {0x03, 0x77}) {
        EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_InitDevice("/dev/i2c-0", good));
        int addr = 0;
        tn_I2C_getDevAddress(&addr);
        EXPECT_EQ(good, addr);
    }
}

// A refused call leaves the whole target as it was: path and address.
TEST(I2cTarget, PathLimitsAndRefusedCallsChangeNothing) {
    boardsim::make_board({});
    sim::add_chip(kChip, sim::Chip::Registers);
    // A known value behind the first target: reading 0x77 after the refused calls proves that both
    // path and address are still in force.
    sim::set_reg(kChip, 0x10, 0x77);
    ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_InitDevice("/dev/i2c-0", kChip));

    // "/dev/" has 5 characters, so 250 more give 255, the longest path accepted; one further
    // character must be refused.
    std::string longest = "/dev/" + std::string(250, 'x');
    ASSERT_EQ(255u, longest.size());
    std::string too_long = longest + "y";

    // Addresses 0x21 and 0x22 are within range, so only the path can cause these refusals. Unlike
    // a bad address, a bad path writes no log line.
    testing::internal::CaptureStderr();
    EXPECT_EQ(TN_HW_ERR_I2C_INIT, tn_I2C_InitDevice(too_long.c_str(), 0x21));
    EXPECT_EQ(TN_HW_ERR_I2C_INIT, tn_I2C_InitDevice(nullptr, 0x22));
    EXPECT_TRUE((testing::internal::GetCapturedStderr()).empty());

    int addr = 0;
    tn_I2C_getDevAddress(&addr);
    EXPECT_EQ(kChip, addr);
    uint8_t v = 0;
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_Read(0x10, &v));  // still the old path
    EXPECT_EQ(0x77, v);

    // The 255-character path is taken; it names no adapter, so the open fails.
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_InitDevice(longest.c_str(), 0x23));
    // Setting the target does not open the node. A path that names nothing is therefore accepted
    // above and shows up only at the first transfer, as an init error and not as a read error.
    testing::internal::CaptureStderr();
    EXPECT_EQ(TN_HW_ERR_I2C_INIT, tn_I2C_SMBUS_Read(0x10, &v));
    EXPECT_PRED2(contains, testing::internal::GetCapturedStderr(),
                 "Unable to open device node ERROR: 2: No such file or directory");
}

TEST_F(I2cBus, ByteWordAndCommandTransfers) {
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_Write(0x10, 0xA5));
    EXPECT_EQ(0xA5, sim::reg(kChip, 0x10));
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_WriteWord(0x20, 0x1234));  // low byte first
    EXPECT_EQ(0x34, sim::reg(kChip, 0x20));
    EXPECT_EQ(0x12, sim::reg(kChip, 0x21));

    uint8_t b = 0;
    uint16_t w = 0;
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_Read(0x10, &b));
    EXPECT_EQ(0xA5, b);
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_ReadWord(0x20, &w));
    EXPECT_EQ(0x1234, w);

    // Send byte sets the chip's pointer, receive byte reads there.
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_WriteCommand(0x21));
    // The word write above left 0x12, its high byte, in register 0x21, so b must change from 0xA5
    // to 0x12.
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_ReadCommand(&b));
    EXPECT_EQ(0x12, b);

    auto log = sim::log();
    // Six library calls, six entries: each call is a single bus transaction, and looking at
    // registers through sim::reg adds none.
    ASSERT_EQ(6u, log.size());
    std::vector<sim::Op> ops;
    for (auto& e : log) {
        EXPECT_EQ(kChip, e.addr);
        EXPECT_EQ(0, e.err);
        ops.push_back(e.op);
    }
    // Register contents alone could not tell one word write from two byte writes, so the kind and
    // order of the transactions are compared as well.
    EXPECT_EQ((std::vector<sim::Op>{sim::Op::WriteByteData, sim::Op::WriteWordData, sim::Op::ReadByteData,
                                    sim::Op::ReadWordData, sim::Op::SendByte, sim::Op::ReceiveByte}),
              ops);
}

TEST_F(I2cBus, BlockAndPlainTransfers) {
    const uint8_t data[3] = {1, 2, 3};
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_WriteBuffer(0x30, data, 3));
    // An SMBus block write carries its count byte first.
    EXPECT_EQ(3, sim::reg(kChip, 0x30));
    EXPECT_EQ(1, sim::reg(kChip, 0x31));
    EXPECT_EQ(3, sim::reg(kChip, 0x33));

    uint8_t buf[32] = {};
    // count goes in as the number of bytes wanted and comes back as the number read.
    int count = 4;
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_ReadBuffer(0x30, buf, &count));
    EXPECT_EQ(4, count);
    // The block read returns plain registers and does not interpret a count. Starting at 0x30 it
    // therefore yields the stored count byte 3 first, then the data 1, 2, 3.
    EXPECT_EQ((std::vector<uint8_t>{3, 1, 2, 3}), std::vector<uint8_t>(buf, buf + 4));

    const uint8_t plain[3] = {0x40, 0xDE, 0xAD};  // pointer, then data
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_IOCTL_WriteBuffer(plain, 3));
    EXPECT_EQ(0xDE, sim::reg(kChip, 0x40));
    EXPECT_EQ(0xAD, sim::reg(kChip, 0x41));
    // Writing a single byte only moves the chip's pointer; the separate read that follows starts
    // there. Without it the read would start wherever the previous write left the pointer.
    const uint8_t ptr = 0x40;
    ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_IOCTL_WriteBuffer(&ptr, 1));
    uint8_t back[2] = {};
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_IOCTL_ReadBuffer(back, 2));
    EXPECT_EQ(0xDE, back[0]);
    EXPECT_EQ(0xAD, back[1]);
}

TEST_F(I2cBus, FullBlockIsCarried) {
    uint8_t data[32];
    // The values run from 0x80 to 0x9F. The count byte takes register 0x00, so data[i] lands in
    // register i + 1 and the last one, 0x9F, in 0x20. The read below starts at 0x01 to skip the
    // count.
    for (int i = 0; i < 32; ++i) data[i] = uint8_t(0x80 + i);
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_WriteBuffer(0x00, data, 32));
    EXPECT_EQ(32, sim::reg(kChip, 0x00));
    EXPECT_EQ(0x9F, sim::reg(kChip, 0x20));
    uint8_t buf[32] = {};
    int count = 32;
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_ReadBuffer(0x01, buf, &count));
    EXPECT_EQ(32, count);
    EXPECT_EQ(0x9F, buf[31]);
}

// A block read asks libi2c for at most one block, whatever the count (its low 8 bits
// would read nothing for 256); the count written back is what was read, so nothing is
// lost unseen.
TEST_F(I2cBus, BlockReadBeyondOneBlockReadsOneBlockAndSaysSo) {
    // Registers 0 to 63 hold 0xA0 to 0xDF, all different, so a byte from the wrong register is
    // noticed, also beyond the first block.
    for (int r = 0; r < 64; ++r) sim::set_reg(kChip, uint8_t(r), uint8_t(0xA0 + r));
    struct Case {
        int requested, read;
    };
    // 33 is the first count above a block. Cut to 8 bits, 256 and 512 become 0, 258 becomes 2 and
    // 288 becomes 32, so the rows cover a truncated count that reads nothing, too little, or
    // seemingly the right amount.
    const Case cases[] = {{33, 32}, {40, 32}, {255, 32}, {256, 32}, {258, 32}, {288, 32}, {512, 32}, {INT32_MAX, 32}};
    for (const Case& c : cases) {
        sim::clear_log();
        uint8_t buf[300];
        // The filler 0x5A lies outside the expected 0xA0 to 0xBF, so any byte written past the 32
        // returned is caught by the all_of check below.
        std::fill(std::begin(buf), std::end(buf), 0x5A);
        int count = c.requested;
        EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_ReadBuffer(0x00, buf, &count)) << c.requested;
        EXPECT_EQ(c.read, count) << c.requested;
        for (int i = 0; i < c.read; ++i) EXPECT_EQ(0xA0 + i, buf[i]) << c.requested << " byte " << i;
        EXPECT_TRUE(std::all_of(buf + c.read, std::end(buf), [](uint8_t v) { return v == 0x5A; })) << c.requested;
        const auto log = sim::log();
        ASSERT_EQ(1u, log.size()) << c.requested;
        EXPECT_EQ(sim::Op::ReadI2cBlock, log[0].op);
        EXPECT_EQ(size_t(c.read), log[0].data.size());
    }
}

// Counts that a request cannot carry are refused before any bus traffic: a block write
// above one block (libi2c would drop the rest and report success), negative counts,
// and plain transfers whose 16-bit length would wrap.
TEST_F(I2cBus, CountsATransferCannotCarryAreRefused) {
    uint8_t buf[300] = {};
    // 33 is one above the limit, while 256 and 288 have the low bytes 0 and 32 and would look
    // acceptable after narrowing to 8 bits.
    for (int bad : {33, 40, 256, 288, -1}) {
        EXPECT_EQ(TN_HW_ERR_INVALID_VALUE, tn_I2C_SMBUS_WriteBuffer(0x00, buf, bad)) << bad;
    }
    for (int bad : {-1, -32, -256}) {
        int count = bad;
        EXPECT_EQ(TN_HW_ERR_INVALID_VALUE, tn_I2C_SMBUS_ReadBuffer(0x00, buf, &count)) << bad;
        // A refused read must leave the caller's count alone; it is not set to 0.
        EXPECT_EQ(bad, count);
    }
    // In 16 bits, 0x10000 wraps to 0, 0x10002 to 2 and -1 to 0xFFFF, so the check has to be made
    // on the full int.
    for (int bad : {-1, 0x10000, 0x10002}) {
        EXPECT_EQ(TN_HW_ERR_INVALID_VALUE, tn_I2C_IOCTL_ReadBuffer(buf, bad)) << bad;
        EXPECT_EQ(TN_HW_ERR_INVALID_VALUE, tn_I2C_IOCTL_WriteBuffer(buf, bad)) << bad;
    }
    EXPECT_TRUE((sim::log()).empty());
    // A register of the simulated chip that was never written reads 0xFF, so this value means
    // nothing reached it.
    EXPECT_EQ(0xFF, sim::reg(kChip, 0x00));
}

TEST_F(I2cBus, NullBuffersAndCountAreRefusedSilently) {
    uint8_t buf[4] = {};
    int count = 4;
    testing::internal::CaptureStderr();
    // The counts passed here are valid, so the null pointer alone decides the status, which
    // differs from the one for a bad count.
    EXPECT_EQ(TN_HW_ERR_I2C_NULL_BUFFER, tn_I2C_SMBUS_ReadBuffer(0, nullptr, &count));
    EXPECT_EQ(TN_HW_ERR_I2C_NULL_BUFFER, tn_I2C_SMBUS_ReadBuffer(0, buf, nullptr));
    EXPECT_EQ(TN_HW_ERR_I2C_NULL_BUFFER, tn_I2C_SMBUS_WriteBuffer(0, nullptr, 1));
    EXPECT_EQ(TN_HW_ERR_I2C_NULL_BUFFER, tn_I2C_IOCTL_ReadBuffer(nullptr, 1));
    EXPECT_EQ(TN_HW_ERR_I2C_NULL_BUFFER, tn_I2C_IOCTL_WriteBuffer(nullptr, 1));
    EXPECT_TRUE((testing::internal::GetCapturedStderr()).empty());
    EXPECT_TRUE((sim::log()).empty());
}

TEST_F(I2cBus, KernelHeldAddressNeedsForce) {
    ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_InitDevice("/dev/i2c-0", sim::kEepromAddr));
    sim::set_reg(sim::kEepromAddr, 0x04, 0x42);
    uint8_t v = 0;
    testing::internal::CaptureStderr();
    // Linux refuses the I2C_SLAVE request for an address that a kernel driver holds. The call
    // fails at that step, before any transfer, which is why the log stays empty.
    EXPECT_EQ(TN_HW_ERR_I2C_SLAVE, tn_I2C_SMBUS_Read(0x04, &v));
    EXPECT_PRED2(contains, testing::internal::GetCapturedStderr(), "Could not set I2C_SLAVE.\n");
    EXPECT_TRUE((sim::log()).empty());

    // The flag takes effect at the next transfer, with no new tn_I2C_InitDevice needed.
    ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_setForceMode(true));
    bool force = false;
    tn_I2C_getForceMode(&force);
    EXPECT_TRUE(force);
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_Read(0x04, &v));
    EXPECT_EQ(0x42, v);
}

// One row per transfer function, shared by the tests for an absent chip and for a missing adapter.
// The calls are lambdas without captures, since only those convert to a plain function pointer.
struct FailCase {
    const char* name;  // the bus-access routine, named in the log line
    int (*call)();
    // Written as numbers, 61 for reads and 62 for writes, so renumbering the library's codes fails
    // the test.
    int status;
    const char* message;
};

// These are globals because the lambdas in the table cannot capture locals. Their starting values
// are compared after the failed calls, so no row may change them on failure.
uint8_t g_out8 = 0x5A;
uint16_t g_out16 = 0x5A5A;
int g_count = 4;
uint8_t g_buf[8] = {};

// Matched letter for letter against the log, including capitals. Where a message ends in 6, that
// is the errno value ENXIO.
const FailCase kFailCases[] = {
    {"i2c_SBMUS_read_byte", [] { return tn_I2C_SMBUS_Read(1, &g_out8); }, 61, "I2C Read operation failed.\n"},
    {"i2c_SBMUS_read_word", [] { return tn_I2C_SMBUS_ReadWord(1, &g_out16); }, 61, "I2C Read operation failed.\n"},
    {"i2c_SBMUS_read_command", [] { return tn_I2C_SMBUS_ReadCommand(&g_out8); }, 61, "I2C Read operation failed.\n"},
    {"i2c_SBMUS_read_buffer", [] { return tn_I2C_SMBUS_ReadBuffer(1, g_buf, &g_count); }, 61,
     "I2C Read operation failed - 6.\n"},
    {"i2c_SBMUS_write_byte", [] { return tn_I2C_SMBUS_Write(1, 2); }, 62, "I2C Write Operation failed.\n"},
    {"i2c_SBMUS_write_word", [] { return tn_I2C_SMBUS_WriteWord(1, 2); }, 62, "I2C Write Operation failed.\n"},
    {"i2c_SBMUS_write_command", [] { return tn_I2C_SMBUS_WriteCommand(1); }, 62, "I2C Write Operation failed - 6.\n"},
    {"i2c_SBMUS_write_buffer", [] { return tn_I2C_SMBUS_WriteBuffer(1, g_buf, 2); }, 62,
     "I2C Write Operation failed - 6.\n"},
    {"i2c_IOCTL_read_buffer", [] { return tn_I2C_IOCTL_ReadBuffer(g_buf, 2); }, 61, "I2C Read operation failed - 6.\n"},
    {"i2c_IOCTL_write_buffer", [] { return tn_I2C_IOCTL_WriteBuffer(g_buf, 2); }, 62,
     "I2C Write operation failed - 6.\n"},
};

// An absent chip (no acknowledge, ENXIO): each operation's own line and status, the
// out-parameters untouched, and no descriptor left open.
TEST_F(I2cBus, AbsentChipFailsEachTransfer) {
    ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_InitDevice("/dev/i2c-0", kAbsent));
    // Taken before the loop, so a descriptor left open by any one of the failing calls makes the
    // later count differ.
    const int fds = count_open_fds();
    for (const FailCase& c : kFailCases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.status, c.call()) << c.name;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_PRED2(contains, err, std::string("[E] {i2c-helper.cpp:") + c.name + "}(") << c.name;
        EXPECT_PRED2(contains, err, c.message) << c.name;
        EXPECT_EQ(1, lines(err)) << c.name;
    }
    EXPECT_EQ(0x5A, g_out8);
    EXPECT_EQ(0x5A5A, g_out16);
    EXPECT_EQ(4, g_count);
    EXPECT_EQ(fds, count_open_fds());
    auto log = sim::log();
    // An attempt that nobody acknowledges is still logged, once per row; a retry inside the
    // library would raise the count.
    ASSERT_EQ(std::size(kFailCases), log.size());
    for (auto& e : log) EXPECT_EQ(ENXIO, e.err);
}

TEST_F(I2cBus, UnopenableAdapter) {
    // With the node gone, every call stops at the open. All rows then share the init status and
    // message, and the status and message in the table are not used.
    ASSERT_EQ(0, ::unlink("/dev/i2c-0"));
    const int fds = count_open_fds();
    for (const FailCase& c : kFailCases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(TN_HW_ERR_I2C_INIT, c.call()) << c.name;
        EXPECT_PRED2(contains, testing::internal::GetCapturedStderr(),
                     "Unable to open device node ERROR: 2: No such file or directory\n")
            << c.name;
    }
    EXPECT_EQ(fds, count_open_fds());
}

// A transfer that fails part-way (the chip stops acknowledging) is reported as such.
TEST_F(I2cBus, FailureAfterSomeTransfers) {
    // Lets one transfer to the chip succeed and fails those after it, so the first write works and
    // the second does not.
    sim::fail_after(kChip, 1);
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_Write(0x10, 1));
    testing::internal::CaptureStderr();
    EXPECT_EQ(TN_HW_ERR_I2C_WRITE, tn_I2C_SMBUS_Write(0x11, 2));
    EXPECT_PRED2(contains, testing::internal::GetCapturedStderr(), "I2C Write Operation failed.");
    EXPECT_EQ(0xFF, sim::reg(kChip, 0x11));
}

// The bus lives in the adapter file: a child process's transfer is seen by the parent.
TEST_F(I2cBus, OneBusAcrossProcesses) {
    EXPECT_IN_CHILD({
        ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_InitDevice("/dev/i2c-0", kChip));
        EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_Write(0x55, 0x66));
    });
    // Only the child wrote this value. It is checked in the simulator first, then by a real
    // transfer through the parent's own target from SetUp.
    EXPECT_EQ(0x66, sim::reg(kChip, 0x55));
    uint8_t v = 0;
    EXPECT_EQ(TN_HW_SUCCESS, tn_I2C_SMBUS_Read(0x55, &v));
    EXPECT_EQ(0x66, v);
}
