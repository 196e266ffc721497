/*
 * Public interface of the board hardware API: every tn_ function and the types they
 * share. Usable from C and C++.
 *
 * The file is organised by subsystem; each section is owned by the code under the
 * directory it names.
 */
#ifndef TN_API_H
#define TN_API_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ==== Shared selectors ================================================== */

/* Fast input or output channel (channels 1 to 4). */
typedef enum {
    TN_CH_1 = 0,
    TN_CH_2 = 1,
    TN_CH_3 = 2,
    TN_CH_4 = 3
} tn_channel_t;

/* Low or high; also selects the fast ADC input range (TN_LOW = 1:1, TN_HIGH = 1:20). */
typedef enum {
    TN_LOW = 0,
    TN_HIGH = 1
} tn_pinState_t;

typedef enum {
    TN_IN = 0,
    TN_OUT = 1
} tn_pinDirection_t;

/* Digital pins: LEDs 0 to 7, P pins from 8, N pins from 19. */
typedef enum {
    TN_LED0 = 0, TN_LED1, TN_LED2, TN_LED3, TN_LED4, TN_LED5, TN_LED6, TN_LED7,
    TN_DIO0_P = 8, TN_DIO1_P, TN_DIO2_P, TN_DIO3_P, TN_DIO4_P, TN_DIO5_P,
    TN_DIO6_P, TN_DIO7_P, TN_DIO8_P, TN_DIO9_P, TN_DIO10_P,
    TN_DIO0_N = 19, TN_DIO1_N, TN_DIO2_N, TN_DIO3_N, TN_DIO4_N, TN_DIO5_N,
    TN_DIO6_N, TN_DIO7_N, TN_DIO8_N, TN_DIO9_N, TN_DIO10_N
} tn_dpin_t;

/* Slow analog pins: 0 to 3 outputs, 4 to 7 inputs. */
typedef enum {
    TN_AOUT0 = 0, TN_AOUT1, TN_AOUT2, TN_AOUT3,
    TN_AIN0 = 4, TN_AIN1, TN_AIN2, TN_AIN3
} tn_apin_t;

/* Fast ADC input coupling. */
typedef enum {
    TN_DC = 0,
    TN_AC = 1
} tn_acq_ac_dc_mode_t;

/* Selectors of the calibration queries. */
typedef enum {
    TN_CH_1_CALIB = 0,
    TN_CH_2_CALIB = 1,
    TN_CH_3_CALIB = 2,
    TN_CH_4_CALIB = 3
} tn_channel_calib_t;

typedef enum {
    TN_DC_CALIB = 0,
    TN_AC_CALIB = 1
} tn_acq_ac_dc_mode_calib_t;

typedef enum {
    TN_GAIN_1X_CALIB = 0,
    TN_GAIN_5X_CALIB = 1
} tn_gen_gain_calib_t;

/* ==== Status codes, version, register debug (api/src) =================== */

#define TN_SUCCESS                      0
#define TN_ERR_EEPROM_OPEN              1
#define TN_ERR_MEM_OPEN                 2
#define TN_ERR_MEM_CLOSE                3
#define TN_ERR_MEM_MAP                  4
#define TN_ERR_MEM_UNMAP                5
#define TN_ERR_OUT_OF_RANGE             6
#define TN_ERR_LED_INPUT_DIRECTION      7
#define TN_ERR_READ_ONLY_FIELD          8
#define TN_ERR_WRITE_INPUT_PIN          9
#define TN_ERR_INVALID_PIN             10
#define TN_ERR_UNINITIALIZED_ARG       11
#define TN_ERR_CALIB_NOT_FOUND         12
#define TN_ERR_CALIB_READ              13
#define TN_ERR_BUFFER_TOO_SMALL        14
#define TN_ERR_INVALID_PARAM           15
#define TN_ERR_UNSUPPORTED_FEATURE     16
#define TN_ERR_NOT_NORMALIZED          17
#define TN_ERR_BUS_OPEN                18
#define TN_ERR_BUS_CLOSE               19
#define TN_ERR_BUS_ACQUIRE             20
#define TN_ERR_BUS_READ                21
#define TN_ERR_BUS_WRITE               22
#define TN_ERR_EXTENSION_NOT_CONNECTED 23
#define TN_ERR_COMMAND_NOT_SUPPORTED   24
#define TN_ERR_ALLOC                   26
#define TN_ERR_API_NOT_INIT            27
#define TN_ERR_EXECUTION               28

const char* tn_GetVersion(void);
const char* tn_GetError(int code);
int tn_EnableDebugReg(void);

/* ==== Board profiles (hw-profiles) ====================================== */

/* ==== Calibration store (api-hw-calib) ================================== */

/* ==== Board peripherals: I2C (api-hw) =================================== */

/* ==== Board peripherals: SPI, UART, LEDs, sensors, entry points (api-hw) = */

/* ==== I2C chips: IO expander, trigger-level DAC (i2c-chips) ============= */

/* ==== Housekeeping and digital pins (api/src) =========================== */

/* ==== Reserved memory and sample buffer sets (api/src) ================== */

/* ==== Generator (api/src) =============================================== */

#ifdef __cplusplus
}
#endif

#endif /* TN_API_H */
