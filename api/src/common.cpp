/*
 * Opens the API device once for the process, maps register blocks through it, and reads or changes
 * register words under masks. cmn_Init comes before cmn_Map, and windows go back through cmn_Unmap
 * before cmn_Release, because both window calls refuse to work without the shared descriptor.
 * cmn_InitMap and cmn_ReleaseClose form a separate pair that carries its own descriptor and needs
 * no cmn_Init. Nothing here locks, so callers that share a register or the descriptor must
 * serialise.
 */
#include "common.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <cstdio>

#include "log.h"

namespace {

constexpr const char* kApiDevice = "/dev/uio/api";
constexpr const char* kReservedMemoryReg = "/sys/firmware/devicetree/base/reserved-memory/buffer@1000000/reg";
constexpr uint32_t kBlockShift = 20;  // each register block has a 1 MiB slot

int fd = -1;
bool g_DebugReg = false;

void* map_block(int device, uint32_t length, uint32_t offset) {
    const long page = sysconf(_SC_PAGESIZE);
    // UIO selects a mapping by its number times the page size, not by an address: offset 0x500000
    // gives number 5, so with 4096-byte pages mmap gets 0x5000.
    const off_t map_number = offset >> kBlockShift;
    return mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, device, map_number * page);
}

}  // namespace

bool cmn_isMapped(const volatile void* window) { return window != nullptr && window != MAP_FAILED; }

int cmn_Init() {
    if (fd != -1) return TN_SUCCESS;
    fd = open(kApiDevice, O_RDWR | O_SYNC);
    return fd == -1 ? TN_ERR_MEM_OPEN : TN_SUCCESS;
}

int cmn_Release() {
    if (fd == -1) return TN_SUCCESS;
    if (close(fd) < 0) return TN_ERR_MEM_CLOSE;
    fd = -1;
    return TN_SUCCESS;
}

int cmn_Map(uint32_t length, uint32_t offset, void** window) {
    if (fd == -1) return TN_ERR_MEM_MAP;
    *window = map_block(fd, length, offset);
    return *window == MAP_FAILED ? TN_ERR_MEM_MAP : TN_SUCCESS;
}

int cmn_Unmap(uint32_t length, void** window) {
    if (fd == -1 || !cmn_isMapped(window) || !cmn_isMapped(*window)) return TN_ERR_MEM_UNMAP;
    if (munmap(*window, length) < 0) return TN_ERR_MEM_UNMAP;
    *window = nullptr;
    return TN_SUCCESS;
}

int cmn_InitMap(uint32_t length, uint32_t offset, void** window, int* device) {
    *device = open(kApiDevice, O_RDWR | O_SYNC);
    if (*device == -1) return TN_ERR_MEM_OPEN;
    *window = map_block(*device, length, offset);
    if (*window == MAP_FAILED) {
        // The descriptor is closed here because a failed call leaves the caller nothing to
        // release.
        return close(*device) < 0 ? TN_ERR_MEM_CLOSE : TN_ERR_MEM_MAP;
    }
    return TN_SUCCESS;
}

int cmn_ReleaseClose(int device, uint32_t length, void** window) {
    if (device == -1 || !cmn_isMapped(window) || !cmn_isMapped(*window)) return TN_ERR_MEM_UNMAP;
    if (munmap(*window, length) < 0) return TN_ERR_MEM_UNMAP;
    if (close(device) < 0) return TN_ERR_MEM_CLOSE;
    *window = nullptr;
    return TN_SUCCESS;
}

int cmn_GetShiftedValue(volatile uint32_t* reg, uint32_t* value, uint32_t mask, uint32_t shift) {
    *value = (*reg >> shift) & mask;
    return TN_SUCCESS;
}

int cmn_GetValue(volatile uint32_t* reg, uint32_t* value, uint32_t mask) {
    return cmn_GetShiftedValue(reg, value, mask, 0);
}

