// Reserved DMA memory manager: hands out blocks of the region the device tree
// publishes, maps them through "/dev/mem" and names them by a 64-bit index
// (0 names no block). Process-wide, one mutex; released at process exit.
#pragma once

#include <cstddef>
#include <cstdint>

struct block_t {
    uint32_t start = 0;     // physical address of the first byte
    uint32_t end = 0;       // address just past the block
    uint32_t size = 0;      // bytes
    uint64_t index = 0;
    uint16_t* mapped = reinterpret_cast<uint16_t*>(~uintptr_t{0});  // all bits set: not mapped
};

int axi_initManager();
int axi_releaseManager();
int axi_reserveMemory(uint32_t start, uint32_t size, uint64_t* index);
// Reserves a block in place of the block `previous` (0: none): the new block is checked
// and mapped as by axi_reserveMemory, with `previous` left out of the overlap test, and
// `previous` is released only once the new block is in place. On failure both stay
// as they were (the attempt still consumes an index).
int axi_replaceMemory(uint64_t previous, uint32_t start, uint32_t size, uint64_t* index);
int axi_releaseMemory(uint64_t index);
int axi_getMapped(uint64_t index, uint16_t** mapped, uint32_t* size);
// The block's start address and size in bytes; -1 for an index no block has.
int axi_getReserved(uint64_t index, uint32_t* start, uint32_t* size);
int axi_getOSReservedRegion(uint32_t* start, uint32_t* size);

// Whether a block overlaps (or touches) one already reserved. Takes no lock.
bool axi_checkOverlapped(const block_t& block);
bool axi_checkOverlapped(uint32_t start, uint32_t size);

int osc_axi_map(size_t size, size_t offset, void** mapped);
int osc_axi_unmap(size_t size, void** mapped);
