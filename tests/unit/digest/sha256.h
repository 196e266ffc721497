// A small SHA-256 (FIPS 180-4) for the digest tests, which hash whole files of the
// simulated board and compare them with recorded constants.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace digest {

class Sha256 {
public:
    void update(const void* data, size_t len);
    // Lower-case hex of the digest; the object is spent afterwards.
    std::string hex();

private:
    void compress(const uint8_t* p);

    std::array<uint32_t, 8> h_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint8_t block_[64] = {};
    size_t used_ = 0;
    uint64_t total_ = 0;
};

// Digest of a whole file, read in large chunks.
std::string file_sha256(const char* path);

}  // namespace digest
