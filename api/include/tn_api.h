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

/* Board model, as detected from the EEPROM model id. */
typedef enum {
    LUMO_M00 = 0, LUMO_M01, LUMO_M02, LUMO_M03, LUMO_M04, LUMO_M05, LUMO_M06, LUMO_M07,
    LUMO_M08, LUMO_M09, LUMO_M10, LUMO_M11, LUMO_M12, LUMO_M13, LUMO_M14, LUMO_M15,
    LUMO_M16, LUMO_M17, LUMO_M18, LUMO_M19, LUMO_M20, LUMO_M21, LUMO_M22, LUMO_M23,
    LUMO_M24, LUMO_M25, LUMO_M26, LUMO_M27, LUMO_M28, LUMO_M29
} tn_HPeModels_t;

typedef enum {
    TN_HP_Z7010 = 0,
    TN_HP_Z7020 = 1
} tn_HPeZynqModels_t;

/* Fast ADC input range; the first index of f_adc_gain. */
typedef enum {
    TN_HP_ADC_GAIN_NORMAL = 0, /* 1:1, low voltage */
    TN_HP_ADC_GAIN_HIGH = 1    /* 1:20, high voltage */
} tn_HPADCGainMode_t;

/* One slow ADC or slow DAC channel. */
typedef struct {
    bool is_sign;
    uint8_t bits;
    float fs;
} tn_HPChannel_t;

/* Capabilities of one board model. */
typedef struct {
    tn_HPeModels_t model;
    char name[255];
    char eeprom_id[255];      /* model id as read from the EEPROM, once detected */
    char eth_mac[20];         /* MAC text as read from the EEPROM, once detected */
    tn_HPeZynqModels_t zynq;
    uint32_t osc_rate;        /* Hz */
    float f_adc_fs;           /* V */
    uint32_t f_adc_rate;      /* Hz */
    bool f_adc_is_sign;
    uint8_t f_adc_bits;
    uint8_t f_adc_count;
    float f_adc_gain[2][4];   /* [tn_HPADCGainMode_t][channel], V */
    bool f_is_dac;
    float f_dac_fs;           /* V */
    uint32_t f_dac_rate;      /* Hz */
    bool f_dac_is_sign;
    uint8_t f_dac_bits;
    uint8_t f_dac_count;
    float f_dac_gain[4];      /* output full scale per channel, V */
    bool is_hv_lv;
    bool is_ac_dc;
    uint8_t s_adc_count;
    tn_HPChannel_t s_adc[4];
    uint8_t s_dac_count;
    tn_HPChannel_t s_dac[4];
    bool is_dac_x5;
    bool is_f_calib;
    bool is_pll_control;
    bool is_f_adc_filter;
    bool is_f_dac_t_prot;
    bool is_att_controller;
    bool is_ext_trig_lev;
    uint8_t is_ext_trig_fs;   /* whole volts */
    bool is_ext_trig_is_sign;
    uint32_t spec_max_rate;   /* Hz */
    bool is_daisy_clock_sync;
    bool is_dma_094;
    bool is_dac_50ohm;
    bool is_split_trig;
    uint8_t gpio_n_count;
    uint8_t gpio_p_count;
    uint16_t ram;             /* MB */
    bool is_e3_hs_gpio;
    bool is_e3_qspi;
    uint32_t is_e3_hs_rate;   /* Hz */
    bool is_e3;
    bool is_fpga_calib;
} tn_HPProfile_t;

#define TN_HP_SUCCESS            0
#define TN_HP_ERR_ALLOC          1
#define TN_HP_ERR_NO_PROFILE     2
#define TN_HP_ERR_EEPROM         3
#define TN_HP_ERR_NO_MODEL_KEY   4
#define TN_HP_ERR_UNKNOWN_MODEL  5
#define TN_HP_ERR_BAD_CHANNEL    6

/*
 * Profile queries. The first form writes the value of the detected board and returns
 * TN_HP_SUCCESS, or returns the detection status and writes nothing. The OrDefault
 * twin returns the value directly, from LUMO_M00 while no model can be detected.
 * Channels are 0-based.
 */
int tn_HPGetModel(tn_HPeModels_t *value);
int tn_HPGetModelName(const char **value);
int tn_HPGetModelEEPROM(const char **value);
int tn_HPGetModelETH_MAC_Address(const char **value);

