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

/*
 * Selector enums hold any int in C++ as they do in C, so a value outside the set
 * reaches the function, which refuses it, instead of being undefined behaviour.
 */
#ifdef __cplusplus
#define TN_ENUM enum : int
#else
#define TN_ENUM enum
#endif

/* ==== Shared selectors ================================================== */

/* Fast input or output channel (channels 1 to 4). */
typedef TN_ENUM {
    TN_CH_1 = 0,
    TN_CH_2 = 1,
    TN_CH_3 = 2,
    TN_CH_4 = 3
} tn_channel_t;

/* Low or high; also selects the fast ADC input range (TN_LOW = 1:1, TN_HIGH = 1:20). */
typedef TN_ENUM {
    TN_LOW = 0,
    TN_HIGH = 1
} tn_pinState_t;

typedef TN_ENUM {
    TN_IN = 0,
    TN_OUT = 1
} tn_pinDirection_t;

/* Digital pins: LEDs 0 to 7, P pins from 8, N pins from 19. */
typedef TN_ENUM {
    TN_LED0 = 0, TN_LED1, TN_LED2, TN_LED3, TN_LED4, TN_LED5, TN_LED6, TN_LED7,
    TN_DIO0_P = 8, TN_DIO1_P, TN_DIO2_P, TN_DIO3_P, TN_DIO4_P, TN_DIO5_P,
    TN_DIO6_P, TN_DIO7_P, TN_DIO8_P, TN_DIO9_P, TN_DIO10_P,
    TN_DIO0_N = 19, TN_DIO1_N, TN_DIO2_N, TN_DIO3_N, TN_DIO4_N, TN_DIO5_N,
    TN_DIO6_N, TN_DIO7_N, TN_DIO8_N, TN_DIO9_N, TN_DIO10_N
} tn_dpin_t;

/* Slow analog pins: 0 to 3 outputs, 4 to 7 inputs. */
typedef TN_ENUM {
    TN_AOUT0 = 0, TN_AOUT1, TN_AOUT2, TN_AOUT3,
    TN_AIN0 = 4, TN_AIN1, TN_AIN2, TN_AIN3
} tn_apin_t;

/* Fast ADC input coupling. */
typedef TN_ENUM {
    TN_DC = 0,
    TN_AC = 1
} tn_acq_ac_dc_mode_t;

/* Selectors of the calibration queries. */
typedef TN_ENUM {
    TN_CH_1_CALIB = 0,
    TN_CH_2_CALIB = 1,
    TN_CH_3_CALIB = 2,
    TN_CH_4_CALIB = 3
} tn_channel_calib_t;

typedef TN_ENUM {
    TN_DC_CALIB = 0,
    TN_AC_CALIB = 1
} tn_acq_ac_dc_mode_calib_t;

