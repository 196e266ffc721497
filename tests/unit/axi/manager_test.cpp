// The reserved memory manager against the simulated board's /dev/mem and device-tree
// reg file. The manager is process-wide, so each test runs in a fresh child.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "axi_manager.h"
#include "board.h"
#include "tn_api.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Page size the tests assume; the alignment message checked below quotes sysconf as 4096 too.
constexpr uint32_t kPage = 0x1000;
// All address bits set, the same value as MAP_FAILED. A failed lookup hands this out, so testing
// the pointer against null would not detect the failure.
const auto kNotMapped = reinterpret_cast<uint16_t*>(~uintptr_t{0});

// Only the region's place and size change; everything else stays at the board's defaults.
boardsim::BoardConfig region(uint32_t start, uint32_t size) {
    boardsim::BoardConfig cfg;
    cfg.dma_start = start;
    cfg.dma_size = size;
    return cfg;
}

// A region at the top of the 32-bit physical space. The memory file is grown with a
// 64-bit length, which a 32-bit off_t cannot express.
void lay_top_region(uint32_t start, uint32_t size) {
    boardsim::make_board(region(start, size));
    int fd = ::open(boardsim::kMemDevice, O_RDWR);
    ASSERT_GE(fd, 0);
    // The sum is formed in 64 bits: 0xFFFF0000 + 0x10000 is 2^32, which would be 0 in 32 bits and
    // empty the file.
    ASSERT_EQ(0, ::ftruncate64(fd, static_cast<off64_t>(uint64_t{start} + size)));
    ::close(fd);
}

// Reads one word through a descriptor of its own, so the result does not depend on the mapping
// under test. pread64 is needed because an address such as 0xFFFFFFFE does not fit a signed 32-bit
// offset. A failed read is reported and yields 0.
uint16_t mem_word(uint32_t phys) {
    uint16_t w = 0;
    int fd = ::open(boardsim::kMemDevice, O_RDONLY);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(2, ::pread64(fd, &w, 2, static_cast<off64_t>(phys)));
    ::close(fd);
    return w;
}

// One reservation attempt with its expected result. The message is matched as a part of the
// output, but an empty one demands that nothing at all is printed.
struct Reservation {
    const char* what;
    uint32_t start;
    uint32_t size;
    int status;
    const char* message;  // on standard error; "" for none
};

// Each step runs on the manager as the steps before it left it.
void run_steps(const std::vector<Reservation>& steps) {
    // Counting from 0 here assumes a manager that has handed out no index yet, so run this once
    // per freshly opened manager.
    uint64_t expected_index = 0;
    for (const Reservation& r : steps) {
        uint64_t index = 0;
        CaptureStderr();
        EXPECT_EQ(r.status, axi_reserveMemory(r.start, r.size, &index)) << r.what;
        const std::string err = GetCapturedStderr();
        // Failed attempts advance the count and store their index as well. A non-zero index is
        // therefore no sign of success; the status has to be checked.
        EXPECT_EQ(++expected_index, index) << r.what << ": every attempt consumes an index";
        if (*r.message) {
            EXPECT_NE(std::string::npos, err.find(r.message)) << r.what << "\n" << err;
        } else {
            EXPECT_EQ("", err) << r.what;
        }
    }
}

constexpr uint32_t R = 0x1000000;  // the default region: 8 MiB at 16 MiB
constexpr uint32_t kRegionSize = 0x800000;
// First address after the region, 0x1800000.
constexpr uint32_t kEnd = R + kRegionSize;

