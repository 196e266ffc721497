#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board.h"
#include "periphery_util.h"
#include "sim_spi.h"
#include "tn_api.h"

namespace {

namespace spi = boardsim::spi;
using periphery::stderr_of;

constexpr uint8_t kCpha = 0x01, kCpol = 0x02, kCsHigh = 0x04, kLsbFirst = 0x08, kThreeWire = 0x10, kReady = 0x80;

class Spi : public ::testing::Test {
protected:
    void SetUp() override { boardsim::make_board(); }
    void TearDown() override { tn_SPI_Release(); }

    // Opens the device with the given device settings.
    void open_with(const spi::Settings& s) {
        spi::set_settings(s);
        ASSERT_EQ(TN_HW_SUCCESS, tn_SPI_Init());
    }
};

struct SettingsOp {
    const char* name;
    std::function<int()> call;
};

TEST_F(Spi, EverySettingsOperationNeedsAnOpenDevice) {
    int i = 0;
    uint32_t u = 0;
    const SettingsOp ops[] = {
        {"GetSettings", [] { return tn_SPI_GetSettings(); }},
        {"SetSettings", [] { return tn_SPI_SetSettings(); }},
        {"SetDefaultSettings", [] { return tn_SPI_SetDefaultSettings(); }},
        {"GetMode", [&] { return tn_SPI_GetMode(&i); }},
        {"SetMode", [] { return tn_SPI_SetMode(1); }},
        {"GetState", [&] { return tn_SPI_GetState(&i); }},
        {"SetState", [] { return tn_SPI_SetState(1); }},
        {"GetCSMode", [&] { return tn_SPI_GetCSMode(&i); }},
        {"SetCSMode", [] { return tn_SPI_SetCSMode(1); }},
        {"GetOrderBit", [&] { return tn_SPI_GetOrderBit(&i); }},
        {"SetOrderBit", [] { return tn_SPI_SetOrderBit(1); }},
        {"GetSpeed", [&] { return tn_SPI_GetSpeed(&u); }},
        {"SetSpeed", [] { return tn_SPI_SetSpeed(1000); }},
        {"GetWordLen", [&] { return tn_SPI_GetWordLen(&i); }},
        {"SetWordLen", [] { return tn_SPI_SetWordLen(8); }},
        {"ReadWrite", [] { return tn_SPI_ReadWrite(); }},
    };
    for (const SettingsOp& op : ops) {
        int status = 0;
        std::string err = stderr_of([&] { status = op.call(); });
        EXPECT_EQ(TN_HW_ERR_SPI_INIT, status) << op.name;
        EXPECT_NE(std::string::npos, err.find("Failed SPI not init")) << op.name;
    }
}

TEST_F(Spi, OpenReadsTheDeviceSettingsIntoTheCache) {
    struct Case {
        spi::Settings device;
        int mode, cs_high, ready, lsb_first, bits;
    };
    const Case cases[] = {
        {{0, 8, 1000000}, 0, 0, 0, 0, 8},
        {{kCpha | kCpol | kCsHigh | kReady, 16, 25000000}, 3, 1, 1, 0, 16},
        {{kCpol | kLsbFirst, 12, 1}, 2, 0, 0, 1, 12},
        {{kCpha, 0, 7}, 1, 0, 0, 0, 8},  // spidev reports 0 for its default of 8 bits
    };
    for (const Case& c : cases) {
        open_with(c.device);
        int v = -1;
        uint32_t speed = 0;
        EXPECT_EQ(0, tn_SPI_GetMode(&v));
        EXPECT_EQ(c.mode, v);
        EXPECT_EQ(0, tn_SPI_GetCSMode(&v));
        EXPECT_EQ(c.cs_high, v);
        EXPECT_EQ(0, tn_SPI_GetState(&v));
        EXPECT_EQ(c.ready, v);
        EXPECT_EQ(0, tn_SPI_GetOrderBit(&v));
        EXPECT_EQ(c.lsb_first, v);
        EXPECT_EQ(0, tn_SPI_GetWordLen(&v));
        EXPECT_EQ(c.bits, v);
        EXPECT_EQ(0, tn_SPI_GetSpeed(&speed));
        EXPECT_EQ(c.device.speed, speed);
    }
}

TEST_F(Spi, DefaultSettingsReachTheDeviceAndTheCache) {
    open_with({kCpha | kCpol | kCsHigh | kLsbFirst | kReady, 16, 1000});
    ASSERT_EQ(0, tn_SPI_SetDefaultSettings());
    spi::Settings dev = spi::settings();
    EXPECT_EQ(0, dev.mode);
    EXPECT_EQ(8, dev.bits);
    EXPECT_EQ(50000000u, dev.speed);

    int v = -1;
    uint32_t speed = 0;
    tn_SPI_GetMode(&v);
    EXPECT_EQ(0, v);
    tn_SPI_GetOrderBit(&v);
    EXPECT_EQ(0, v);
    tn_SPI_GetWordLen(&v);
    EXPECT_EQ(8, v);
    tn_SPI_GetSpeed(&speed);
    EXPECT_EQ(50000000u, speed);
    tn_SPI_GetState(&v);
    EXPECT_EQ(0, v);
    tn_SPI_GetCSMode(&v);
    EXPECT_EQ(0, v);
}

TEST_F(Spi, CacheChangesReachTheDeviceOnlyWithSetSettings) {
    open_with({kThreeWire, 8, 1000000});
    ASSERT_EQ(0, tn_SPI_SetMode(2));
    ASSERT_EQ(0, tn_SPI_SetCSMode(1));
    ASSERT_EQ(0, tn_SPI_SetState(1));
    ASSERT_EQ(0, tn_SPI_SetOrderBit(1));
    ASSERT_EQ(0, tn_SPI_SetWordLen(7));
    ASSERT_EQ(0, tn_SPI_SetSpeed(12345));
    EXPECT_EQ(kThreeWire, spi::settings().mode);  // nothing written yet

    ASSERT_EQ(0, tn_SPI_SetSettings());
    spi::Settings dev = spi::settings();
    // Bits 6..3 of the mode byte come from the device as read (3-wire stays on).
    EXPECT_EQ(kCpol | kCsHigh | kLsbFirst | kThreeWire | kReady, dev.mode);
    EXPECT_EQ(7, dev.bits);
    EXPECT_EQ(12345u, dev.speed);

    // Clearing the flags again clears them on the device, LSB-first included.
    tn_SPI_SetCSMode(0);
    tn_SPI_SetState(0);
    tn_SPI_SetOrderBit(0);
    ASSERT_EQ(0, tn_SPI_SetSettings());
    EXPECT_EQ(kCpol | kThreeWire, spi::settings().mode);

    ASSERT_EQ(0, tn_SPI_GetSettings());
    int v = -1;
    tn_SPI_GetOrderBit(&v);
    EXPECT_EQ(0, v);
}

TEST_F(Spi, WordLengthMustBeAboveSix) {
    open_with({});
    EXPECT_EQ(TN_HW_ERR_INVALID_VALUE, tn_SPI_SetWordLen(6));
    EXPECT_EQ(TN_HW_ERR_INVALID_VALUE, tn_SPI_SetWordLen(-1));
    int v = 0;
    tn_SPI_GetWordLen(&v);
    EXPECT_EQ(8, v);
    EXPECT_EQ(0, tn_SPI_SetWordLen(7));
    tn_SPI_GetWordLen(&v);
    EXPECT_EQ(7, v);
}

TEST_F(Spi, FailingSettingsRequestStopsTheSequence) {
    struct Case {
        uint32_t request;
        bool write;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {spi::kRdMode, false, TN_HW_ERR_SPI_GET, "Set SPI_IOC_RD_MODE"},
        {spi::kRdLsbFirst, false, TN_HW_ERR_SPI_GET, "Set SPI_IOC_RD_LSB_FIRST"},
        {spi::kRdBits, false, TN_HW_ERR_SPI_GET, "Set SPI_IOC_RD_BITS_PER_WORD"},
        {spi::kRdSpeed, false, TN_HW_ERR_SPI_GET, "Set SPI_IOC_RD_MAX_SPEED_HZ"},
        {spi::kWrMode, true, TN_HW_ERR_SPI_SET, "Set SPI_IOC_WR_MODE"},
        {spi::kWrLsbFirst, true, TN_HW_ERR_SPI_SET, "Set SPI_IOC_WR_LSB_FIRST"},
        {spi::kWrBits, true, TN_HW_ERR_SPI_SET, "Set SPI_IOC_WR_BITS_PER_WORD"},
        {spi::kWrSpeed, true, TN_HW_ERR_SPI_SET, "Set SPI_IOC_WR_MAX_SPEED_HZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        boardsim::make_board();
        open_with({kCpha, 8, 1000000});
        tn_SPI_SetMode(3);
        tn_SPI_SetWordLen(16);
        tn_SPI_SetSpeed(2000000);
        spi::fail_requests(c.request);
        int status = 0;
        std::string err = stderr_of([&] { status = c.write ? tn_SPI_SetSettings() : tn_SPI_GetSettings(); });
        EXPECT_EQ(c.status, status);
        EXPECT_NE(std::string::npos, err.find(c.message));
        spi::fail_requests(0);
        if (c.write) {
            // The requests after the failing one did not go out.
            spi::Settings dev = spi::settings();
            if (c.request <= spi::kWrBits) {
                EXPECT_EQ(1000000u, dev.speed);
            }
            if (c.request <= spi::kWrLsbFirst) {
                EXPECT_EQ(8, dev.bits);
            }
            if (c.request == spi::kWrMode) {
                EXPECT_EQ(kCpha, dev.mode);
            }
        }
        tn_SPI_Release();
    }
}

TEST_F(Spi, FailedSettingsReadAtOpenLeavesTheDeviceOpen) {
    spi::fail_requests(spi::kRdBits);
    EXPECT_EQ(TN_HW_ERR_SPI_GET, tn_SPI_Init());
    spi::fail_requests(0);
    int mode = -1;
    EXPECT_EQ(0, tn_SPI_GetMode(&mode));
    EXPECT_EQ(0, tn_SPI_GetSettings());
}

TEST_F(Spi, DefaultSettingsWriteFailureSkipsTheReRead) {
    open_with({kCpha, 16, 1000000});
    spi::fail_requests(spi::kWrSpeed);
    EXPECT_EQ(TN_HW_ERR_SPI_SET, tn_SPI_SetDefaultSettings());
    spi::fail_requests(0);
    int bits = 0;
    tn_SPI_GetWordLen(&bits);
    EXPECT_EQ(16, bits);  // the cache still holds what was read at open
}

TEST_F(Spi, OpeningAMissingPathFails) {
    std::string err = stderr_of([] { EXPECT_EQ(TN_HW_ERR_SPI_INIT, tn_SPI_InitDevice("/dev/spidev9.9")); });
    EXPECT_NE(std::string::npos, err.find("Failed to open SPI dev: /dev/spidev9.9."));
    int mode = 0;
    EXPECT_EQ(TN_HW_ERR_SPI_INIT, tn_SPI_GetMode(&mode));
}

TEST_F(Spi, OpeningSomethingThatIsNotSpidevFailsOnTheSettingsRead) {
    EXPECT_EQ(TN_HW_ERR_SPI_GET, tn_SPI_InitDevice("/dev/null"));
}

TEST_F(Spi, ReopeningReleasesTheDeviceAndDropsTheTable) {
    open_with({});
    int first = periphery::fd_of(spi::kDevice);
    ASSERT_GE(first, 0);
    ASSERT_EQ(0, tn_SPI_CreateMessage(2));
    ASSERT_EQ(0, tn_SPI_Init());
    uint32_t n = 0;
    EXPECT_EQ(TN_HW_ERR_SPI_NO_MESSAGE, tn_SPI_GetMessageLen(&n));
    EXPECT_EQ(first, periphery::fd_of(spi::kDevice));  // one descriptor, not two
}

TEST_F(Spi, ReleaseClosesAndDropsTheTable) {
    open_with({});
    ASSERT_EQ(0, tn_SPI_CreateMessage(1));
    EXPECT_EQ(0, tn_SPI_Release());
    EXPECT_EQ(-1, periphery::fd_of(spi::kDevice));
    uint32_t n = 0;
    EXPECT_EQ(TN_HW_ERR_SPI_NO_MESSAGE, tn_SPI_GetMessageLen(&n));
    int mode = 0;
    EXPECT_EQ(TN_HW_ERR_SPI_INIT, tn_SPI_GetMode(&mode));
    EXPECT_EQ(0, tn_SPI_Release());  // nothing open: still fine
}

TEST_F(Spi, FailedCloseStillMarksTheDeviceClosed) {
    open_with({});
    int fd = periphery::fd_of(spi::kDevice);
    ASSERT_GE(fd, 0);
    // Closed behind the library's back, so its close fails. (The capture opens its
    // files first, or they would take over the freed number.)
    std::string err = stderr_of([&] {
        ::close(fd);
        EXPECT_EQ(TN_HW_ERR_SPI_INIT, tn_SPI_Release());
    });
    EXPECT_NE(std::string::npos, err.find("Failed to close SPI dev."));

    int mode = 0;
    EXPECT_EQ(TN_HW_ERR_SPI_INIT, tn_SPI_GetMode(&mode));
    // The freed number now belongs to another file, which the library must leave alone.
    int other = ::open("/dev/null", O_RDONLY);
    ASSERT_EQ(fd, other);
    EXPECT_EQ(0, tn_SPI_Release());
    EXPECT_EQ(0, tn_SPI_Init());
    EXPECT_NE(-1, ::fcntl(other, F_GETFD));
    ::close(other);
}

TEST_F(Spi, MessageOperationsNeedATableAndAnIndexInRange) {
    uint32_t n = 0, size = 0;
    uint8_t* buf = nullptr;
    bool cs = false;
    const uint8_t tx[2] = {1, 2};
    EXPECT_EQ(TN_HW_ERR_SPI_NO_MESSAGE, tn_SPI_GetMessageLen(&n));
    EXPECT_EQ(TN_HW_ERR_SPI_NO_MESSAGE, tn_SPI_SetBufferForMessage(0, tx, true, 2, false));
    EXPECT_EQ(TN_HW_ERR_SPI_NO_MESSAGE, tn_SPI_GetRxBuffer(0, &buf, &size));
    EXPECT_EQ(TN_HW_ERR_SPI_NO_MESSAGE, tn_SPI_GetTxBuffer(0, &buf, &size));
    EXPECT_EQ(TN_HW_ERR_SPI_NO_MESSAGE, tn_SPI_GetCSChangeState(0, &cs));
    EXPECT_EQ(TN_HW_ERR_SPI_NO_MESSAGE, tn_SPI_DestoryMessage());

    ASSERT_EQ(0, tn_SPI_CreateMessage(3));
    EXPECT_EQ(0, tn_SPI_GetMessageLen(&n));
    EXPECT_EQ(3u, n);
    for (uint32_t index : {3u, 4u, 0xFFFFFFFFu}) {
        EXPECT_EQ(TN_HW_ERR_SPI_INDEX, tn_SPI_SetBufferForMessage(index, tx, true, 2, false));
        EXPECT_EQ(TN_HW_ERR_SPI_INDEX, tn_SPI_GetRxBuffer(index, &buf, &size));
        EXPECT_EQ(TN_HW_ERR_SPI_INDEX, tn_SPI_GetTxBuffer(index, &buf, &size));
        EXPECT_EQ(TN_HW_ERR_SPI_INDEX, tn_SPI_GetCSChangeState(index, &cs));
    }

    EXPECT_EQ(0, tn_SPI_DestoryMessage());
    EXPECT_EQ(TN_HW_ERR_SPI_NO_MESSAGE, tn_SPI_DestoryMessage());
}

TEST_F(Spi, MessageBuffersAreCopiesOwnedByTheTable) {
    ASSERT_EQ(0, tn_SPI_CreateMessage(2));
    uint8_t* buf = nullptr;
    uint32_t size = 0;
    bool cs = true;
    // A fresh message has no buffers.
    EXPECT_EQ(0, tn_SPI_GetRxBuffer(1, &buf, &size));
    EXPECT_EQ(nullptr, buf);
    EXPECT_EQ(0u, size);
    EXPECT_EQ(0, tn_SPI_GetCSChangeState(1, &cs));
    EXPECT_FALSE(cs);

    uint8_t tx[3] = {0x11, 0x22, 0x33};
    ASSERT_EQ(0, tn_SPI_SetBufferForMessage(0, tx, false, 3, true));
    tx[0] = 0;  // the table keeps its own copy
    EXPECT_EQ(0, tn_SPI_GetTxBuffer(0, &buf, &size));
    ASSERT_NE(nullptr, buf);
    EXPECT_EQ(3u, size);
    EXPECT_EQ(0x11, buf[0]);
    EXPECT_EQ(0x33, buf[2]);
    EXPECT_EQ(0, tn_SPI_GetRxBuffer(0, &buf, &size));
    EXPECT_EQ(nullptr, buf);
    EXPECT_EQ(3u, size);
    EXPECT_EQ(0, tn_SPI_GetCSChangeState(0, &cs));
    EXPECT_TRUE(cs);

    // Refilling replaces both buffers; the receive buffer starts zeroed.
    ASSERT_EQ(0, tn_SPI_SetBufferForMessage(0, nullptr, true, 5, false));
    EXPECT_EQ(0, tn_SPI_GetTxBuffer(0, &buf, &size));
    EXPECT_EQ(nullptr, buf);
    EXPECT_EQ(0, tn_SPI_GetRxBuffer(0, &buf, &size));
    ASSERT_NE(nullptr, buf);
    EXPECT_EQ(5u, size);
    EXPECT_EQ(std::vector<uint8_t>(5, 0), std::vector<uint8_t>(buf, buf + 5));
}

TEST_F(Spi, MultiMessageTransferGoesOutAsOneRequest) {
    open_with({});
    const std::vector<uint8_t> script = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
    spi::script_rx(script);
    const uint8_t tx0[3] = {1, 2, 3};
    const uint8_t tx2[2] = {9, 8};
    ASSERT_EQ(0, tn_SPI_CreateMessage(3));
    ASSERT_EQ(0, tn_SPI_SetBufferForMessage(0, tx0, true, 3, false));
    ASSERT_EQ(0, tn_SPI_SetBufferForMessage(1, nullptr, true, 2, true));
    ASSERT_EQ(0, tn_SPI_SetBufferForMessage(2, tx2, false, 2, true));
    uint32_t before = spi::log().requests;
    ASSERT_EQ(0, tn_SPI_ReadWrite());

    spi::Log log = spi::log();
    EXPECT_EQ(before + 1, log.requests);
    ASSERT_EQ(3u, log.last.size());
    EXPECT_EQ(3u, log.last[0].len);
    EXPECT_TRUE(log.last[0].has_tx && log.last[0].has_rx && !log.last[0].cs_change);
    EXPECT_EQ(2u, log.last[1].len);
    EXPECT_TRUE(!log.last[1].has_tx && log.last[1].has_rx && log.last[1].cs_change);
    EXPECT_EQ(2u, log.last[2].len);
    EXPECT_TRUE(log.last[2].has_tx && !log.last[2].has_rx && log.last[2].cs_change);
    // A message without transmit data clocks out zeros.
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 0, 0, 9, 8}), log.last_tx);

    uint8_t* rx = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(0, tn_SPI_GetRxBuffer(0, &rx, &size));
    EXPECT_EQ((std::vector<uint8_t>{0xA0, 0xA1, 0xA2}), std::vector<uint8_t>(rx, rx + size));
    ASSERT_EQ(0, tn_SPI_GetRxBuffer(1, &rx, &size));
    EXPECT_EQ((std::vector<uint8_t>{0xA3, 0xA4}), std::vector<uint8_t>(rx, rx + size));

    // The script is used up (the last message's bytes were dropped): now loopback.
    ASSERT_EQ(0, tn_SPI_ReadWrite());
    ASSERT_EQ(0, tn_SPI_GetRxBuffer(0, &rx, &size));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), std::vector<uint8_t>(rx, rx + size));
}

