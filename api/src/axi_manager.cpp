/*
 * Hands out blocks of the reserved physical memory region, maps them through /dev/mem and keeps
 * them in a list under an index. axi_initManager has to run first, because it reads the region's
 * bounds and opens the descriptor that mapping and unmapping test. A reservation is checked
 * against the listed blocks and the region, then mapped, then recorded; later calls find it by its
 * index. The list is guarded by one non-recursive mutex, so osc_axi_map and osc_axi_unmap, which
 * run while it is held, must not lock it themselves.
 */
#include "axi_manager.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <memory>
#include <mutex>
#include <vector>

#include "common.h"
#include "log.h"

namespace {

constexpr const char* kMemDevice = "/dev/mem";

// Destroying the holder at process exit releases the manager.
class CHolder {
public:
    ~CHolder() { axi_releaseManager(); }
};

// Declared in this order so that, at exit, the holder goes first and still finds the
// mutex and the block list alive.
std::mutex g_mutex;
std::vector<block_t> g_reserved;
// Last index given out. It is incremented before use, so block indexes start at 1 and 0 is free to
// mean "no block".
uint64_t g_index = 0;
uint32_t g_startRegion = 0;
uint32_t g_sizeRegion = 0;
// -1 also stands for "manager not initialised": osc_axi_map and osc_axi_unmap refuse to work then.
int g_mem_fd = -1;
std::shared_ptr<CHolder> g_holder;

void* const kNotMapped = MAP_FAILED;

// Block and region ends in 64 bits: a region or block touching the top of the 32-bit
// address space must not wrap to a small end address.
uint64_t end_of(uint32_t start, uint32_t size) { return uint64_t{start} + size; }
uint64_t region_end() { return end_of(g_startRegion, g_sizeRegion); }

std::vector<block_t>::iterator find_block(uint64_t index) {
    for (auto it = g_reserved.begin(); it != g_reserved.end(); ++it) {
        if (it->index == index) return it;
    }
    return g_reserved.end();
}

// Adjacent blocks count as overlapping: the comparisons include both ends.
bool overlaps(uint32_t start, uint32_t size, const block_t& other) {
    // With a block at 0x1000 of size 0x1000, e is 0x2000, so a new block starting at 0x2000 still
    // overlaps and one starting at 0x2001 does not. The third test catches a new block that
    // encloses the old one, where neither S nor T lies inside it.
    const uint64_t S = start;
    const uint64_t T = end_of(start, size);
    const uint64_t s = other.start;
    const uint64_t e = end_of(other.start, other.size);
    return (s <= S && S <= e) || (s <= T && T <= e) || (S <= s && e <= T);
}

bool overlaps_any(uint32_t start, uint32_t size, uint64_t ignored_index) {
    for (const block_t& b : g_reserved) {
        if (b.index != ignored_index && overlaps(start, size, b)) return true;
    }
    return false;
}

// The log lines of a reservation carry the public reservation's signature, also when
// the reservation replaces a block.
constexpr const char* kReserveSig = "int axi_reserveMemory(uint32_t, uint32_t, uint64_t*)";
#define RESERVE_LOG_E(...) ::tn_log::line('E', __FILE__, kReserveSig, __LINE__, __VA_ARGS__)

// Checks and maps a new block; the block named `replaced` (0: none) is left out of the
// overlap test and released only once the new block is in place. Caller holds g_mutex.
int reserve_locked(uint32_t start, uint32_t size, uint64_t replaced, uint64_t* index) {
    *index = ++g_index;
    // The index has already been taken and written to the caller at this point, so a refused
    // request uses up a number too; only the status tells whether a block stands behind it.
    block_t block;
    block.start = start;
    block.end = start + size;
    block.size = size;
    block.index = g_index;
    if (overlaps_any(start, size, replaced)) {
        RESERVE_LOG_E("Memory overlapped");
        return -1;
    }
    // Tested ahead of the plain zero size, so that a request with both values zero gets its own
    // message.
    if (start == 0 && size == 0) {
        RESERVE_LOG_E("AXI mode not initialized");
        return TN_ERR_OUT_OF_RANGE;
    }
    if (size == 0) {
        RESERVE_LOG_E("The buffer size must not be zero");
        return TN_ERR_OUT_OF_RANGE;
    }
    if (start <= 7) {
        RESERVE_LOG_E("The address must be greater than 8 bytes. Address: 0x%X", start);
        return TN_ERR_OUT_OF_RANGE;
    }
    if (start < g_startRegion) {
        RESERVE_LOG_E("Start address lower than reserved. Address: 0x%X reserved 0x%X", start, g_startRegion);
        return TN_ERR_OUT_OF_RANGE;
    }
    // A block may end exactly at the region's end: in a region from 0x1000000 of size 0x200000, a
    // block at 0x11FF000 of size 0x1000 ends at 0x1200000 and passes.
    if (region_end() < end_of(start, size)) {
        RESERVE_LOG_E("The specified buffer size is greater than the reserved memory. End address: 0x%" PRIX64
                      " End reserved 0x%" PRIX64,
                      end_of(start, size), region_end());
        return TN_ERR_OUT_OF_RANGE;
    }
    void* mapped = kNotMapped;
    // The mapping adds the conditions not tested above: an open descriptor and a page-aligned
    // start.
    int status = osc_axi_map(block.size, block.start, &mapped);
    if (status != TN_SUCCESS) {
        RESERVE_LOG_E("%s returned \"%s\"\n", "osc_axi_map(block.size, block.start, (void**)&block.mapped)",
                      tn_GetError(status));
        return status;
    }
    block.mapped = static_cast<uint16_t*>(mapped);
    // Any failure before this point leaves the replaced block mapped and listed. An index that is
    // not in the list is no error; the new block is then simply added.
    if (replaced != 0) {
        auto old = find_block(replaced);
        if (old != g_reserved.end()) {
            void* old_mapping = old->mapped;
            osc_axi_unmap(old->size, &old_mapping);
            g_reserved.erase(old);
        }
    }
    g_reserved.push_back(block);
    return TN_SUCCESS;
}

}  // namespace