typedef TN_ENUM {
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
typedef TN_ENUM {
    LUMO_M00 = 0, LUMO_M01, LUMO_M02, LUMO_M03, LUMO_M04, LUMO_M05, LUMO_M06, LUMO_M07,
    LUMO_M08, LUMO_M09, LUMO_M10, LUMO_M11, LUMO_M12, LUMO_M13, LUMO_M14, LUMO_M15,
    LUMO_M16, LUMO_M17, LUMO_M18, LUMO_M19, LUMO_M20, LUMO_M21, LUMO_M22, LUMO_M23,
    LUMO_M24, LUMO_M25, LUMO_M26, LUMO_M27, LUMO_M28, LUMO_M29
} tn_HPeModels_t;

typedef TN_ENUM {
    TN_HP_Z7010 = 0,
    TN_HP_Z7020 = 1
} tn_HPeZynqModels_t;

/* Fast ADC input range; the first index of f_adc_gain. */
typedef TN_ENUM {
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

/* Calibration of one signal path. */
typedef struct {
    float baseScale;      /* full-scale voltage that calibValue refers to */
    uint32_t calibValue;  /* gain as an integer on the scale of baseScale */
    int32_t offset;       /* code offset */
    double gainCalc;      /* gain factor, 1.0 = no correction */
} channel_calib_t;

/* Equalisation filter coefficients of one fast ADC input. */
typedef struct {
    uint32_t aa;
    uint32_t bb;
    uint32_t pp;
    uint32_t kk;
} channel_filter_t;

/* Integer calibration: (code - offset) * gain / base, base = 2^precision. */
typedef struct {
    uint32_t gain;
    uint32_t base;
    uint8_t precision;
    int32_t offset;
} uint_gain_calib_t;

/* The in-memory calibration record. Entry i of an array belongs to channel i and is
 * meaningful only below the array's count. */
typedef struct {
    uint8_t dataStructureId;  /* 1 to 4 per-model stored forms, 5 and 6 universal */
    uint8_t wpCheck;          /* write counter */
    uint8_t fast_adc_count_1_1;
    channel_calib_t fast_adc_1_1[4];
    channel_filter_t fast_adc_filter_1_1[4];
    uint8_t fast_adc_count_1_20;
    channel_calib_t fast_adc_1_20[4];
    channel_filter_t fast_adc_filter_1_20[4];
    uint8_t fast_adc_count_1_1_ac;
    channel_calib_t fast_adc_1_1_ac[4];
    uint8_t fast_adc_count_1_20_ac;
    channel_calib_t fast_adc_1_20_ac[4];
    uint8_t fast_dac_count_x1;
    channel_calib_t fast_dac_x1[2];
    uint8_t fast_dac_count_x5;
    channel_calib_t fast_dac_x5[2];
} tn_calib_params_t;

typedef TN_ENUM {
    TN_CALIB_SUCCESS = 0,
    TN_CALIB_ERR_NOT_LOADED = 1,     /* record unreadable; when loading, defaults are set */
    TN_CALIB_ERR_WRITE = 2,
    TN_CALIB_ERR_MODEL = 3,          /* no model recorded, or model outside the table */
    TN_CALIB_ERR_DATA = 4,
    TN_CALIB_ERR_CHANNEL = 5,
    TN_CALIB_ERR_PARAM = 6,
    TN_CALIB_ERR_BASE_SCALE = 7,
    TN_CALIB_ERR_UNKNOWN_ID = 8
} tn_calib_error;

/* Queries; the first one loads the record from the user zone. Outputs are written only
 * on success. */
int tn_CalibGetFastADCFilter(tn_channel_calib_t channel, channel_filter_t *out);
int tn_CalibGetFastADCFilter_1_20(tn_channel_calib_t channel, channel_filter_t *out);
int tn_CalibGetFastADCCalibValue(tn_channel_calib_t channel, tn_acq_ac_dc_mode_calib_t mode, double *gain, int *offset);
int tn_CalibGetFastADCCalibValue_1_20(tn_channel_calib_t channel, tn_acq_ac_dc_mode_calib_t mode, double *gain,
                                      int *offset);
int tn_CalibGetFastADCCalibValueI(tn_channel_calib_t channel, tn_acq_ac_dc_mode_calib_t mode, uint_gain_calib_t *out);
int tn_CalibGetFastADCCalibValue_1_20I(tn_channel_calib_t channel, tn_acq_ac_dc_mode_calib_t mode,
                                       uint_gain_calib_t *out);
int tn_CalibGetFastDACCalibValue(tn_channel_calib_t channel, tn_gen_gain_calib_t gain_mode, double *gain, int *offset);
int tn_CalibGetFastDACCalibValueI(tn_channel_calib_t channel, tn_gen_gain_calib_t gain_mode, uint_gain_calib_t *out);

/* Lifecycle: load, defaults, reset, write. */
int tn_CalibInit(void);
int tn_CalibInitSpecific(tn_HPeModels_t model);
int tn_GetCalibrationVersion(uint8_t *version);
tn_calib_params_t tn_GetCalibrationSettings(void);
tn_calib_params_t tn_GetDefaultCalibrationSettings(void);
tn_calib_params_t tn_GetDefaultUniCalibrationSettings(void);
int tn_CalibrationReset(bool factory, bool universal, bool bypassFilter, uint8_t version);
int tn_CalibrationFactoryReset(bool toUniversal, uint8_t version);
/* Recomputes calibValue from gainCalc before writing; the Ex form writes as given. */
int tn_CalibrationWriteParams(tn_calib_params_t params, bool factory);
int tn_CalibrationWriteParamsEx(tn_calib_params_t params, bool factory);
int tn_CalibrationSetParams(tn_calib_params_t params);

/* Raw records and printing. *data of tn_CalibGetEEPROM is released with free. */
int tn_CalibGetEEPROM(uint8_t **data, uint16_t *size, bool factory);
int tn_CalibConvertEEPROM(uint8_t *data, uint16_t size, tn_calib_params_t *out);
int tn_CalibConvertToOld(tn_calib_params_t *params);
int tn_CalibPrint(tn_calib_params_t *params);

/* Name of a universal record item id as a static text; "" and TN_CALIB_ERR_PARAM for an
 * unknown id. */
int tn_GetNameOfUniversalId(uint16_t id, const char **name);

#ifdef __cplusplus
} /* extern "C" */
#include <string>
/* The same name into a string. */
int tn_GetNameOfUniversalId(uint16_t id, std::string *name);
extern "C" {
#endif

/* ==== Board peripherals: I2C (api-hw) =================================== */

/*
 * Status codes of every board-peripheral operation (serial port, SPI, I2C, LEDs,
 * sensors); tn_HwGetError gives their texts.
 */
#define TN_HW_SUCCESS                0
#define TN_HW_ERR_BAD_ALLOC         13
#define TN_HW_ERR_UART_TIMEOUT      14
#define TN_HW_ERR_INVALID_VALUE     15
#define TN_HW_ERR_UNSUPPORTED       16
#define TN_HW_ERR_UART_INIT         25
#define TN_HW_ERR_UART_READ         26
#define TN_HW_ERR_UART_WRITE        27
#define TN_HW_ERR_UART_SET          28
#define TN_HW_ERR_UART_GET          29
#define TN_HW_ERR_SPI_INIT          40
#define TN_HW_ERR_SPI_GET           41
#define TN_HW_ERR_SPI_SET           42
#define TN_HW_ERR_SPI_TRANSFER      43
#define TN_HW_ERR_SPI_NO_MESSAGE    44
#define TN_HW_ERR_SPI_INDEX         45
#define TN_HW_ERR_I2C_INIT          60
#define TN_HW_ERR_I2C_READ          61
#define TN_HW_ERR_I2C_WRITE         62
#define TN_HW_ERR_I2C_SLAVE         63
#define TN_HW_ERR_I2C_NULL_BUFFER   64

/*
 * One I2C target (adapter path, 7-bit address 0x03..0x77, force flag) for the whole
 * process; every transfer opens the adapter, claims the address, runs one transfer and
 * closes it again. The IO expander and trigger-level DAC drivers replace the target
 * with their own chip (force flag set) and leave it so.
 */
int tn_I2C_InitDevice(const char *device, int addr);
int tn_I2C_setForceMode(bool force);
int tn_I2C_getForceMode(bool *force);
int tn_I2C_getDevAddress(int *addr);

/*
 * SMBus transfers. The block forms carry at most 32 bytes (one SMBus block). ReadBuffer
 * asks for *count bytes but at most one block, and writes back the number read;
 * WriteBuffer refuses counts above 32 with TN_HW_ERR_INVALID_VALUE. Negative counts are
 * refused by both.
 */
int tn_I2C_SMBUS_Read(uint8_t reg, uint8_t *value);
int tn_I2C_SMBUS_ReadWord(uint8_t reg, uint16_t *value);
int tn_I2C_SMBUS_ReadCommand(uint8_t *value);
int tn_I2C_SMBUS_ReadBuffer(uint8_t reg, uint8_t *buffer, int *count);
int tn_I2C_SMBUS_Write(uint8_t reg, uint8_t value);
int tn_I2C_SMBUS_WriteWord(uint8_t reg, uint16_t value);
int tn_I2C_SMBUS_WriteCommand(uint8_t value);
int tn_I2C_SMBUS_WriteBuffer(uint8_t reg, const uint8_t *buffer, int count);

/* Plain I2C transfers of one message, 0 to 65535 bytes. */
int tn_I2C_IOCTL_ReadBuffer(uint8_t *buffer, int count);
int tn_I2C_IOCTL_WriteBuffer(const uint8_t *buffer, int count);

/* ==== Board peripherals: SPI, UART, LEDs, sensors, entry points (api-hw) = */

/* Peripheral version ("<version> (<revision>)", the same text as tn_GetVersion) and the
 * text of a TN_HW_* status ("Unknown error" for any other value). */
const char *tn_HwGetVersion(void);
const char *tn_HwGetError(int code);

/*
 * Serial port "/dev/ttyPS1", opened raw by tn_UartInit and kept open until
 * tn_UartRelease. The setters only store their value; tn_UartSetSettings (or the next
 * init) applies it and takes at least 500 ms for the line to settle.
 *   speed:     1200 to 4000000 bit/s from the supported table; another rate is stored
 *              as -1 (tn_UartGetSpeed gives -1) and applying it fails (an init
 *              whose setting fails leaves the port closed).
 *   bits:      0 = 6, 1 = 7, 2 = 8 data bits (default 2).
 *   parity:    0 none, 1 even, 2 odd, 3 space, 4 mark (default 0).
 *   stop bits: 1 = two stop bits, any other value one (default 0).
 *   timeout:   tenths of a second a read waits for its first byte; 0 waits until data
 *              arrives.
 * A read returns the first chunk that arrives (up to *size bytes, count written back);
 * a write sends all bytes.
 */
int tn_UartInit(void);
int tn_UartRelease(void);
int tn_UartSetSettings(void);
int tn_UartRead(uint8_t *buffer, int *size);
int tn_UartWrite(const uint8_t *buffer, int size);
int tn_UartSetSpeed(int speed);
int tn_UartGetSpeed(int *speed);
int tn_UartSetBits(int bit_size);
int tn_UartGetBits(int *bit_size);
int tn_UartSetStopBits(int stop_bit);
int tn_UartGetStopBits(int *stop_bit);
int tn_UartSetParityMode(int parity);
int tn_UartGetParityMode(int *parity);
int tn_UartSetTimeout(uint8_t deciseconds);
int tn_UartGetTimeout(uint8_t *deciseconds);

/*
 * SPI device "/dev/spidev2.0" (or another spidev path), open from init to release.
 * The getters and setters work on a settings cache filled from the device at init and
 * by tn_SPI_GetSettings; tn_SPI_SetSettings writes the cache to the device.
 *   mode 0..3 (clock phase bit 0, polarity bit 1); state 1 = ready signal used;
 *   CS mode 1 = chip select active high; order bit 1 = least significant bit first;
 *   word length in bits (above 6); speed in Hz.
 * Defaults: mode 0, chip select active low, no ready signal, MSB first, 8 bits,
 * 50 MHz.
 */
int tn_SPI_Init(void);
int tn_SPI_InitDevice(const char *device);
int tn_SPI_Release(void);
int tn_SPI_SetDefaultSettings(void);
int tn_SPI_GetSettings(void);
int tn_SPI_SetSettings(void);
int tn_SPI_GetMode(int *mode);
int tn_SPI_SetMode(int mode);
int tn_SPI_GetState(int *ready);
int tn_SPI_SetState(int ready);
int tn_SPI_GetCSMode(int *cs_high);
int tn_SPI_SetCSMode(int cs_high);
int tn_SPI_GetOrderBit(int *lsb_first);
int tn_SPI_SetOrderBit(int lsb_first);
int tn_SPI_GetSpeed(uint32_t *speed);
int tn_SPI_SetSpeed(uint32_t speed);
int tn_SPI_GetWordLen(int *bits);
int tn_SPI_SetWordLen(int bits);

/*
 * One table of messages, sent by tn_SPI_ReadWrite as a single full-duplex transfer
 * (at most 511 messages). Each message owns copies of its transmit data (null: zeros
 * go out) and, when asked for, a zeroed receive buffer (null: received bytes are
 * dropped); the buffer getters hand out the table's own buffers, valid until the
 * message or the table is replaced or the device released.
 */
int tn_SPI_CreateMessage(uint32_t count);
int tn_SPI_GetMessageLen(uint32_t *count);
int tn_SPI_SetBufferForMessage(uint32_t index, const uint8_t *tx, bool init_rx, uint32_t size, bool cs_change);
int tn_SPI_GetRxBuffer(uint32_t index, uint8_t **buffer, uint32_t *size);
int tn_SPI_GetTxBuffer(uint32_t index, uint8_t **buffer, uint32_t *size);
int tn_SPI_GetCSChangeState(uint32_t index, bool *cs_change);
int tn_SPI_ReadWrite(void);
int tn_SPI_DestoryMessage(void);

/* System LEDs (MMC activity, heartbeat) and the Ethernet connector LEDs;
 * TN_HW_ERR_UNSUPPORTED on a board without them. */
int tn_GetLEDMMCState(bool *on);
int tn_SetLEDMMCState(bool on);
int tn_GetLEDHeartBeatState(bool *on);
int tn_SetLEDHeartBeatState(bool on);
int tn_GetLEDEthState(bool *on);
int tn_SetLEDEthState(bool on);

/*
 * XADC sensors. The temperature is in degrees Celsius, -1.0 when a file cannot be
 * read. The supply voltages return 0 or -1; the supply input monitor (I4) 0, -1 when
 * its file cannot be opened, 1 when it holds no number. raw receives the sensor code.
 */
float tn_GetCPUTemperature(uint32_t *raw);
int tn_GetPowerI4(uint32_t *raw, float *volts);
int tn_GetPowerVCCPINT(uint32_t *raw, float *volts);
int tn_GetPowerVCCPAUX(uint32_t *raw, float *volts);
int tn_GetPowerVCCBRAM(uint32_t *raw, float *volts);
int tn_GetPowerVCCINT(uint32_t *raw, float *volts);
int tn_GetPowerVCCAUX(uint32_t *raw, float *volts);
int tn_GetPowerVCCDDR(uint32_t *raw, float *volts);

/* ==== I2C chips: IO expander, trigger-level DAC (i2c-chips) ============= */

/*
 * Front-end relays on the IO expander of the boards that have them. Channel is the
 * input or output number, 1 or 2; state 1 selects AC coupling, the 1:1 range and x5
 * gain, state 0 DC, 1:20 and x1. Each switch is a pulse of the pulse time (50 ms unless
 * set). They return 0, or -1 for a bad channel, a board without the expander or any bus
 * failure.
 */
bool tn_initController_C(void);
int tn_setAC_DC_C(uint8_t channel, uint8_t state);
int tn_setAttenuator_C(uint8_t channel, uint8_t state);
int tn_setGainOut_C(uint8_t channel, uint8_t state);
void tn_setSleepTime_C(unsigned long ms);

/*
 * External trigger threshold, set through the trigger-level DAC (output = level / 3,
 * 3.3 V reference). Set: 0, 2 when the DAC cannot be read, 3 when the new setting
 * cannot be written (also for a NaN level). Get: 0, or 2 when the DAC cannot be read.
 */
int tn_setExtTriggerLevel(float volts);
int tn_getExtTriggerLevel(float *volts);

/* ==== Housekeeping and digital pins (api/src) =========================== */

/* Source of the trigger output on the digital pins. */
typedef TN_ENUM {
    TN_OUT_TR_ADC = 0,
    TN_OUT_TR_DAC = 1
} tn_outTiggerMode_t;

/*
 * Housekeeping block, between tn_Init and tn_Release (TN_ERR_API_NOT_INIT while it is
 * not mapped). The GPIO state getters read the sensed input words, the setters write the
 * output words.
 */
int tn_IdGetID(uint32_t *id);
int tn_IdGetDNA(uint64_t *dna);
int tn_GetFreqCounter(uint32_t *value);
int tn_LEDSetState(uint32_t state);
int tn_LEDGetState(uint32_t *state);
int tn_GPIOpSetDirection(uint32_t direction);
int tn_GPIOpGetDirection(uint32_t *direction);
int tn_GPIOnSetDirection(uint32_t direction);
int tn_GPIOnGetDirection(uint32_t *direction);
int tn_GPIOpSetState(uint32_t state);
int tn_GPIOpGetState(uint32_t *state);
int tn_GPIOnSetState(uint32_t state);
int tn_GPIOnGetState(uint32_t *state);
int tn_EnableDigitalLoop(bool enable);

/*
 * Digital pins: 0..7 the LEDs (always outputs), 8 + i P pin i, 19 + i N pin i, for i
 * below the board's pin count of that bank (else TN_ERR_UNSUPPORTED_FEATURE; a
 * negative pin gives TN_ERR_INVALID_PIN). Setting a state changes only that pin's output
 * latch; getting a GPIO state reads the sensed level.
 */
int tn_DpinReset(void);
int tn_DpinSetDirection(tn_dpin_t pin, tn_pinDirection_t direction);
int tn_DpinGetDirection(tn_dpin_t pin, tn_pinDirection_t *direction);
int tn_DpinSetState(tn_dpin_t pin, tn_pinState_t state);
int tn_DpinGetState(tn_dpin_t pin, tn_pinState_t *state);

/* PLL control: TN_ERR_COMMAND_NOT_SUPPORTED on boards without it. */
int tn_GetPllControlEnable(bool *enable);
int tn_SetPllControlEnable(bool enable);
int tn_GetPllControlLocked(bool *locked);

/* Trigger output on the digital pins and CAN mode: not on the LUMO_M25..M29 layout. */
int tn_SetDpinEnableTrigOutput(bool enable);
int tn_GetDpinEnableTrigOutput(bool *enable);
int tn_SetSourceTrigOutput(tn_outTiggerMode_t mode);
int tn_GetSourceTrigOutput(tn_outTiggerMode_t *mode);
int tn_SetCANModeEnable(bool enable);
int tn_GetCANModeEnable(bool *enable);

/*
 * External trigger level in volts, within the board's range (TN_ERR_OUT_OF_RANGE
 * outside it or for NaN); TN_ERR_BUS_READ / TN_ERR_BUS_WRITE when the DAC cannot be
 * read or written. The getter gives the last level set successfully (0 at first).
 */
int tn_SetExternalTriggerLevel(float level);
int tn_GetExternalTriggerLevel(float *level);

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

/* ==== Acquisition types (api/src) ======================================= */

/* Acquisition decimation: the value is the decimation factor itself. */
typedef TN_ENUM {
    TN_DEC_1 = 1,
    TN_DEC_2 = 2,
    TN_DEC_4 = 4,
    TN_DEC_8 = 8,
    TN_DEC_16 = 16,
    TN_DEC_32 = 32,
    TN_DEC_64 = 64,
    TN_DEC_128 = 128,
    TN_DEC_256 = 256,
    TN_DEC_512 = 512,
    TN_DEC_1024 = 1024,
    TN_DEC_2048 = 2048,
    TN_DEC_4096 = 4096,
    TN_DEC_8192 = 8192,
    TN_DEC_16384 = 16384,
    TN_DEC_32768 = 32768,
    TN_DEC_65536 = 65536
} tn_acq_decimation_t;

/*
 * Acquisition trigger source: the code the FPGA's 4-bit trigger source field of the
 * channel takes, passed through unchanged (its meanings are the FPGA's).
 */
typedef TN_ENUM {
    TN_TRIG_SRC_DISABLED = 0
} tn_acq_trig_src_t;

/* Acquisition trigger state: the inverse of the channel's trigger-status bit. */
typedef TN_ENUM {
    TN_TRIG_STATE_STATUS_SET = 0,
    TN_TRIG_STATE_STATUS_CLEAR = 1
} tn_acq_trig_state_t;

/* Selector of the trigger level functions: channels 1 to 4. */
typedef TN_ENUM {
    TN_TRIG_CH_1 = 0,
    TN_TRIG_CH_2 = 1,
    TN_TRIG_CH_3 = 2,
    TN_TRIG_CH_4 = 3
} tn_channel_trigger_t;

/* ==== Analog pins and daisy chain (api/src) ============================= */

/*
 * Slow analog outputs 0 to 3 (codes in the analog mixed-signal block, between tn_Init
 * and tn_Release) and slow analog inputs 0 to 4 (read from their XADC files). Input 4,
 * reached only through the tn_AIpin functions, is the supply input monitor: its volts
 * are those of tn_GetPowerI4. TN_ERR_INVALID_PIN for a number out of range,
 * TN_ERR_OUT_OF_RANGE for a code beyond the converter's bits or a failed profile query,
 * TN_ERR_API_NOT_INIT for an output while the block is not mapped, TN_ERR_EEPROM_OPEN
 * when an input file cannot be read or holds no number. Voltages are clamped to the
 * pin's range.
 */
int tn_AOpinSetValueRaw(unsigned int pin, uint32_t value);
int tn_AOpinGetValueRaw(unsigned int pin, uint32_t *value);
int tn_AOpinSetValue(unsigned int pin, float value);
int tn_AOpinGetValue(unsigned int pin, float *value, uint32_t *raw);
int tn_AOpinGetRange(unsigned int pin, float *min_val, float *max_val);
int tn_AOpinReset(void);
int tn_AIpinGetValueRaw(unsigned int pin, uint32_t *value);
int tn_AIpinGetValue(unsigned int pin, float *value, uint32_t *raw);

/* One numbering for both kinds: 0 to 3 outputs, 4 to 7 inputs 0 to 3 (read only). */
int tn_ApinReset(void);
int tn_ApinSetValueRaw(tn_apin_t pin, uint32_t value);
int tn_ApinGetValueRaw(tn_apin_t pin, uint32_t *value);
int tn_ApinSetValue(tn_apin_t pin, float value);
int tn_ApinGetValue(tn_apin_t pin, float *value, uint32_t *raw);
int tn_ApinGetRange(tn_apin_t pin, float *min_val, float *max_val);

/* Analog mixed-signal registers on standard output; works without tn_Init. */
int tn_PrintAmsRegset(void);

/* Trigger synchronisation over the chain (a housekeeping bit; not on every layout). */
int tn_SetEnableDaisyChainTrigSync(bool enable);
int tn_GetEnableDaisyChainTrigSync(bool *enable);
/*
 * Clock synchronisation: the chain's transmitter and receiver together;
 * TN_ERR_COMMAND_NOT_SUPPORTED on boards without it, TN_ERR_MEM_MAP before tn_Init.
 * The get is true only when both are enabled.
 */
int tn_SetEnableDiasyChainClockSync(bool enable);
int tn_GetEnableDiasyChainClockSync(bool *enable);

/* ==== API initialisation, reset and release (api/src) =================== */

/*
 * tn_Init maps the register blocks the board profile calls for, loads the calibration
 * and resets every block; it returns 0 or the status of the step that failed, with
 * everything released again. The calibration store's status comes back unchanged: an
 * unreadable record (1) fails the initialisation although its defaults are loaded.
 * A second tn_Init keeps the windows, reloads the calibration and resets again.
 * tn_InitReset maps without loading calibration and resets only when asked.
 * tn_Release unmaps everything, closes the API device and always returns 0.
 */
int tn_Init(void);
int tn_InitReset(bool reset);
int tn_Reset(void);
int tn_Release(void);
/* 1 while the register blocks are mapped, else 0. */
int tn_IsApiInit(void);

/* Register prints on standard output through private mappings; work without tn_Init. */
int tn_PrintHouseRegset(void);
int tn_PrintOscRegset(void);
int tn_PrintAsgRegset(void);
int tn_PrintDaisyRegset(void);

/* ==== Acquisition (api/src) ============================================= */

/*
 * Fast inputs: channel TN_CH_1 is input 1. Every function returns 0 or a TN_ERR_ code
 * (tn_AcqGetNormalizedDataPos returns a position). A function without a channel
 * argument acts on channel 1; in split-trigger mode on channel 1 alone, otherwise
 * channel 1's settings serve every input.
 * The Ch forms act on the given channel on boards with split trigger; elsewhere they
 * return TN_ERR_COMMAND_NOT_SUPPORTED, or act as the form without Ch while the split
 * pass flag (tn_AcqSetSplitTriggerPass) is set.
 * Those marked [DMA] return TN_ERR_COMMAND_NOT_SUPPORTED on boards without the DMA
 * acquisition, [LV_HV] without range switching, [AC_DC] without coupling relays,
 * [FILT] without the equalisation filter, [FPGA] without calibration in the FPGA,
 * [SPLIT] without split trigger.
 * The NP forms take the array length by value and do not report the samples delivered.
 * The on-chip ones read it as the same bits unsigned (a negative length is clamped to
 * 16384 like any other); the [DMA] ones refuse a negative length with
 * TN_ERR_INVALID_PARAM.
 */

/* Split pass flag: Ch forms fall back to the common form on boards without split trigger. */
int tn_AcqSetSplitTriggerPass(bool enable);
int tn_AcqGetSplitTriggerPass(bool *enable);
int tn_AcqSetSplitTrigger(bool enable);                 /* [SPLIT] */
int tn_AcqGetSplitTrigger(bool *enable);                /* [SPLIT] */

/* Reset: every channel's defaults and channel 1's write state machine. */
int tn_AcqReset(void);
int tn_AcqResetCh(tn_channel_t channel);
int tn_AcqResetFpga(void);

/* Run control and trigger state. */
int tn_AcqStart(void);
int tn_AcqStartCh(tn_channel_t channel);
int tn_AcqStop(void);
int tn_AcqStopCh(tn_channel_t channel);
int tn_AcqUnlockTrigger(void);
int tn_AcqUnlockTriggerCh(tn_channel_t channel);
int tn_AcqGetUnlockTrigger(bool *state);
int tn_AcqGetUnlockTriggerCh(tn_channel_t channel, bool *state);
int tn_AcqSetArmKeep(bool enable);
int tn_AcqGetArmKeep(bool *state);
int tn_AcqSetArmKeepCh(tn_channel_t channel, bool enable);
int tn_AcqGetArmKeepCh(tn_channel_t channel, bool *state);
int tn_AcqGetBufferFillState(bool *state);
int tn_AcqGetBufferFillStateCh(tn_channel_t channel, bool *state);
int tn_AcqSetTriggerSrc(tn_acq_trig_src_t source);
int tn_AcqGetTriggerSrc(tn_acq_trig_src_t *source);
int tn_AcqSetTriggerSrcCh(tn_channel_t channel, tn_acq_trig_src_t source);
int tn_AcqGetTriggerSrcCh(tn_channel_t channel, tn_acq_trig_src_t *source);
int tn_AcqGetTriggerState(tn_acq_trig_state_t *state);
int tn_AcqGetTriggerStateCh(tn_channel_t channel, tn_acq_trig_state_t *state);

/* Decimation and sampling rate. */
int tn_AcqSetDecimation(tn_acq_decimation_t decimation);
int tn_AcqGetDecimation(tn_acq_decimation_t *decimation);
int tn_AcqSetDecimationCh(tn_channel_t channel, tn_acq_decimation_t decimation);
int tn_AcqGetDecimationCh(tn_channel_t channel, tn_acq_decimation_t *decimation);
/* Factors 1, 2, 4, 8 and 16 to 65536. */
int tn_AcqSetDecimationFactor(uint32_t decimation);
int tn_AcqGetDecimationFactor(uint32_t *decimation);
int tn_AcqSetDecimationFactorCh(tn_channel_t channel, uint32_t decimation);
int tn_AcqGetDecimationFactorCh(tn_channel_t channel, uint32_t *decimation);
int tn_AcqConvertFactorToDecimation(uint32_t factor, tn_acq_decimation_t *decimation);
int tn_AcqGetSamplingRateHz(float *sampling_rate);
int tn_AcqGetSamplingRateHzCh(tn_channel_t channel, float *sampling_rate);

/* Trigger delay: in samples from the buffer middle, raw register value, nanoseconds. */
int tn_AcqSetTriggerDelay(int32_t decimated_data_num);
int tn_AcqGetTriggerDelay(int32_t *decimated_data_num);
int tn_AcqSetTriggerDelayCh(tn_channel_t channel, int32_t decimated_data_num);
int tn_AcqGetTriggerDelayCh(tn_channel_t channel, int32_t *decimated_data_num);
int tn_AcqSetTriggerDelayDirect(uint32_t decimated_data_num);
int tn_AcqGetTriggerDelayDirect(uint32_t *decimated_data_num);
int tn_AcqSetTriggerDelayDirectCh(tn_channel_t channel, uint32_t decimated_data_num);
int tn_AcqGetTriggerDelayDirectCh(tn_channel_t channel, uint32_t *decimated_data_num);
int tn_AcqSetTriggerDelayNs(int64_t time_ns);
int tn_AcqGetTriggerDelayNs(int64_t *time_ns);
int tn_AcqSetTriggerDelayNsCh(tn_channel_t channel, int64_t time_ns);
int tn_AcqGetTriggerDelayNsCh(tn_channel_t channel, int64_t *time_ns);
int tn_AcqSetTriggerDelayNsDirect(uint64_t time_ns);
int tn_AcqGetTriggerDelayNsDirect(uint64_t *time_ns);
int tn_AcqSetTriggerDelayNsDirectCh(tn_channel_t channel, uint64_t time_ns);
int tn_AcqGetTriggerDelayNsDirectCh(tn_channel_t channel, uint64_t *time_ns);

/* Positions in the 16384-sample memory. */
int tn_AcqGetPreTriggerCounter(uint32_t *value);
int tn_AcqGetPreTriggerCounterCh(tn_channel_t channel, uint32_t *value);
int tn_AcqGetWritePointer(uint32_t *pos);
int tn_AcqGetWritePointerCh(tn_channel_t channel, uint32_t *pos);
int tn_AcqGetWritePointerAtTrig(uint32_t *pos);
int tn_AcqGetWritePointerAtTrigCh(tn_channel_t channel, uint32_t *pos);
int tn_AcqGetBufSize(uint32_t *size);
uint32_t tn_AcqGetNormalizedDataPos(uint32_t pos);

/* Averaging, filter, range, coupling, calibration. */
int tn_AcqSetAveraging(bool enable);
int tn_AcqGetAveraging(bool *enable);
int tn_AcqSetAveragingCh(tn_channel_t channel, bool enable);
int tn_AcqGetAveragingCh(tn_channel_t channel, bool *enable);
int tn_AcqSetBypassFilter(tn_channel_t channel, bool enable);
int tn_AcqGetBypassFilter(tn_channel_t channel, bool *enable);
int tn_AcqUpdateAcqFilter(tn_channel_t channel);                           /* [FILT] */
int tn_AcqGetFilterCalibValue(tn_channel_t channel, uint32_t *aa, uint32_t *bb, uint32_t *kk,
                              uint32_t *pp);                               /* [FILT] */
/* Range TN_LOW 1:1, TN_HIGH 1:20; the trigger level and hysteresis follow it. */
int tn_AcqSetGain(tn_channel_t channel, tn_pinState_t state);              /* [LV_HV] */
int tn_AcqGetGain(tn_channel_t channel, tn_pinState_t *state);
int tn_AcqGetGainV(tn_channel_t channel, float *voltage);
int tn_AcqSetAC_DC(tn_channel_t channel, tn_acq_ac_dc_mode_t mode);        /* [AC_DC] */
int tn_AcqGetAC_DC(tn_channel_t channel, tn_acq_ac_dc_mode_t *mode);       /* [AC_DC] */
int tn_AcqSetCalibInFPGA(tn_channel_t channel);                            /* [FPGA] */

/* Trigger level (clamped to the input's span) and hysteresis, volts. */
int tn_AcqSetTriggerLevel(tn_channel_trigger_t channel, float voltage);
int tn_AcqGetTriggerLevel(tn_channel_trigger_t channel, float *voltage);
int tn_AcqSetTriggerHyst(float voltage);
int tn_AcqGetTriggerHyst(float *voltage);

/* External trigger debouncer (microseconds) and user volt offset of the readers. */
int tn_AcqSetExtTriggerDebouncerUs(double value);
int tn_AcqGetExtTriggerDebouncerUs(double *value);
int tn_AcqSetOffset(tn_channel_t channel, float value);
int tn_AcqGetOffset(tn_channel_t channel, float *value);

/*
 * Readers of the sample memory. *size is the array length on entry and the samples
 * delivered on return (at most 16384); positions are taken modulo 16384.
 */
int tn_AcqGetDataRaw(tn_channel_t channel, uint32_t pos, uint32_t *size, int16_t *buffer);
int tn_AcqGetDataRawNP(tn_channel_t channel, uint32_t pos, int16_t *buffer, int size);
int tn_AcqGetDataRawWithCalib(tn_channel_t channel, uint32_t pos, uint32_t *size, int16_t *buffer);
int tn_AcqGetDataRawWithCalibNP(tn_channel_t channel, uint32_t pos, int16_t *buffer, int size);
int tn_AcqGetDataPosRaw(tn_channel_t channel, uint32_t start_pos, uint32_t end_pos, int16_t *buffer,
                        uint32_t *size);
int tn_AcqGetDataPosRawNP(tn_channel_t channel, uint32_t start_pos, uint32_t end_pos, int16_t *buffer, int size);
int tn_AcqGetDataPosV(tn_channel_t channel, uint32_t start_pos, uint32_t end_pos, float *buffer, uint32_t *size);
int tn_AcqGetDataPosVNP(tn_channel_t channel, uint32_t start_pos, uint32_t end_pos, float *buffer, int size);
int tn_AcqGetOldestDataRaw(tn_channel_t channel, uint32_t *size, int16_t *buffer);
int tn_AcqGetOldestDataRawNP(tn_channel_t channel, int16_t *buffer, int size);
int tn_AcqGetLatestDataRaw(tn_channel_t channel, uint32_t *size, int16_t *buffer);
int tn_AcqGetLatestDataRawNP(tn_channel_t channel, int16_t *buffer, int size);
int tn_AcqGetDataV(tn_channel_t channel, uint32_t pos, uint32_t *size, float *buffer);
int tn_AcqGetDataVNP(tn_channel_t channel, uint32_t pos, float *buffer, int size);
int tn_AcqGetOldestDataV(tn_channel_t channel, uint32_t *size, float *buffer);
int tn_AcqGetOldestDataVNP(tn_channel_t channel, float *buffer, int size);
int tn_AcqGetLatestDataV(tn_channel_t channel, uint32_t *size, float *buffer);
int tn_AcqGetLatestDataVNP(tn_channel_t channel, float *buffer, int size);
int tn_AcqGetData(uint32_t pos, buffers_t *out);
int tn_AcqGetDataWithCorrection(uint32_t pos, uint32_t *size, int32_t offset, buffers_t *out);

/* DMA acquisition into the reserved memory. [DMA] except the offsets. */
int tn_AcqAxiGetMemoryRegion(uint32_t *start, uint32_t *size);
/* A ring moved, emptied or grown past its reservation while on switches DMA off; the next switch-on reserves it. */
int tn_AcqAxiSetBufferSamples(tn_channel_t channel, uint32_t address, uint32_t samples);
int tn_AcqAxiSetBufferBytes(tn_channel_t channel, uint32_t address, uint32_t size);
/* Switching on releases the channel's previous ring first; a refused switch-on then
 * leaves the channel's DMA off. */
int tn_AcqAxiEnable(tn_channel_t channel, bool enable);
int tn_AcqAxiGetBufferFillState(tn_channel_t channel, bool *state);
int tn_AcqAxiSetDecimationFactor(uint32_t decimation);
int tn_AcqAxiGetDecimationFactor(uint32_t *decimation);
int tn_AcqAxiSetDecimationFactorCh(tn_channel_t channel, uint32_t decimation);
int tn_AcqAxiGetDecimationFactorCh(tn_channel_t channel, uint32_t *decimation);
int tn_AcqAxiSetTriggerDelay(tn_channel_t channel, int32_t decimated_data_num);
int tn_AcqAxiGetTriggerDelay(tn_channel_t channel, int32_t *decimated_data_num);
int tn_AcqAxiGetWritePointer(tn_channel_t channel, uint32_t *pos);
int tn_AcqAxiGetWritePointerAtTrig(tn_channel_t channel, uint32_t *pos);
int tn_AcqAxiGetDataRaw(tn_channel_t channel, uint32_t pos, uint32_t *size, int16_t *buffer);
int tn_AcqAxiGetDataRawNP(tn_channel_t channel, uint32_t pos, int16_t *buffer, int size);
int tn_AcqAxiGetDataV(tn_channel_t channel, uint32_t pos, uint32_t *size, float *buffer);
int tn_AcqAxiGetDataVNP(tn_channel_t channel, uint32_t pos, float *buffer, int size);
int tn_AcqAxiSetOffset(tn_channel_t channel, float value);
int tn_AcqAxiGetOffset(tn_channel_t channel, float *value);

#ifdef __cplusplus
} /* extern "C" */
#include <span>
#include <vector>
/* Pieces of the DMA ring without copying: one span, or two where the range wraps. They
 * point into the mapped buffer and hold raw words. [DMA] */
int tn_AcqAxiGetDataRawDirect(tn_channel_t channel, uint32_t pos, uint32_t size,
                              std::vector<std::span<int16_t>> *data);
extern "C" {
#endif

/* ==== Generator (api/src) =============================================== */


/* Waveform kinds. Noise comes from the FPGA's noise source, not from the sample memory. */
typedef TN_ENUM {
    TN_WAVEFORM_SINE = 0,
    TN_WAVEFORM_SQUARE = 1,
    TN_WAVEFORM_TRIANGLE = 2,
    TN_WAVEFORM_RAMP_UP = 3,
    TN_WAVEFORM_RAMP_DOWN = 4,
    TN_WAVEFORM_DC = 5,
    TN_WAVEFORM_PWM = 6,
    TN_WAVEFORM_ARBITRARY = 7,
    TN_WAVEFORM_DC_NEG = 8,
    TN_WAVEFORM_SWEEP = 9,
    TN_WAVEFORM_NOISE = 10
} tn_waveform_t;

typedef TN_ENUM {
    TN_GEN_MODE_CONTINUOUS = 0,
    TN_GEN_MODE_BURST = 1
} tn_gen_mode_t;

/* A sweep's frequency runs from its start to its end linearly or exponentially in time. */
typedef TN_ENUM {
    TN_GEN_SWEEP_LINEAR = 0,
    TN_GEN_SWEEP_EXPONENTIAL = 1
} tn_gen_sweep_mode_t;

typedef TN_ENUM {
    TN_GEN_SWEEP_ONE_WAY = 0,
    TN_GEN_SWEEP_UP_DOWN = 1
} tn_gen_sweep_dir_t;

/* Load mode 1 (50 ohm) writes amplitude and offset at twice the value passed. */
typedef TN_ENUM {
    TN_GEN_LOAD_HIGH_Z = 0,
    TN_GEN_LOAD_50_OHM = 1
} tn_gen_load_mode_t;

/* Generator trigger source; 2 and 3 are the block's other trigger inputs. */
typedef TN_ENUM {
    TN_GEN_TRIG_SRC_INTERNAL = 1,
    TN_GEN_TRIG_SRC_INPUT_2 = 2,
    TN_GEN_TRIG_SRC_INPUT_3 = 3
} tn_trig_src_t;

/* Output gain; the register layer takes it for the amplitude and offset words. */
typedef TN_ENUM {
    TN_GAIN_1X = 0,
    TN_GAIN_5X = 1
} tn_gen_gain_t;

/*
 * Generator outputs: channel TN_CH_1 is output 1, TN_CH_2 output 2. Every function
 * returns 0 or a TN_ERR_ code. Those marked [DAC] return TN_ERR_COMMAND_NOT_SUPPORTED
 * on a board without a fast DAC, [DMA] on a board without the DMA option, [50R]
 * without the 50-ohm mode. While the generator block is not mapped (before tn_Init,
 * after tn_Release) the setters, actions and register getters return
 * TN_ERR_API_NOT_INIT; the getters of stored settings, the load mode and the DMA
 * window release and write work at any time.
 */

/* Restores every output's defaults. [DAC] */
int tn_GenReset(void);

/* Output on and off. [DAC] */
int tn_GenOutDisable(tn_channel_t channel);
int tn_GenOutEnable(tn_channel_t channel);
int tn_GenOutIsEnabled(tn_channel_t channel, bool *value);
int tn_GenOutEnableSync(bool enable);

/* Levels in volts. The origin is unit amplitude scale and the calibrated zero. [DAC] */
int tn_GenSetAmplitudeAndOffsetOrigin(tn_channel_t channel);
int tn_GenAmp(tn_channel_t channel, float amplitude);
int tn_GenGetAmp(tn_channel_t channel, float *amplitude);
int tn_GenOffset(tn_channel_t channel, float offset);
int tn_GenGetOffset(tn_channel_t channel, float *offset);

/* Frequencies in Hz, 0 to half the fast DAC rate (-0.0 is taken as 0). FreqDirect keeps
 * the sample table. A sweep's start and end are the frequencies at its two ends: it
 * runs from start to end over one period of the output's frequency one way, or over
 * each half period up and down (back from end to start in the second half). [DAC] */
int tn_GenFreq(tn_channel_t channel, float frequency);
int tn_GenFreqDirect(tn_channel_t channel, float frequency);
int tn_GenGetFreq(tn_channel_t channel, float *frequency);
int tn_GenSweepStartFreq(tn_channel_t channel, float frequency);
int tn_GenGetSweepStartFreq(tn_channel_t channel, float *frequency);
int tn_GenSweepEndFreq(tn_channel_t channel, float frequency);
int tn_GenGetSweepEndFreq(tn_channel_t channel, float *frequency);

/* Waveform shape: phase in degrees (-360 to 360), duty cycle 0 to 1, rise and fall
 * times in microseconds (held within 1/10000 and 1/10 of the period). [DAC] */
int tn_GenPhase(tn_channel_t channel, float phase);
int tn_GenGetPhase(tn_channel_t channel, float *phase);
int tn_GenWaveform(tn_channel_t channel, tn_waveform_t type);
int tn_GenGetWaveform(tn_channel_t channel, tn_waveform_t *type);
int tn_GenSweepMode(tn_channel_t channel, tn_gen_sweep_mode_t mode);
int tn_GenGetSweepMode(tn_channel_t channel, tn_gen_sweep_mode_t *mode);
int tn_GenSweepDir(tn_channel_t channel, tn_gen_sweep_dir_t mode);
int tn_GenGetSweepDir(tn_channel_t channel, tn_gen_sweep_dir_t *mode);
int tn_GenDutyCycle(tn_channel_t channel, float ratio);
int tn_GenGetDutyCycle(tn_channel_t channel, float *ratio);
int tn_GenRiseTime(tn_channel_t channel, float time);
int tn_GenGetRiseTime(tn_channel_t channel, float *time);
int tn_GenFallTime(tn_channel_t channel, float time);
int tn_GenGetFallTime(tn_channel_t channel, float *time);

/* Arbitrary table: 1 to 16384 normalised samples, -1..1 (0..1 on an unsigned DAC),
 * whatever the output full scale: 1 is the largest code, and the amplitude scales the
 * table in volts. A sample outside gives TN_ERR_NOT_NORMALIZED and keeps the table
 * stored before. The table plays as one period, and the phase shifts it within its
 * own length. The getters take the buffer's capacity in floats and give the
 * stored length, or TN_ERR_BUFFER_TOO_SMALL with *length left at the capacity. [DAC] */
int tn_GenArbWaveform(tn_channel_t channel, float *waveform, int length);
int tn_GenArbWaveformNP(tn_channel_t channel, float *waveform, int length);
int tn_GenGetArbWaveform(tn_channel_t channel, float *waveform, int capacity, uint32_t *length);
int tn_GenGetArbWaveformNP(tn_channel_t channel, float *waveform, int capacity, uint32_t *length);

/* Bursts: count 1 to 65535 periods, repetitions 1 to 65536, period 1 to 500000000
 * microseconds (raised to the burst length). Levels in volts. [DAC] */
int tn_GenMode(tn_channel_t channel, tn_gen_mode_t mode);
int tn_GenGetMode(tn_channel_t channel, tn_gen_mode_t *mode);
int tn_GenBurstCount(tn_channel_t channel, int num);
int tn_GenGetBurstCount(tn_channel_t channel, int *num);
int tn_GenBurstRepetitions(tn_channel_t channel, int repetitions);
int tn_GenGetBurstRepetitions(tn_channel_t channel, int *repetitions);
int tn_GenBurstPeriod(tn_channel_t channel, uint32_t period);
int tn_GenGetBurstPeriod(tn_channel_t channel, uint32_t *period);
int tn_GenBurstLastValue(tn_channel_t channel, float amplitude);
int tn_GenGetBurstLastValue(tn_channel_t channel, float *amplitude);
int tn_GenSetInitGenValue(tn_channel_t channel, float amplitude);
int tn_GenGetInitGenValue(tn_channel_t channel, float *amplitude);

/* Triggers and state machines. [DAC] */
int tn_GenTriggerSource(tn_channel_t channel, tn_trig_src_t src);
int tn_GenGetTriggerSource(tn_channel_t channel, tn_trig_src_t *src);
int tn_GenTriggerOnly(tn_channel_t channel);
int tn_GenTriggerOnlyBoth(void);
int tn_GenSynchronise(void);
int tn_GenResetTrigger(tn_channel_t channel);
int tn_GenResetChannelSM(tn_channel_t channel);

/* External trigger debouncer of both outputs, in microseconds. [DAC] */
int tn_GenSetExtTriggerDebouncerUs(double value);
int tn_GenGetExtTriggerDebouncerUs(double *value);

/* Output gain (x5 amplifier boards) and load mode. [50R] on the load mode only. */
int tn_GenSetGainOut(tn_channel_t channel, tn_gen_gain_t mode);
int tn_GenGetGainOut(tn_channel_t channel, tn_gen_gain_t *mode);
int tn_GenSetLoadMode(tn_channel_t channel, tn_gen_load_mode_t mode);
int tn_GenGetLoadMode(tn_channel_t channel, tn_gen_load_mode_t *mode);

/* DAC temperature protection, on boards that have it (else TN_ERR_COMMAND_NOT_SUPPORTED). */
int tn_SetEnableTempProtection(tn_channel_t channel, bool enable);
int tn_GetEnableTempProtection(tn_channel_t channel, bool *enable);
int tn_SetLatchTempAlarm(tn_channel_t channel, bool status);
int tn_GetLatchTempAlarm(tn_channel_t channel, bool *status);
int tn_GetRuntimeTempAlarm(tn_channel_t channel, bool *status);

/* DMA playback from a window [start, end) of the reserved memory: end - start a
 * multiple of 0x80; samples normalised to -1..1 (0..1 on an unsigned DAC). Releasing
 * a window gives it back and returns 0. While the API is initialised it first switches
 * the output's DMA playback off; after tn_Release the registers are not mapped, so the
 * output's DMA enable stays as it is until the next tn_Init's defaults clear it. [DMA] */
int tn_GenAxiReserveMemory(tn_channel_t channel, uint32_t start, uint32_t end);
int tn_GenAxiReleaseMemory(tn_channel_t channel);
int tn_GenAxiSetDecimationFactor(tn_channel_t channel, uint32_t decimation);
int tn_GenAxiGetDecimationFactor(tn_channel_t channel, uint32_t *decimation);
int tn_GenAxiSetEnable(tn_channel_t channel, bool state);
int tn_GenAxiGetEnable(tn_channel_t channel, bool *state);
int tn_GenAxiWriteWaveform(tn_channel_t channel, float *samples, int count);

#ifdef __cplusplus
}
#endif

#endif /* TN_API_H */