int tn_HPGetZynqModel(tn_HPeZynqModels_t *value);
tn_HPeZynqModels_t tn_HPGetZynqModelOrDefault(void);
int tn_HPGetDDRSize(uint32_t *value);
uint32_t tn_HPGetDDRSizeOrDefault(void);
int tn_HPGetBaseSpeedHz(uint32_t *value);
uint32_t tn_HPGetBaseSpeedHzOrDefault(void);
int tn_HPGetBaseFastADCSpeedHz(uint32_t *value);
uint32_t tn_HPGetBaseFastADCSpeedHzOrDefault(void);
int tn_HPGetHWADCFullScale(float *value);
float tn_HPGetHWADCFullScaleOrDefault(void);
int tn_HPGetHWDACFullScale(float *value);
float tn_HPGetHWDACFullScaleOrDefault(void);
int tn_HPGetSpectrumFastADCSpeedHz(uint32_t *value);
uint32_t tn_HPGetSpectrumFastADCSpeedHzOrDefault(void);

int tn_HPGetFastADCChannelsCount(uint8_t *value);
uint8_t tn_HPGetFastADCChannelsCountOrDefault(void);
int tn_HPGetFastADCIsSigned(bool *value);
bool tn_HPGetFastADCIsSignedOrDefault(void);
int tn_HPGetFastADCBits(uint8_t *value);
uint8_t tn_HPGetFastADCBitsOrDefault(void);
/* Invalid channel or mode: writes 0.0 and returns TN_HP_ERR_BAD_CHANNEL; the twin gives 0.0. */
int tn_HPGetFastADCGain(uint32_t channel, tn_HPADCGainMode_t mode, float *value);
float tn_HPGetFastADCGainOrDefault(uint32_t channel, tn_HPADCGainMode_t mode);

int tn_HPIsFastDAC_Present(bool *value);
bool tn_HPIsFastDAC_PresentOrDefault(void);
int tn_HPGetFastDACIsTempProtection(bool *value);
bool tn_HPGetFastDACIsTempProtectionOrDefault(void);
int tn_HPGetBaseFastDACSpeedHz(uint32_t *value);
uint32_t tn_HPGetBaseFastDACSpeedHzOrDefault(void);
int tn_HPGetFastDACChannelsCount(uint8_t *value);
uint8_t tn_HPGetFastDACChannelsCountOrDefault(void);
int tn_HPGetFastDACIsSigned(bool *value);
bool tn_HPGetFastDACIsSignedOrDefault(void);
int tn_HPGetFastDACBits(uint8_t *value);
uint8_t tn_HPGetFastDACBitsOrDefault(void);
/* Invalid channel: writes nothing and returns TN_HP_ERR_BAD_CHANNEL; the twin gives 0.0. */
int tn_HPGetFastDACOutFullScale(uint32_t channel, float *value);
float tn_HPGetFastDACOutFullScaleOrDefault(uint32_t channel);

int tn_HPGetFastADCIsLV_HV(bool *value);
bool tn_HPGetFastADCIsLV_HVOrDefault(void);
int tn_HPGetFastADCIsAC_DC(bool *value);
bool tn_HPGetFastADCIsAC_DCOrDefault(void);
int tn_HPGetFastADCIsFilterPresent(bool *value);
bool tn_HPGetFastADCIsFilterPresentOrDefault(void);

/* Slow converters. Invalid channel: writes nothing and returns TN_HP_ERR_BAD_CHANNEL;
 * the twins answer for channel 0 instead. */
int tn_HPGetSlowADCChannelsCount(uint8_t *value);
uint8_t tn_HPGetSlowADCChannelsCountOrDefault(void);
int tn_HPGetSlowADCIsSigned(uint32_t channel, bool *value);
bool tn_HPGetSlowADCIsSignedOrDefault(uint32_t channel);
int tn_HPGetSlowADCBits(uint32_t channel, uint8_t *value);
uint8_t tn_HPGetSlowADCBitsOrDefault(uint32_t channel);
int tn_HPGetSlowADCFullScale(uint32_t channel, float *value);
float tn_HPGetSlowADCFullScaleOrDefault(uint32_t channel);
int tn_HPGetSlowDACChannelsCount(uint8_t *value);
uint8_t tn_HPGetSlowDACChannelsCountOrDefault(void);
int tn_HPGetSlowDACIsSigned(uint32_t channel, bool *value);
bool tn_HPGetSlowDACIsSignedOrDefault(uint32_t channel);
int tn_HPGetSlowDACBits(uint32_t channel, uint8_t *value);
uint8_t tn_HPGetSlowDACBitsOrDefault(uint32_t channel);
int tn_HPGetSlowDACFullScale(uint32_t channel, float *value);
float tn_HPGetSlowDACFullScaleOrDefault(uint32_t channel);

