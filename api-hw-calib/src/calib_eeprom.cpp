// Reading and writing the calibration zones of the board EEPROM file.
#include "calib_eeprom.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "log.h"

namespace {

enum class ZoneError { None, Open, Seek, Alloc };

uint8_t* readZone(uint16_t* size, bool factory, ZoneError* err) {
    *err = ZoneError::None;
    FILE* f = std::fopen(eeprom_device, "r");
    if (!f) {
        *err = ZoneError::Open;
        return nullptr;
    }
    // Unbuffered: the stream reads the bytes asked for and no more. Its own buffer
    // would pull a whole page from the EEPROM, over I2C, for an 8-byte header.
    std::setvbuf(f, nullptr, _IONBF, 0);
    if (std::fseek(f, factory ? kCalibFactoryZone : kCalibUserZone, SEEK_SET) != 0) {
        std::fclose(f);
        *err = ZoneError::Seek;
        return nullptr;
    }
    // One spare byte so that a zero-length request still yields a buffer to free.
    auto* buf = static_cast<uint8_t*>(std::malloc(size_t{*size} + 1));
    if (!buf) {
        std::fclose(f);
        *err = ZoneError::Alloc;
        return nullptr;
    }
    *size = static_cast<uint16_t>(std::fread(buf, 1, *size, f));
    std::fclose(f);
    return buf;
}

}  // namespace

uint8_t* readParams(uint16_t* size, bool factory) {
    ZoneError err;
    uint8_t* buf = readZone(size, factory, &err);
    if (err == ZoneError::Open) TN_LOG_E("Error opening eeprom file.");
    if (err == ZoneError::Alloc) TN_LOG_E("Memory allocation error.");
    return buf;
}

uint8_t* readHeader(uint16_t* size, bool factory) {
    ZoneError err;
    uint8_t* buf = readZone(size, factory, &err);
    if (err == ZoneError::Open) TN_LOG_E("Error opening eeprom file.");
    if (err == ZoneError::Alloc) TN_LOG_E("Memory allocation error.");
    return buf;
}

uint8_t* readFromEpprom(uint16_t* size) { return readParams(size, false); }

uint8_t* readFromFactoryEpprom(uint16_t* size) { return readParams(size, true); }

int writeParams(const uint8_t* data, uint16_t size, bool factory) {
    // Opened for update without truncation: the other zone and the model key block
    // live in the same file.
    const int fd = ::open(eeprom_device, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        TN_LOG_E("Error opening eeprom file.");
        return -1;
    }
    if (::lseek(fd, factory ? kCalibFactoryZone : kCalibUserZone, SEEK_SET) < 0) {
        ::close(fd);
        return -1;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return static_cast<uint16_t>(done);
}

uint16_t writeToEpprom(const uint8_t* data, uint16_t size) {
    return static_cast<uint16_t>(writeParams(data, size, false));
}

uint16_t writeToFactoryEpprom(const uint8_t* data, uint16_t size) {
    return static_cast<uint16_t>(writeParams(data, size, true));
}