// The order of the steps matters, since later ones meet the blocks reserved earlier. The page at
// the region's end is out of range at first, but once the last page is taken the same request
// reports an overlap, which shows that the overlap check comes before the range check. The final
// step succeeds at an address refused twice before, so refused attempts leave nothing reserved.
TEST(AxiManager, ReservationRulesAndIndexCounting) {
    // The first step adds up to 0x1600000 + 0xFFFFF000 = 0x1015FF000. Cut to 32 bits that is
    // 0x15FF000, which would look like a valid end, so the sum must be kept in 64 bits. The
    // unaligned step starts at 0x1500100 = 22020352, which is 256 past a page boundary.
    EXPECT_IN_CHILD({
        boardsim::make_board();
        ASSERT_EQ(TN_SUCCESS, axi_initManager());
        run_steps({
            // start + size wraps at 32 bits to an end inside the region.
            {"size wrapping the address space", R + 0x600000, 0xFFFFF000, TN_ERR_OUT_OF_RANGE,
             "End address: 0x1015FF000 End reserved 0x1800000"},
            {"page at the region's end", kEnd, kPage, TN_ERR_OUT_OF_RANGE,
             "The specified buffer size is greater than the reserved memory. End address: 0x1801000 End reserved "
             "0x1800000"},
            {"half the region at its start", R, kRegionSize / 2, TN_SUCCESS, ""},
            {"starting at the first block's end", R + kRegionSize / 2, kPage, -1, "Memory overlapped"},
            {"one page later", R + kRegionSize / 2 + kPage, kPage, TN_SUCCESS, ""},
            {"last page of the region", kEnd - kPage, kPage, TN_SUCCESS, ""},
            {"ending where a block starts", kEnd - 2 * kPage, kPage, -1, "Memory overlapped"},
            {"page at the region's end, touching a block", kEnd, kPage, -1, "Memory overlapped"},
            {"not page aligned", R + 0x500100, 0x100, TN_ERR_MEM_MAP,
             "Error size. offset % sysconf(_SC_PAGESIZE) = 256  must be zero. sysconf(_SC_PAGESIZE) = 4096\n"
             "Offset 22020352 must be a multiple of sysconf(_SC_PAGESIZE) = 4096\n"},
            {"start and size 0", 0, 0, TN_ERR_OUT_OF_RANGE, "AXI mode not initialized"},
            {"start below 8", 4, kPage, TN_ERR_OUT_OF_RANGE, "The address must be greater than 8 bytes. Address: 0x4"},
            {"below the region", 0x1000, kPage, TN_ERR_OUT_OF_RANGE,
             "Start address lower than reserved. Address: 0x1000 reserved 0x1000000"},
            {"size 0", R + 0x600000, 0, TN_ERR_OUT_OF_RANGE, "The buffer size must not be zero"},
            {"the first free page after all that", R + 0x600000, kPage, TN_SUCCESS, ""},
        });
    });
}

// Writes through the mapped pointer and reads the bytes back at their physical address. The block
// starts three pages into the region, so a mapping that ignored its start address would fail.
TEST(AxiManager, MappingReachesThePhysicalAddress) {
    // The pointer counts 16-bit words while sizes are in bytes: two pages are 8192 bytes or 4096
    // words, so index kPage - 1 is the last word, at byte offset 2 * kPage - 2.
    EXPECT_IN_CHILD({
        boardsim::make_board();
        ASSERT_EQ(TN_SUCCESS, axi_initManager());
        uint64_t index = 0;
        ASSERT_EQ(TN_SUCCESS, axi_reserveMemory(R + 0x3000, 2 * kPage, &index));
        EXPECT_EQ(1u, index);
        uint16_t* mapped = nullptr;
        uint32_t size = 0;
        ASSERT_EQ(TN_SUCCESS, axi_getMapped(index, &mapped, &size));
        EXPECT_EQ(2 * kPage, size);
        mapped[0] = 0x1234;
        mapped[kPage - 1] = 0xBEEF;  // last word of the block
        EXPECT_EQ((std::vector<uint8_t>{0x34, 0x12}), boardsim::mem_read(R + 0x3000, 2));
        EXPECT_EQ((std::vector<uint8_t>{0xEF, 0xBE}), boardsim::mem_read(R + 0x3000 + 2 * kPage - 2, 2));
    });
}

