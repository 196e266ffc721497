#include "board.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "sim_devices.h"

namespace fs = std::filesystem;

namespace boardsim {

namespace {

void ensure_dir_for(const std::string& path) { fs::create_directories(fs::path(path).parent_path()); }

void create_sparse(const std::string& path, uint64_t size) {
    ensure_dir_for(path);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) throw std::runtime_error("boardsim: cannot create " + path);
    ::close(fd);
}

void pwrite_all(const std::string& path, uint64_t off, const void* data, size_t len) {
    int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0) throw std::runtime_error("boardsim: cannot open " + path);
    ssize_t n = ::pwrite(fd, data, len, static_cast<off_t>(off));
    ::close(fd);
    if (n != static_cast<ssize_t>(len)) throw std::runtime_error("boardsim: short write to " + path);
}

void pread_all(const std::string& path, uint64_t off, void* data, size_t len) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("boardsim: cannot open " + path);
    ssize_t n = ::pread(fd, data, len, static_cast<off_t>(off));
    ::close(fd);
    if (n != static_cast<ssize_t>(len)) throw std::runtime_error("boardsim: short read from " + path);
}

void put_be32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}

}  // namespace

void require_namespace() {
    struct stat st {};
    bool marked = ::stat("/dev/.boardsim", &st) == 0;
    bool real_mem = ::stat(kMemDevice, &st) == 0 && S_ISCHR(st.st_mode);
    bool real_i2c = ::stat("/dev/i2c-0", &st) == 0 && S_ISCHR(st.st_mode);
    if (!marked || real_mem || real_i2c) {
        std::fprintf(stderr, "boardsim: not inside the simulated board's namespace; run through tests/boardsim/ns-run\n");
        std::_Exit(70);
    }
}

std::string model_id(int model) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "lumo_m%02d", model);
    return buf;
}

std::vector<uint8_t> key_block(const std::string& hw_rev, const std::string& ethaddr) {
    std::vector<uint8_t> b;
    auto add = [&](const std::string& s) { b.insert(b.end(), s.begin(), s.end()); b.push_back(0); };
    add("hw_rev=" + hw_rev);
    if (!ethaddr.empty()) add("ethaddr=" + ethaddr);
    b.push_back(0);
    return b;
}

void make_board(const BoardConfig& cfg) {
    require_namespace();
    for (const char* dir : {"/dev/uio", "/sys/bus/i2c", "/sys/firmware/devicetree", "/sys/class/leds",
                            "/sys/bus/iio", "/sys/devices/soc0"})
        fs::remove_all(dir);
    for (const char* f : {kMemDevice, "/dev/i2c-0", "/dev/spidev2.0", "/dev/ttyPS1", "/dev/boardsim-phy"})
        fs::remove(f);

    create_sparse(kApiDevice, uint64_t(kBlockCount) * kBlockSize);

    if (cfg.devicetree) {
        uint8_t reg[8];
        put_be32(reg, cfg.dma_start);
        put_be32(reg + 4, cfg.dma_size);
        ensure_dir_for(kDtReg);
        create_sparse(kDtReg, 0);
        pwrite_all(kDtReg, 0, reg, sizeof reg);
    }
    create_sparse(kMemDevice, uint64_t(cfg.dma_start) + cfg.dma_size);

    if (cfg.eeprom) {
        create_sparse(kEeprom, 0);
        std::vector<uint8_t> erased(kEepromSize, 0xFF);
        pwrite_all(kEeprom, 0, erased.data(), erased.size());
        if (!cfg.user_zone.empty()) pwrite_all(kEeprom, kUserZone, cfg.user_zone.data(), cfg.user_zone.size());
        if (!cfg.factory_zone.empty())
            pwrite_all(kEeprom, kFactoryZone, cfg.factory_zone.data(), cfg.factory_zone.size());
        std::vector<uint8_t> kb = cfg.key_block ? *cfg.key_block
                                                : key_block(cfg.hw_rev.value_or(model_id(cfg.model)), cfg.ethaddr);
        if (!kb.empty()) pwrite_all(kEeprom, kKeyBlockOffset, kb.data(), kb.size());
    }

    create_i2c_bus(cfg);
    create_spi_device(cfg);
    create_phy(cfg);
    create_sysfs_devices(cfg);
}

uint32_t reg_read(uint32_t block, uint32_t offset) {
    uint32_t v = 0;
    pread_all(kApiDevice, uint64_t(block) * kBlockSize + offset, &v, sizeof v);
    return v;
}

void reg_write(uint32_t block, uint32_t offset, uint32_t value) {
    pwrite_all(kApiDevice, uint64_t(block) * kBlockSize + offset, &value, sizeof value);
}

std::vector<uint8_t> mem_read(uint32_t phys, size_t len) {
    std::vector<uint8_t> b(len);
    pread_all(kMemDevice, phys, b.data(), len);
    return b;
}

void mem_write(uint32_t phys, const std::vector<uint8_t>& bytes) { pwrite_all(kMemDevice, phys, bytes.data(), bytes.size()); }

std::vector<uint8_t> eeprom_read(uint32_t offset, size_t len) {
    std::vector<uint8_t> b(len);
    pread_all(kEeprom, offset, b.data(), len);
    return b;
}

void eeprom_write(uint32_t offset, const std::vector<uint8_t>& bytes) {
    pwrite_all(kEeprom, offset, bytes.data(), bytes.size());
}

void write_file(const std::string& path, const std::string& text) {
    ensure_dir_for(path);
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) throw std::runtime_error("boardsim: cannot write " + path);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string read_file(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return {};
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

}  // namespace boardsim