TEST_F(Spi, TableTooLargeForOneRequestIsRefused) {
    open_with({});
    const uint8_t byte = 0x5A;
    for (uint32_t count : {511u, 512u, 600u}) {
        SCOPED_TRACE(count);
        ASSERT_EQ(0, tn_SPI_CreateMessage(count));
        for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(0, tn_SPI_SetBufferForMessage(i, &byte, true, 1, false));
        uint32_t before = spi::log().requests;
        int status = tn_SPI_ReadWrite();
        spi::Log log = spi::log();
        if (count <= 511) {
            EXPECT_EQ(0, status);
            EXPECT_EQ(before + 1, log.requests);
            EXPECT_EQ(count, log.last.size());
        } else {
            // Its request would carry size 0, which spidev takes as "nothing to do".
            EXPECT_EQ(TN_HW_ERR_SPI_TRANSFER, status);
            EXPECT_EQ(before, log.requests);
        }
    }
}

TEST_F(Spi, FailedTransfersReleaseTheLock) {
    EXPECT_IN_CHILD({
        alarm(60);  // a deadlock ends the child instead of the test run
        open_with({});
        std::string err = stderr_of([] { EXPECT_EQ(TN_HW_ERR_SPI_NO_MESSAGE, tn_SPI_ReadWrite()); });
        EXPECT_NE(std::string::npos, err.find("Message for SPI not init"));

        ASSERT_EQ(0, tn_SPI_CreateMessage(1));
        const uint8_t tx[4] = {1, 2, 3, 4};
        ASSERT_EQ(0, tn_SPI_SetBufferForMessage(0, tx, true, 4, false));
        spi::fail_requests(spi::kMessage);
        err = stderr_of([] { EXPECT_EQ(TN_HW_ERR_SPI_TRANSFER, tn_SPI_ReadWrite()); });
        EXPECT_EQ("", err);  // a failed transfer is not logged
        spi::fail_requests(0);

        // More than the driver takes in one transfer.
        std::vector<uint8_t> big(spi::kBufSize + 1, 0x77);
        ASSERT_EQ(0, tn_SPI_SetBufferForMessage(0, big.data(), false, static_cast<uint32_t>(big.size()), false));
        EXPECT_EQ(TN_HW_ERR_SPI_TRANSFER, tn_SPI_ReadWrite());

        ASSERT_EQ(0, tn_SPI_SetBufferForMessage(0, tx, true, 4, false));
        EXPECT_EQ(0, tn_SPI_ReadWrite());
        EXPECT_EQ(0, tn_SPI_DestoryMessage());
    });
}

TEST_F(Spi, TableThatCannotBeCountedInMemoryLeavesNoTable) {
    if (sizeof(void*) > 4) GTEST_SKIP() << "the array only outgrows the address space on 32-bit builds";
    ASSERT_EQ(0, tn_SPI_CreateMessage(2));
    // 2^28 messages of 16 bytes wrap a 32-bit size to 0.
    std::string err = stderr_of([] { EXPECT_EQ(TN_HW_ERR_BAD_ALLOC, tn_SPI_CreateMessage(0x10000000u)); });
    EXPECT_NE(std::string::npos, err.find("Can't allocate memory for spi_data_t"));
    uint32_t n = 0;
    EXPECT_EQ(TN_HW_ERR_SPI_NO_MESSAGE, tn_SPI_GetMessageLen(&n));
    uint8_t* buf = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(TN_HW_ERR_SPI_NO_MESSAGE, tn_SPI_GetRxBuffer(5, &buf, &size));
}

}  // namespace