// Index 0 is not handed out and can stand for "no block". A failed lookup overwrites the pointer
// with the not-mapped value but leaves size alone, which is why size starts at 77.
TEST(AxiManager, UnknownIndicesAndRelease) {
    // Indices are not reused: a is 1, b is 2, and after a is released the same range comes back as
    // 3. An old index thus cannot silently refer to a newer block. In the overlap checks, page 1
    // touches the blocks at pages 0 and 2, while page 4 has the free page 3 between itself and the
    // block.
    EXPECT_IN_CHILD({
        boardsim::make_board();
        ASSERT_EQ(TN_SUCCESS, axi_initManager());
        uint64_t a = 0;
        uint64_t b = 0;
        ASSERT_EQ(TN_SUCCESS, axi_reserveMemory(R, kPage, &a));
        ASSERT_EQ(TN_SUCCESS, axi_reserveMemory(R + 2 * kPage, kPage, &b));

        uint16_t* mapped = nullptr;
        uint32_t size = 77;
        EXPECT_EQ(-1, axi_getMapped(0, &mapped, &size));
        EXPECT_EQ(kNotMapped, mapped);
        EXPECT_EQ(77u, size);
        EXPECT_EQ(-1, axi_releaseMemory(0));
        EXPECT_EQ(-1, axi_releaseMemory(b + 1));

        EXPECT_EQ(TN_SUCCESS, axi_releaseMemory(a));
        mapped = nullptr;
        EXPECT_EQ(-1, axi_getMapped(a, &mapped, &size));
        EXPECT_EQ(kNotMapped, mapped);
        EXPECT_EQ(-1, axi_releaseMemory(a));
        EXPECT_EQ(TN_SUCCESS, axi_getMapped(b, &mapped, &size));  // the other block stays

        // The released range is free again; its neighbour still blocks adjacency.
        uint64_t c = 0;
        EXPECT_EQ(TN_SUCCESS, axi_reserveMemory(R, kPage, &c));
        EXPECT_EQ(b + 1, c);
        EXPECT_TRUE(axi_checkOverlapped(R + kPage, kPage));   // touches both
        EXPECT_FALSE(axi_checkOverlapped(R + 4 * kPage, kPage));
    });
}

// All checks run against the new range before the old block is given up, so a caller whose
// replacement fails can go on using the index it has. After a success the old index is dead and
// the new one must be used.
TEST(AxiManager, ReplacementChecksFirstThenSwaps) {
    // The first block covers page 0 and the other page 4. Growing to four pages ends exactly where
    // the other starts and is refused as touching; growing to two pages leaves room and succeeds,
    // although it covers the old block itself.
    EXPECT_IN_CHILD({
        boardsim::make_board();
        ASSERT_EQ(TN_SUCCESS, axi_initManager());
        uint64_t a = 0;
        uint64_t other = 0;
        ASSERT_EQ(TN_SUCCESS, axi_reserveMemory(R, kPage, &a));
        ASSERT_EQ(TN_SUCCESS, axi_reserveMemory(R + 4 * kPage, kPage, &other));

        // A replacement that fails leaves the old block in place.
        uint64_t n = 0;
        CaptureStderr();
        EXPECT_EQ(-1, axi_replaceMemory(a, R, 4 * kPage, &n));  // touches `other`
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, axi_replaceMemory(a, kEnd, kPage, &n));
        GetCapturedStderr();
        uint16_t* mapped = nullptr;
        uint32_t size = 0;
        ASSERT_EQ(TN_SUCCESS, axi_getMapped(a, &mapped, &size));
        EXPECT_EQ(kPage, size);

        // The old block does not count against its own replacement.
        EXPECT_EQ(TN_SUCCESS, axi_replaceMemory(a, R, 2 * kPage, &n));
        EXPECT_EQ(-1, axi_getMapped(a, &mapped, &size));
        ASSERT_EQ(TN_SUCCESS, axi_getMapped(n, &mapped, &size));
        EXPECT_EQ(2 * kPage, size);
        EXPECT_TRUE(axi_checkOverlapped(R, kPage));
    });
}

