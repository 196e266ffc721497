// Register map of the housekeeping block (offsets from the block start) and access to
// the mapped window.
#pragma once

#include <cstdint>

namespace hk_reg {

inline constexpr uint32_t kPhysBase = 0x40000000;

inline constexpr uint32_t ID = 0x000;
inline constexpr uint32_t DNA_LOW = 0x004;
inline constexpr uint32_t DNA_HIGH = 0x008;
inline constexpr uint32_t DIGITAL_LOOP = 0x00C;
inline constexpr uint32_t DIRECTION_P = 0x010;
inline constexpr uint32_t DIRECTION_N = 0x014;
inline constexpr uint32_t OUTPUT_P = 0x018;
inline constexpr uint32_t OUTPUT_N = 0x01C;
inline constexpr uint32_t INPUT_P = 0x020;
inline constexpr uint32_t INPUT_N = 0x024;
inline constexpr uint32_t RESERVED_2 = 0x028;
inline constexpr uint32_t RESERVED_3 = 0x02C;
inline constexpr uint32_t LED_CONTROL = 0x030;
inline constexpr uint32_t CAN_CONTROL = 0x034;
inline constexpr uint32_t PLL_CONTROL = 0x040;      // layouts 1 and 2
inline constexpr uint32_t IDELAY_RESET_V3 = 0x040;  // layout 3
inline constexpr uint32_t IDELAY_RESET = 0x044;     // layouts 1 and 2
inline constexpr uint32_t IDELAY_CHA = 0x048;
inline constexpr uint32_t IDELAY_CHB = 0x04C;
inline constexpr uint32_t IDELAY_CHC = 0x050;  // layout 1
inline constexpr uint32_t IDELAY_CHD = 0x054;  // layout 1
inline constexpr uint32_t ADC_SPI_CW = 0x050;  // layouts 2 and 3
inline constexpr uint32_t ADC_SPI_WD = 0x054;
inline constexpr uint32_t ADC_SPI_RD = 0x058;
inline constexpr uint32_t DAC_SPI_CW = 0x060;  // layout 2
inline constexpr uint32_t DAC_SPI_WD = 0x064;
inline constexpr uint32_t DAC_SPI_RD = 0x068;
inline constexpr uint32_t FPGA_READY = 0x100;
inline constexpr uint32_t FREQ_METER = 0x104;
inline constexpr uint32_t EXT_TRIGGER = 0x1000;  // layouts 0 to 2

// Bits.
inline constexpr uint32_t CAN_ENABLE = 0;
inline constexpr uint32_t PLL_ENABLE = 0;
inline constexpr uint32_t PLL_REF_DETECTED = 4;
inline constexpr uint32_t PLL_LOCKED = 8;
inline constexpr uint32_t EXT_TRIG_DAISY_SYNC = 0;
inline constexpr uint32_t EXT_TRIG_GPIO_OUT = 1;
inline constexpr uint32_t EXT_TRIG_OUT_SELECTOR = 2;

}  // namespace hk_reg

// The register at an offset of the mapped block, or null while the block is unmapped.
volatile uint32_t* hk_Reg(uint32_t offset);