int axi_getOSReservedRegion(uint32_t* start, uint32_t* size) { return cmn_GetReservedMemory(start, size); }

int axi_initManager() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A repeated call while the descriptor is open skips this part, so existing blocks and their
    // indexes survive it. After a release the region is read again and the numbering restarts at
    // 1.
    if (g_mem_fd == -1) {
        int status = axi_getOSReservedRegion(&g_startRegion, &g_sizeRegion);
        if (status != TN_SUCCESS) {
            TN_LOG_E("%s returned \"%s\"\n", "axi_getOSReservedRegion(&g_startRegion, &g_sizeRegion)",
                     tn_GetError(status));
            return status;
        }
        g_reserved.clear();
        g_index = 0;
        g_mem_fd = open(kMemDevice, O_RDWR | O_SYNC);
        if (g_mem_fd == -1) return TN_ERR_MEM_OPEN;
    }
    // Created once and kept across axi_releaseManager; if the manager was already released, the
    // call at exit finds no blocks and no descriptor and does nothing.
    if (!g_holder) g_holder = std::make_shared<CHolder>();
    return TN_SUCCESS;
}

int axi_releaseManager() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The blocks go before the descriptor is closed, because osc_axi_unmap refuses once g_mem_fd
    // is -1.
    for (block_t& b : g_reserved) {
        void* mapping = b.mapped;
        osc_axi_unmap(b.size, &mapping);
    }
    g_reserved.clear();
    if (g_mem_fd != -1) {
        if (close(g_mem_fd) < 0) return TN_ERR_MEM_CLOSE;
        g_mem_fd = -1;
    }
    return TN_SUCCESS;
}

int axi_reserveMemory(uint32_t start, uint32_t size, uint64_t* index) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return reserve_locked(start, size, 0, index);
}

// The new block may overlap the one it replaces, for example to grow it in place, but no other.
int axi_replaceMemory(uint64_t previous, uint32_t start, uint32_t size, uint64_t* index) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return reserve_locked(start, size, previous, index);
}

int axi_releaseMemory(uint64_t index) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = find_block(index);
    if (it == g_reserved.end()) return -1;
    void* mapping = it->mapped;
    osc_axi_unmap(it->size, &mapping);
    g_reserved.erase(it);
    return TN_SUCCESS;
}

// The returned pointer is valid only until the block is released or replaced, or the manager is
// released. For an unknown index it is set to MAP_FAILED, not null, and the size is left
// untouched.
int axi_getMapped(uint64_t index, uint16_t** mapped, uint32_t* size) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = find_block(index);
    if (it == g_reserved.end()) {
        *mapped = static_cast<uint16_t*>(kNotMapped);
        return -1;
    }
    *mapped = it->mapped;
    *size = it->size;
    return TN_SUCCESS;
}

int axi_getReserved(uint64_t index, uint32_t* start, uint32_t* size) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = find_block(index);
    if (it == g_reserved.end()) return -1;
    *start = it->start;
    *size = it->size;
    return TN_SUCCESS;
}

// Compares with the listed blocks only; the region's bounds are not considered. The 0 excludes no
// block.
bool axi_checkOverlapped(const block_t& block) { return overlaps_any(block.start, block.size, 0); }

bool axi_checkOverlapped(uint32_t start, uint32_t size) { return overlaps_any(start, size, 0); }

int osc_axi_map(size_t size, size_t offset, void** mapped) {
    if (g_mem_fd == -1) return TN_ERR_MEM_MAP;
    // The offset is a physical address, and the sum is taken in 64 bits so that it cannot wrap
    // past the region test.
    if (offset < g_startRegion || uint64_t{offset} + size > region_end()) return TN_ERR_OUT_OF_RANGE;
    const long page = sysconf(_SC_PAGESIZE);
    // mmap accepts only page-aligned offsets. With 4096-byte pages, 0x1000800 leaves a remainder
    // of 2048 and is refused.
    const long remainder = static_cast<long>(offset % static_cast<size_t>(page));
    if (remainder != 0) {
        TN_LOG_E("Error size. offset %% sysconf(_SC_PAGESIZE) = %ld  must be zero. sysconf(_SC_PAGESIZE) = %ld\n"
                 "Offset %ld must be a multiple of sysconf(_SC_PAGESIZE) = %ld\n",
                 remainder, page, static_cast<long>(offset), page);
        return TN_ERR_MEM_MAP;
    }
    // 64-bit file offset: physical addresses above 2 GiB do not fit a 32-bit off_t.
    void* m = mmap64(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, g_mem_fd, static_cast<off64_t>(offset));
    if (m == MAP_FAILED) {
        TN_LOG_E("Error osc_axi_map: %d\n", errno);
        return TN_ERR_MEM_MAP;
    }
    *mapped = m;
    return TN_SUCCESS;
}

int osc_axi_unmap(size_t size, void** mapped) {
    if (g_mem_fd == -1) return TN_ERR_MEM_UNMAP;
    if (mapped == nullptr || mapped == kNotMapped) return TN_ERR_MEM_UNMAP;
    // A successful unmap stores MAP_FAILED in the caller's variable, so a second call with that
    // variable ends here instead of unmapping the range again.
    if (*mapped == nullptr || *mapped == kNotMapped) return TN_ERR_MEM_UNMAP;
    if (munmap(*mapped, size) < 0) return TN_ERR_MEM_UNMAP;
    *mapped = kNotMapped;
    return TN_SUCCESS;
}