int cmn_SetShiftedValue(volatile uint32_t* reg, uint32_t value, uint32_t mask, uint32_t shift, uint32_t* current) {
    // The value is tested before it is shifted; one too wide for the mask leaves the register and
    // *current untouched.
    if (value & ~mask) return TN_ERR_OUT_OF_RANGE;
    uint32_t word = *reg;
    // The field is cleared first and the value fits the mask, so the addition cannot carry into
    // other bits: word 0x1F5, mask 0xF, shift 4 and value 3 give 0x105 + 0x30 = 0x135.
    word = (word & ~(mask << shift)) + (value << shift);
    *current = word;
    *reg = word;
    return TN_SUCCESS;
}

int cmn_SetValue(volatile uint32_t* reg, uint32_t value, uint32_t mask, uint32_t* current) {
    return cmn_SetShiftedValue(reg, value, mask, 0, current);
}

int cmn_SetBits(volatile uint32_t* reg, uint32_t bits, uint32_t mask) {
    if (bits & ~mask) return TN_ERR_OUT_OF_RANGE;
    *reg = *reg | bits;
    return TN_SUCCESS;
}

int cmn_UnsetBits(volatile uint32_t* reg, uint32_t bits, uint32_t mask) {
    if (bits & ~mask) return TN_ERR_OUT_OF_RANGE;
    *reg = *reg & ~bits;
    return TN_SUCCESS;
}

// True only when all the requested bits are set: value 0x5 with bits 0x3 gives false, and bits 0
// gives true.
int cmn_AreBitsSet(uint32_t value, uint32_t bits, uint32_t mask, bool* result) {
    if (bits & ~mask) return TN_ERR_OUT_OF_RANGE;
    *result = (value & bits) == bits;
    return TN_SUCCESS;
}

void cmn_enableDebugReg() { g_DebugReg = true; }

bool cmn_isEnableDebugReg() { return g_DebugReg; }

extern "C" int tn_EnableDebugReg(void) {
    cmn_enableDebugReg();
    return TN_SUCCESS;
}

tn_channel_calib_t convertCh(tn_channel_t ch) {
    if (static_cast<uint32_t>(ch) > 3) TN_FATAL("Convert from %d", static_cast<int>(ch));
    return static_cast<tn_channel_calib_t>(ch);
}

tn_channel_t convertChFromIndex(uint8_t index) {
    if (index > 3) TN_FATAL("Convert from %d", index);
    return static_cast<tn_channel_t>(index);
}

// Pins 4 to 7 fold onto channels 0 to 3, so pin 6 gives 2. The unsigned cast makes a negative pin
// fail the range test too.
tn_channel_calib_t convertPINCh(tn_apin_t pin) {
    if (static_cast<uint32_t>(pin) > 7) TN_FATAL("Convert from PIN %d", static_cast<int>(pin));
    return static_cast<tn_channel_calib_t>(static_cast<uint32_t>(pin) % 4);
}

tn_acq_ac_dc_mode_calib_t convertPower(tn_acq_ac_dc_mode_t mode) {
    if (static_cast<uint32_t>(mode) > 1) TN_FATAL("Convert from %d", static_cast<int>(mode));
    return static_cast<tn_acq_ac_dc_mode_calib_t>(mode);
}

int cmn_GetReservedMemory(uint32_t* start, uint32_t* size) {
    *start = 0;
    *size = 0;
    FILE* f = std::fopen(kReservedMemoryReg, "r");
    if (!f) {
        std::fprintf(stderr, "[FATAL ERROR] Error open: %s\n", kReservedMemoryReg);
        return TN_ERR_MEM_OPEN;
    }
    uint32_t words[2];
    size_t n = std::fread(words, 1, sizeof words, f);
    // A short read is an error and leaves both outputs at the zeros set above. Device tree cells
    // are big-endian, hence ntohl below: bytes 01 00 00 00 become 0x01000000.
    if (std::fclose(f) != 0 || n < sizeof words) return TN_ERR_MEM_OPEN;
    *start = ntohl(words[0]);
    *size = ntohl(words[1]);
    return TN_SUCCESS;
}
