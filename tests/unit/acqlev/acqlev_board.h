// Shared helpers of the acquisition level tests: a board with the oscilloscope blocks
// mapped and a calibration record loaded (as tn_Init does, without its reset), the
// per-channel register offsets, calibration images with chosen gains and offsets, the
// expected converter codes and the relay traffic on the expander.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "acq_control.h"
#include "acq_levels.h"
#include "board.h"
#include "common.h"
#include "osc.h"
#include "sim_calib_image.h"
#include "sim_i2c.h"
#include "tn_api.h"

namespace acqlev {

// Registers of one input: block (map number) and offsets in it.
struct ChRegs {
    uint32_t block, thr, hyst, filt, calib_offset, calib_gain, dec, delay;
};

inline ChRegs regs(int channel) {
    const uint32_t block = channel < 2 ? 1 : 2;
    if (channel % 2 == 0) return {block, 0x008, 0x020, 0x030, 0x200, 0x204, 0x014, 0x010};
    return {block, 0x00C, 0x024, 0x040, 0x208, 0x20C, 0x114, 0x110};
}

inline uint32_t reg(uint32_t block, uint32_t offset) { return boardsim::reg_read(block, offset); }
inline uint32_t thr(int ch) { return reg(regs(ch).block, regs(ch).thr); }
inline uint32_t hyst(int ch) { return reg(regs(ch).block, regs(ch).hyst); }

// Lays the board with the given user zone, maps the oscilloscope blocks and loads the
// calibration. Relay pulses are made short.
inline void map_acq(int model, std::vector<uint8_t> user_zone) {
    boardsim::make_board({.model = model, .user_zone = std::move(user_zone)});
    ASSERT_EQ(TN_SUCCESS, cmn_Init());
    ASSERT_EQ(TN_SUCCESS, osc_Init(tn_HPGetFastADCChannelsCountOrDefault()));
    testing::internal::CaptureStderr();
    const int calib = tn_CalibInit();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(0, calib) << err;
    tn_setSleepTime_C(0);
}

inline void map_acq(int model) { map_acq(model, boardsim::calib::default_image(model)); }

// The model's default record in its own form, changed by `edit`.
inline std::vector<uint8_t> per_model(int model, const std::function<void(boardsim::calib::Record&)>& edit) {
    boardsim::calib::Record r = boardsim::calib::default_record(model);
    edit(r);
    return boardsim::calib::per_model_image(model, r);
}

// The model's universal default record (record id as given), changed by `edit`.
inline std::vector<uint8_t> universal(int model, uint8_t id,
                                      const std::function<void(boardsim::calib::Record&)>& edit) {
    boardsim::calib::Record r = boardsim::calib::default_universal_record(model, id);
    edit(r);
    return boardsim::calib::universal_image(id, 0, boardsim::calib::universal_items(model, r));
}

inline uint32_t scaled(uint32_t calib, double factor) {
    return static_cast<uint32_t>(std::lround(static_cast<double>(calib) * factor));
}

// Code of a level normalised to the full scale on a signed converter: 2^(bits-1) steps
// per full scale after the calibration gain, rounded, plus the offset, saturated, and
// two's complement at the converter width.
inline uint32_t code(double normalised, int bits, double gain = 1.0, int offset = 0) {
    const long limit = 1L << (bits - 1);
    long c = std::lround(static_cast<double>(limit) * normalised / gain) + offset;
    if (c > limit - 1) c = limit - 1;
    if (c < -limit) c = -limit;
    return static_cast<uint32_t>(c) & ((1u << bits) - 1);
}

// The calibration pair the record holds for an input.
struct Pair {
    double gain = 0;
    int offset = 0;
};
inline Pair pair(int ch, bool high, bool ac = false) {
    Pair p;
    const auto c = static_cast<tn_channel_calib_t>(ch);
    const auto m = ac ? TN_AC_CALIB : TN_DC_CALIB;
    const int s = high ? tn_CalibGetFastADCCalibValue_1_20(c, m, &p.gain, &p.offset)
                       : tn_CalibGetFastADCCalibValue(c, m, &p.gain, &p.offset);
    EXPECT_EQ(0, s);
    return p;
}

// Expander address of the relay boards.
inline uint8_t expander(int model) { return (model >= 13 && model <= 16) ? 0x21 : 0x20; }

// Bytes written to the expander's first output port (the input relays live there).
inline std::vector<uint8_t> relay_writes(uint8_t addr) {
    std::vector<uint8_t> out;
    for (const auto& e : boardsim::i2c::writes()) {
        if (e.addr == addr && e.cmd == boardsim::i2c::kMaxOutput1 && !e.data.empty()) out.push_back(e.data[0]);
    }
    return out;
}

template <class F>
std::string stderr_of(F&& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

}  // namespace acqlev
