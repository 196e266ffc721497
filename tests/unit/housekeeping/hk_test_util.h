// Shared helpers of the housekeeping tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board.h"
#include "common.h"
#include "hk_regs.h"
#include "housekeeping.h"

namespace hktest {

// The housekeeping window of an opened API device, for the life of the object.
class MappedHk {
public:
    MappedHk() {
        EXPECT_EQ(TN_SUCCESS, cmn_Init());
        EXPECT_EQ(TN_SUCCESS, hk_Init());
    }
    ~MappedHk() {
        hk_Release();
        cmn_Release();
    }
    MappedHk(const MappedHk&) = delete;
    MappedHk& operator=(const MappedHk&) = delete;
};

inline uint32_t hk_read(uint32_t off) { return boardsim::reg_read(0, off); }
inline void hk_write(uint32_t off, uint32_t v) { boardsim::reg_write(0, off, v); }

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace hktest
