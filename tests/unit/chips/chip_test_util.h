// Shared helpers of the chip driver tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim_i2c.h"

namespace chiptest {

namespace sim = boardsim::i2c;

// The result keeps the order of the simulator's log, so element 0 is the earliest match. Block
// writes and SendByte entries are left out.
inline std::vector<sim::Entry> byte_writes(uint8_t reg) {
    std::vector<sim::Entry> out;
    for (auto& e : sim::writes())
        if (e.op == sim::Op::WriteByteData && e.cmd == reg) out.push_back(e);
    return out;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Gives nanoseconds for comparison with t_ns differences: ms(2) is 2000000.
inline uint64_t ms(uint64_t n) { return n * 1000000ull; }

}  // namespace chiptest
