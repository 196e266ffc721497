// The analog mixed-signal and daisy-chain windows of an opened API device, and access
// to both blocks in the register-space file of the simulated board.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

#include "ams.h"
#include "board.h"
#include "common.h"
#include "daisy.h"
#include "tn_api.h"

namespace amsdaisy {

inline constexpr uint32_t kAmsBlock = 4;
inline constexpr uint32_t kDaisyBlock = 5;

inline uint32_t ams_reg(uint32_t off) { return boardsim::reg_read(kAmsBlock, off); }
inline void set_ams_reg(uint32_t off, uint32_t v) { boardsim::reg_write(kAmsBlock, off, v); }
inline uint32_t daisy_reg(uint32_t off) { return boardsim::reg_read(kDaisyBlock, off); }
inline void set_daisy_reg(uint32_t off, uint32_t v) { boardsim::reg_write(kDaisyBlock, off, v); }

// Both windows mapped for the life of the object.
class Mapped {
public:
    Mapped() {
        EXPECT_EQ(TN_SUCCESS, cmn_Init());
        EXPECT_EQ(TN_SUCCESS, ams_Init());
        EXPECT_EQ(TN_SUCCESS, daisy_Init());
    }
    ~Mapped() {
        daisy_Release();
        ams_Release();
        cmn_Release();
    }
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;
};

// One log line as the API writes it, with any line number: "[L] {file:func}(N) msg\n".
inline std::string log_line_pattern(char level, const std::string& file, const std::string& func,
                                    const std::string& msg) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    auto quote = [](const std::string& s) { return std::regex_replace(s, special, R"(\$&)"); };
    return quote(std::string("[") + level + "] {" + file + ":" + func + "}(") + "[0-9]+" + quote(") " + msg + "\n");
}

inline bool matches_lines(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, std::regex(pattern));
}

}  // namespace amsdaisy