// Blocks ending at the top of the 32-bit space: their ends do not wrap to 0.
TEST(AxiManager, RegionAtTheTopOfTheAddressSpace) {
    // 0xFFFF8000 + 0x8000 is 2^32. Held in 32 bits the end would be 0, and a block inside this
    // one, or one touching it from below, would seem clear of it. The 0x7000-byte block succeeds
    // because it leaves one page free. The lookup uses index 1 directly, since the later attempts
    // overwrote the variable. Word 0x3FFF of the block lies at 0xFFFF8000 + 0x7FFE = 0xFFFFFFFE.
    EXPECT_IN_CHILD({
        constexpr uint32_t top = 0xFFFF0000;
        lay_top_region(top, 0x10000);
        ASSERT_EQ(TN_SUCCESS, axi_initManager());
        uint64_t index = 0;
        ASSERT_EQ(TN_SUCCESS, axi_reserveMemory(0xFFFF8000, 0x8000, &index));  // ends at 2^32
        CaptureStderr();
        EXPECT_EQ(-1, axi_reserveMemory(0xFFFFA000, kPage, &index));  // inside it
        EXPECT_EQ(-1, axi_reserveMemory(top, 0x8000, &index));        // adjacent below it
        EXPECT_NE(std::string::npos, GetCapturedStderr().find("Memory overlapped"));
        EXPECT_EQ(TN_SUCCESS, axi_reserveMemory(top, 0x7000, &index));
        uint16_t* mapped = nullptr;
        uint32_t size = 0;
        ASSERT_EQ(TN_SUCCESS, axi_getMapped(1, &mapped, &size));
        ASSERT_EQ(0x8000u, size);
        mapped[0x8000 / 2 - 1] = 0xA55A;  // last word below 2^32
        EXPECT_EQ(0xA55Au, mem_word(0xFFFFFFFE));
    });
}

// The two ways to fail leave different states behind, so each has its own child. Both report the
// same status from the open, but a later reservation tells them apart.
TEST(AxiManager, OpeningFailures) {
    EXPECT_IN_CHILD({
        boardsim::BoardConfig cfg;
        cfg.devicetree = false;
        boardsim::make_board(cfg);
        CaptureStderr();
        EXPECT_EQ(TN_ERR_MEM_OPEN, axi_initManager());
        const std::string err = GetCapturedStderr();
        EXPECT_NE(std::string::npos,
                  err.find("{axi_manager.cpp:int axi_initManager()}(")) << err;
        EXPECT_NE(std::string::npos,
                  err.find("axi_getOSReservedRegion(&g_startRegion, &g_sizeRegion) returned \"")) << err;
        // Closed manager, region unknown (0): a block is beyond it.
        uint64_t index = 0;
        CaptureStderr();
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, axi_reserveMemory(R, kPage, &index));
        EXPECT_NE(std::string::npos, GetCapturedStderr().find("End reserved 0x0"));
    });
    // The region is read before the memory device is opened, so it is known here although the open
    // fails. A reservation passes the range checks and stops at the mapping with TN_ERR_MEM_MAP
    // instead of TN_ERR_OUT_OF_RANGE. This open failure logs no error line of its own.
    EXPECT_IN_CHILD({
        boardsim::make_board();
        ASSERT_EQ(0, std::remove(boardsim::kMemDevice));
        CaptureStderr();
        EXPECT_EQ(TN_ERR_MEM_OPEN, axi_initManager());
        EXPECT_EQ(std::string::npos, GetCapturedStderr().find("[E]"));
        // Region known, device closed: the mapping step refuses.
        uint64_t index = 0;
        CaptureStderr();
        EXPECT_EQ(TN_ERR_MEM_MAP, axi_reserveMemory(R, kPage, &index));
        EXPECT_NE(std::string::npos,
                  GetCapturedStderr().find("osc_axi_map(block.size, block.start, (void**)&block.mapped) returned"));
    });
}

