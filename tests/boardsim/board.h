// The simulated board: lays the board's device and sysfs files at their real paths
// inside the private namespace that ns-run provides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace boardsim {

// Real paths the product uses.
inline constexpr const char* kApiDevice = "/dev/uio/api";
inline constexpr const char* kMemDevice = "/dev/mem";
inline constexpr const char* kEeprom = "/sys/bus/i2c/devices/0-0050/eeprom";
inline constexpr const char* kDtReg = "/sys/firmware/devicetree/base/reserved-memory/buffer@1000000/reg";

inline constexpr uint32_t kBlockSize = 0x100000;   // one register block per 1 MiB
inline constexpr uint32_t kBlockCount = 6;
inline constexpr uint32_t kEepromSize = 0x2000;
inline constexpr uint32_t kKeyBlockOffset = 0x1804;
inline constexpr uint32_t kUserZone = 0x0000;
inline constexpr uint32_t kFactoryZone = 0x1C00;

struct BoardConfig {
    int model = 0;                        // LUMO_M00 .. LUMO_M29
    std::optional<std::string> hw_rev{};  // model id in the key block; default "lumo_mNN"
    std::string ethaddr = "00:26:32:f0:12:34";
    bool eeprom = true;                   // false: no EEPROM file at all
    std::optional<std::vector<uint8_t>> key_block{};  // raw key block bytes instead of hw_rev/ethaddr
    std::vector<uint8_t> user_zone{};     // calibration image at 0x0000 (empty: erased)
    std::vector<uint8_t> factory_zone{};  // calibration image at 0x1C00 (empty: erased)
    bool devicetree = true;               // false: no reserved-memory node
    uint32_t dma_start = 0x1000000;
    uint32_t dma_size = 0x800000;
};

// Ends the process at once unless it runs inside the simulated board's namespace.
void require_namespace();

// Removes every board file and lays a fresh board as configured.
void make_board(const BoardConfig& cfg = {});

std::string model_id(int model);   // "lumo_m05"

// Key block bytes: "hw_rev=<id>\0ethaddr=<mac>\0\0".
std::vector<uint8_t> key_block(const std::string& hw_rev, const std::string& ethaddr);

// Register space (/dev/uio/api), block k at k * 1 MiB.
uint32_t reg_read(uint32_t block, uint32_t offset);
void reg_write(uint32_t block, uint32_t offset, uint32_t value);

// Reserved DMA memory (/dev/mem), by physical address.
std::vector<uint8_t> mem_read(uint32_t phys, size_t len);
void mem_write(uint32_t phys, const std::vector<uint8_t>& bytes);

std::vector<uint8_t> eeprom_read(uint32_t offset, size_t len);
void eeprom_write(uint32_t offset, const std::vector<uint8_t>& bytes);

// Small file helpers for sysfs-style files.
void write_file(const std::string& path, const std::string& text);
std::string read_file(const std::string& path);

// Runs fn in a forked child and returns its exit status (128 + signal when killed).
// Process-wide state of the library (the detected model, the loaded calibration) is
// per process, so tests that need a fresh start run their body this way. The child
// exits 1 when an expectation inside it failed.
int in_child_impl(void (*fn)(void*), void* ctx);
template <class F>
int in_child(F&& f) {
    return in_child_impl([](void* c) { (*static_cast<F*>(c))(); }, &f);
}

}  // namespace boardsim

// Runs a block in a fresh child process; fails the test when anything in it failed.
#define EXPECT_IN_CHILD(...) EXPECT_EQ(0, ::boardsim::in_child([&]() __VA_ARGS__))