int tn_HPGetIsGainDACx5(bool *value);
bool tn_HPGetIsGainDACx5OrDefault(void);
int tn_HPGetIsDAC50OhmMode(bool *value);
bool tn_HPGetIsDAC50OhmModeOrDefault(void);
int tn_HPGetIsCalibrationLogicPresent(bool *value);
bool tn_HPGetIsCalibrationLogicPresentOrDefault(void);
int tn_HPGetIsPLLControlEnable(bool *value);
bool tn_HPGetIsPLLControlEnableOrDefault(void);
int tn_HPGetIsAttenuatorControllerPresent(bool *value);
bool tn_HPGetIsAttenuatorControllerPresentOrDefault(void);
int tn_HPGetIsExternalTriggerLevelPresent(bool *value);
bool tn_HPGetIsExternalTriggerLevelPresentOrDefault(void);
int tn_HPGetIsExternalTriggerFullScale(float *value);
float tn_HPGetIsExternalTriggerFullScalePresentOrDefault(void);
int tn_HPGetIsExternalTriggerIsSigned(bool *value);
bool tn_HPGetIsExternalTriggerIsSignedOrDefault(void);
int tn_HPGetIsDaisyChainClockAvailable(bool *value);
bool tn_HPGetIsDaisyChainClockAvailableOrDefault(void);
int tn_HPGetIsDMAinv0_94(bool *value);
bool tn_HPGetIsDMAinv0_94OrDefault(void);
int tn_HPGetFastADCIsSplitTrigger(bool *value);
bool tn_HPGetFastADCIsSplitTriggerOrDefault(void);
int tn_HPGetGPIO_N_Count(uint8_t *value);
uint8_t tn_HPGetGPIO_N_CountOrDefault(void);
int tn_HPGetGPIO_P_Count(uint8_t *value);
uint8_t tn_HPGetGPIO_P_CountOrDefault(void);
int tn_HPGetIsE3HighSpeedGPIO(bool *value);
bool tn_HPGetIsE3HighSpeedGPIOOrDefault(void);
int tn_HPGetIsE3HighSpeedGPIORate(uint32_t *value);
uint32_t tn_HPGetIsE3HighSpeedGPIORateOrDefault(void);
int tn_HPGetIsE3QSPIeMMC(bool *value);
bool tn_HPGetIsE3QSPIeMMCOrDefault(void);
int tn_HPGetIsE3Present(bool *value);
bool tn_HPGetIsE3PresentOrDefault(void);
int tn_HPGetIsCalibInFPGA(bool *value);
bool tn_HPGetIsCalibInFPGAOrDefault(void);

/* FPGA image name of the detected model; "" and TN_HP_ERR_UNKNOWN_MODEL when none. */
int tn_HPGetFPGAVersion(const char **name);

/* Printing on standard output. */
int tn_HPPrint(void);
int tn_HPPrintAll(void);
int tn_HPPrintKeys(void);
/* Comma-separated keys (parts of key names, any case); "all" for every key. */
int tn_HPPrintPivotTable(const char *keys);

/* ==== Calibration store (api-hw-calib) ================================== */

/* ==== Board peripherals: I2C (api-hw) =================================== */

/* ==== Board peripherals: SPI, UART, LEDs, sensors, entry points (api-hw) = */

/* ==== I2C chips: IO expander, trigger-level DAC (i2c-chips) ============= */

/* ==== Housekeeping and digital pins (api/src) =========================== */

/* ==== Reserved memory and sample buffer sets (api/src) ================== */

/* A caller-owned set of per-channel sample arrays, all of one length. Slot k of each
 * pointer array belongs to channel k and is null unless that array was asked for. */
typedef struct {
    uint8_t channels;      /* 0 to 4 */
    uint32_t size;         /* samples in each array */
    bool calibrate_raw;    /* readers apply the channel calibration to raw */
    bool calibrate_volts;  /* ... and to the volt arrays */
    int16_t* raw[4];
    double* volts_double[4];
    float* volts_float[4];
} buffers_t;

/* Null on failure. The arrays are not cleared. */
buffers_t* tn_createBuffer(uint8_t channels, uint32_t size, bool raw, bool volts_double, bool volts_float);
/* Frees the arrays and sets size to 0; the caller then frees the set itself. */
void tn_deleteBuffer(buffers_t* buffer);

/* ==== Generator (api/src) =============================================== */

/* Output gain; the register layer takes it for the amplitude and offset words. */
typedef enum {
    TN_GAIN_1X = 0,
    TN_GAIN_5X = 1
} tn_gen_gain_t;

#ifdef __cplusplus
}
#endif

#endif /* TN_API_H */