// Releasing the manager drops every block at once, so indices held by callers become invalid
// without single releases. Numbering then starts again at 1, which means an index kept from before
// may match a new block.
TEST(AxiManager, ReleaseManagerUnmapsAndClosesAndReopensFresh) {
    // After the release the reservation fails at the mapping and not at the range check, so the
    // region's bounds are still known while the device is closed. A second release in a row also
    // succeeds.
    EXPECT_IN_CHILD({
        boardsim::make_board();
        ASSERT_EQ(TN_SUCCESS, axi_initManager());
        ASSERT_EQ(TN_SUCCESS, axi_initManager());  // a second call changes nothing
        uint64_t index = 0;
        ASSERT_EQ(TN_SUCCESS, axi_reserveMemory(R, kPage, &index));
        ASSERT_EQ(TN_SUCCESS, axi_reserveMemory(R + 2 * kPage, kPage, &index));
        EXPECT_EQ(2u, index);
        EXPECT_EQ(TN_SUCCESS, axi_releaseManager());
        uint16_t* mapped = nullptr;
        uint32_t size = 0;
        EXPECT_EQ(-1, axi_getMapped(1, &mapped, &size));
        CaptureStderr();
        EXPECT_EQ(TN_ERR_MEM_MAP, axi_reserveMemory(R, kPage, &index));  // device closed
        GetCapturedStderr();
        EXPECT_EQ(TN_SUCCESS, axi_releaseManager());

        ASSERT_EQ(TN_SUCCESS, axi_initManager());
        ASSERT_EQ(TN_SUCCESS, axi_reserveMemory(R, kPage, &index));  // the old blocks are gone
        EXPECT_EQ(1u, index);
    });
}

// Exercises the two mapping calls directly. Mapping checks the region's bounds itself: one page
// below the start and two pages from the last page are both refused, the last page alone is
// accepted.
TEST(AxiManager, MapAndUnmapArguments) {
    // Unmapping takes the address of the pointer and sets the pointer to MAP_FAILED, so a repeated
    // call is refused instead of unmapping a range that may be in use again. A null argument, an
    // all-ones argument and a pointer holding null are refused too.
    EXPECT_IN_CHILD({
        boardsim::make_board();
        void* m = nullptr;
        EXPECT_EQ(TN_ERR_MEM_MAP, osc_axi_map(kPage, R, &m));  // device closed
        EXPECT_EQ(TN_ERR_MEM_UNMAP, osc_axi_unmap(kPage, &m));
        ASSERT_EQ(TN_SUCCESS, axi_initManager());
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, osc_axi_map(kPage, R - kPage, &m));
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, osc_axi_map(2 * kPage, kEnd - kPage, &m));
        ASSERT_EQ(TN_SUCCESS, osc_axi_map(kPage, kEnd - kPage, &m));
        EXPECT_EQ(TN_ERR_MEM_UNMAP, osc_axi_unmap(kPage, nullptr));
        EXPECT_EQ(TN_ERR_MEM_UNMAP, osc_axi_unmap(kPage, reinterpret_cast<void**>(~uintptr_t{0})));
        void* none = nullptr;
        EXPECT_EQ(TN_ERR_MEM_UNMAP, osc_axi_unmap(kPage, &none));
        EXPECT_EQ(TN_SUCCESS, osc_axi_unmap(kPage, &m));
        EXPECT_EQ(MAP_FAILED, m);
        EXPECT_EQ(TN_ERR_MEM_UNMAP, osc_axi_unmap(kPage, &m));
    });
}

}  // namespace
