/*
 * Runs the board queries for one model and compares status, error output and value with the
 * expected tables and the given outcome. checkAllQueries picks the model's row from each table and
 * passes each query to a Checker, which hands pointer-writing forms a patterned Probe so that a
 * missing or unwanted write shows. When the outcome is a failed detection, those forms must report
 * it and write nothing, while the OrDefault twins must still return the values of the model passed
 * in. Detection state lasts for the whole process, so callers run this in a child process.
 */
#include "query_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "expected_models.h"
#include "tn_api.h"

namespace profiles_test {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Not zero, so that a query writing 0, false or 0.0 is still seen to have written. A one-byte
// result equal to this pattern would pass for no write, but no expected value is 90.
constexpr unsigned char kPattern = 0x5A;

// Out-parameter storage pre-filled with a pattern, to tell whether a query wrote to it.
template <typename T>
class Probe {
public:
    Probe() { std::memset(bytes_, kPattern, sizeof bytes_); }
    // The query writes straight into the raw bytes, so no T has to be given a starting value that
    // could be mistaken for a result.
    T* ptr() { return reinterpret_cast<T*>(bytes_); }
    // One changed byte is enough to count as written, so a partial write is caught too.
    bool untouched() const {
        for (unsigned char b : bytes_)
            if (b != kPattern) return false;
        return true;
    }
    // Meant for use after a query was expected to write; Checker asks for it only then.
    T value() const {
        T v;
        std::memcpy(&v, bytes_, sizeof v);
        return v;
    }

private:
    // Aligned for T because ptr() hands the bytes out as a T*.
    alignas(T) unsigned char bytes_[sizeof(T)];
};

// Strings are compared by content: EXPECT_EQ on two const char* would compare addresses, and the
// library's text lives elsewhere than the expected one.
template <typename T>
void expectValue(const std::string& what, T expected, T actual) {
    // Decided at compile time, since EXPECT_STREQ does not compile for numbers and enumerations.
    if constexpr (std::is_same_v<T, const char*>)
        EXPECT_STREQ(expected, actual) << what;
    else
        EXPECT_EQ(expected, actual) << what;
}

class Checker {
public:
    explicit Checker(const Outcome& o) : o_(o) {}

    // A first-form query. On a detected board it must return `status` and write
    // `written` (nothing when empty); when detection fails it must return the detection
    // status and write nothing.
    template <typename T, typename Call>
    void first(const std::string& what, Call call, int status, std::optional<std::type_identity_t<T>> written) {
        Probe<T> probe;
        CaptureStderr();
        const int st = call(probe.ptr());
        // Checked on every call, not just the first: a failed detection is tried again by each
        // query and so repeats its message each time.
        EXPECT_EQ(o_.message, GetCapturedStderr()) << what;
        // The detection failure comes before any complaint about arguments, so an invalid channel
        // must also give the detection status here and not TN_HP_ERR_BAD_CHANNEL.
        if (o_.status != TN_HP_SUCCESS) {
            EXPECT_EQ(o_.status, st) << what;
            EXPECT_TRUE(probe.untouched()) << what << " wrote a value although detection failed";
            return;
        }
        EXPECT_EQ(status, st) << what;
        if (written)
            expectValue<T>(what, *written, probe.value());
        else
            EXPECT_TRUE(probe.untouched()) << what << " wrote a value for an invalid channel";
    }

    // A twin returns no status, so its value and the error output are all there is to check. The
    // expected value applies whether or not detection worked. T cannot be deduced from it, so
    // callers name T and the table value is converted to that type.
    template <typename T, typename Call>
    void twin(const std::string& what, Call call, std::type_identity_t<T> expected) {
        CaptureStderr();
        const T v = call();
        EXPECT_EQ(o_.message, GetCapturedStderr()) << what;
        expectValue<T>(what, expected, v);
    }

private:
    // A reference, so the Outcome must outlive the Checker; checkAllQueries keeps its Checker
    // local and meets this.
    const Outcome& o_;
};

// A field query and its twin.
#define CHECK_PAIR(c, query, T, expected)                                                   \
    do {                                                                                    \
        (c).first<T>(#query, [](T* v) { return query(v); }, TN_HP_SUCCESS, (expected));   \
        (c).twin<T>(#query "OrDefault", [] { return query##OrDefault(); }, (expected));    \
    } while (0)

// A slow-converter channel query and its twin; the twin answers for channel 0 when the
// channel is invalid.
#define CHECK_SLOW(c, query, T, ch, valid, expected, channel0)                                         \
    do {                                                                                               \
        const std::string tag = std::string(#query) + "(" + std::to_string(ch) + ")";                  \
        (c).first<T>(tag, [ch](T* v) { return query(ch, v); }, (valid) ? TN_HP_SUCCESS : TN_HP_ERR_BAD_CHANNEL, \
                     (valid) ? std::optional<T>(expected) : std::nullopt);                             \
        (c).twin<T>(tag + "OrDefault", [ch] { return query##OrDefault(ch); }, (valid) ? (expected) : (channel0)); \
    } while (0)

// A C caller may pass any int as the gain mode, which no C++ value of the two-valued
// enumeration can hold: call the gain queries through their C view.
using GainQuery = int (*)(uint32_t, uint32_t, float*);
using GainTwin = float (*)(uint32_t, uint32_t);
// The step through void (*)() is the generic function pointer type that GCC accepts without a
// warning about mismatched function casts. The signatures named above must keep matching the real
// functions in argument count and width, as the compiler no longer checks them.
const GainQuery gainQuery = reinterpret_cast<GainQuery>(reinterpret_cast<void (*)()>(&tn_HPGetFastADCGain));
const GainTwin gainTwin = reinterpret_cast<GainTwin>(reinterpret_cast<void (*)()>(&tn_HPGetFastADCGainOrDefault));
// 2 is the first value past the two real modes, and UINT32_MAX is what a C caller passing -1 would
// send.
constexpr uint32_t kGainModes[] = {TN_HP_ADC_GAIN_NORMAL, TN_HP_ADC_GAIN_HIGH, 2, UINT32_MAX};

// Channels worth asking: every valid one, the first invalid ones, and far beyond.
constexpr uint32_t kChannels[] = {0, 1, 2, 3, 4, 5, 7, 100, UINT32_MAX};

}  // namespace

// The model must be from 0 to 29, because it indexes the tables without a bounds check. For a
// failed detection pass LUMO_M00, whose values the twins fall back on.
void checkAllQueries(int model, const Outcome& o) {
    const auto k = static_cast<size_t>(model);
    const expected::Identity& id = expected::kIdentity[k];
    const expected::FastAdc& adc = expected::kFastAdc[k];
    const expected::FastDac& dac = expected::kFastDac[k];
    const expected::Features& ft = expected::kFeatures[k];
    const expected::Gpio& io = expected::kGpio[k];
    // These stop the function before any query runs, so a misplaced table row is reported as such
    // and not as a run of wrong answers.
    ASSERT_EQ(model, id.value);
    ASSERT_EQ(id.model, adc.model);
    ASSERT_EQ(id.model, dac.model);
    ASSERT_EQ(id.model, ft.model);
    ASSERT_EQ(id.model, io.model);
    Checker c(o);

    // This query and the three after it are checked in their first form only.
    c.first<tn_HPeModels_t>("tn_HPGetModel", [](tn_HPeModels_t* v) { return tn_HPGetModel(v); }, TN_HP_SUCCESS,
                            id.model);
    c.first<const char*>("tn_HPGetModelName", [](const char** v) { return tn_HPGetModelName(v); }, TN_HP_SUCCESS,
                         id.name);
    // The id and MAC come from the outcome and not from the tables, because they repeat what the
    // EEPROM of this test's board held.
    c.first<const char*>("tn_HPGetModelEEPROM", [](const char** v) { return tn_HPGetModelEEPROM(v); },
                         TN_HP_SUCCESS, o.eeprom_id.c_str());
    c.first<const char*>("tn_HPGetModelETH_MAC_Address",
                         [](const char** v) { return tn_HPGetModelETH_MAC_Address(v); }, TN_HP_SUCCESS,
                         o.eth_mac.c_str());

    CHECK_PAIR(c, tn_HPGetZynqModel, tn_HPeZynqModels_t, static_cast<tn_HPeZynqModels_t>(id.zynq));
    CHECK_PAIR(c, tn_HPGetDDRSize, uint32_t, id.ram);
    CHECK_PAIR(c, tn_HPGetBaseSpeedHz, uint32_t, id.osc_rate);
    CHECK_PAIR(c, tn_HPGetBaseFastADCSpeedHz, uint32_t, adc.rate);
    CHECK_PAIR(c, tn_HPGetHWADCFullScale, float, adc.fs);
    CHECK_PAIR(c, tn_HPGetHWDACFullScale, float, dac.fs);
    CHECK_PAIR(c, tn_HPGetSpectrumFastADCSpeedHz, uint32_t, adc.spec_max_rate);
    CHECK_PAIR(c, tn_HPGetFastADCChannelsCount, uint8_t, adc.count);
    CHECK_PAIR(c, tn_HPGetFastADCIsSigned, bool, expected::kFastAdcSigned);
    CHECK_PAIR(c, tn_HPGetFastADCBits, uint8_t, adc.bits);
    CHECK_PAIR(c, tn_HPIsFastDAC_Present, bool, dac.present);
    CHECK_PAIR(c, tn_HPGetFastDACIsTempProtection, bool, ft.is_f_dac_t_prot);
    CHECK_PAIR(c, tn_HPGetBaseFastDACSpeedHz, uint32_t, dac.rate);
    CHECK_PAIR(c, tn_HPGetFastDACChannelsCount, uint8_t, dac.count);
    CHECK_PAIR(c, tn_HPGetFastDACIsSigned, bool, expected::kFastDacSigned);
    CHECK_PAIR(c, tn_HPGetFastDACBits, uint8_t, dac.bits);
    CHECK_PAIR(c, tn_HPGetFastADCIsLV_HV, bool, ft.is_hv_lv);
    CHECK_PAIR(c, tn_HPGetFastADCIsAC_DC, bool, ft.is_ac_dc);
    CHECK_PAIR(c, tn_HPGetFastADCIsFilterPresent, bool, ft.is_f_adc_filter);
    CHECK_PAIR(c, tn_HPGetSlowADCChannelsCount, uint8_t, expected::kSlowCount);
    CHECK_PAIR(c, tn_HPGetSlowDACChannelsCount, uint8_t, expected::kSlowCount);
    CHECK_PAIR(c, tn_HPGetIsGainDACx5, bool, ft.is_dac_x5);
    CHECK_PAIR(c, tn_HPGetIsDAC50OhmMode, bool, ft.is_dac_50ohm);
    CHECK_PAIR(c, tn_HPGetIsCalibrationLogicPresent, bool, ft.is_f_calib);
    CHECK_PAIR(c, tn_HPGetIsPLLControlEnable, bool, ft.is_pll_control);
    CHECK_PAIR(c, tn_HPGetIsAttenuatorControllerPresent, bool, ft.is_att_controller);
    CHECK_PAIR(c, tn_HPGetIsExternalTriggerLevelPresent, bool, ft.is_ext_trig_lev);
    CHECK_PAIR(c, tn_HPGetIsExternalTriggerIsSigned, bool, expected::kExtTrigSigned);
    CHECK_PAIR(c, tn_HPGetIsDaisyChainClockAvailable, bool, ft.is_daisy_clock_sync);
    CHECK_PAIR(c, tn_HPGetIsDMAinv0_94, bool, expected::kDma094);
    CHECK_PAIR(c, tn_HPGetFastADCIsSplitTrigger, bool, expected::kSplitTrig);
    CHECK_PAIR(c, tn_HPGetGPIO_N_Count, uint8_t, io.n_count);
    CHECK_PAIR(c, tn_HPGetGPIO_P_Count, uint8_t, io.p_count);
    CHECK_PAIR(c, tn_HPGetIsE3HighSpeedGPIO, bool, io.e3_hs_gpio);
    CHECK_PAIR(c, tn_HPGetIsE3HighSpeedGPIORate, uint32_t, io.e3_hs_rate);
    CHECK_PAIR(c, tn_HPGetIsE3QSPIeMMC, bool, io.e3_qspi);
    CHECK_PAIR(c, tn_HPGetIsE3Present, bool, io.e3);
    CHECK_PAIR(c, tn_HPGetIsCalibInFPGA, bool, ft.is_fpga_calib);

    // The table keeps a small integer and the query gives a float, so 10 becomes 10.0. The twin's
    // name has an extra "Present" in it, so CHECK_PAIR, which builds the name by adding OrDefault,
    // cannot be used.
    const float trig_fs = static_cast<float>(ft.is_ext_trig_fs);
    c.first<float>("tn_HPGetIsExternalTriggerFullScale",
                   [](float* v) { return tn_HPGetIsExternalTriggerFullScale(v); }, TN_HP_SUCCESS, trig_fs);
    c.twin<float>("tn_HPGetIsExternalTriggerFullScalePresentOrDefault",
                  [] { return tn_HPGetIsExternalTriggerFullScalePresentOrDefault(); }, trig_fs);

    for (uint32_t ch : kChannels) {
        const bool slow_ok = ch < expected::kSlowCount;
        // For channel 100 the first form must refuse and leave the value alone, while the twin
        // must give the value of channel 0. Both expected arguments are the same constant because
        // the slow channels do not differ.
        CHECK_SLOW(c, tn_HPGetSlowADCIsSigned, bool, ch, slow_ok, expected::kSlowAdcSigned, expected::kSlowAdcSigned);
        CHECK_SLOW(c, tn_HPGetSlowADCBits, uint8_t, ch, slow_ok, expected::kSlowAdcBits, expected::kSlowAdcBits);
        CHECK_SLOW(c, tn_HPGetSlowADCFullScale, float, ch, slow_ok, expected::kSlowAdcFs, expected::kSlowAdcFs);
        CHECK_SLOW(c, tn_HPGetSlowDACIsSigned, bool, ch, slow_ok, expected::kSlowDacSigned, expected::kSlowDacSigned);
        CHECK_SLOW(c, tn_HPGetSlowDACBits, uint8_t, ch, slow_ok, expected::kSlowDacBits, expected::kSlowDacBits);
        CHECK_SLOW(c, tn_HPGetSlowDACFullScale, float, ch, slow_ok, expected::kSlowDacFs, expected::kSlowDacFs);

        // An invalid fast ADC channel (or gain mode) writes 0.0.
        const bool adc_ok = ch < adc.count;
        for (uint32_t m : kGainModes) {
            // The order of the tests matters: the array is indexed only after channel and mode are
            // known to be valid, so channel 100 never reaches the four-entry arrays. On LUMO_M00,
            // channel 1 gives 1 in mode 0, 20 in mode 1 and 0.0 in mode 2, and channel 2 gives 0.0
            // in every mode.
            const float gain = !adc_ok || m > 1 ? 0.0f : (m == 0 ? adc.gain_lv : adc.gain_hv)[ch];
            const int status = adc_ok && m <= 1 ? TN_HP_SUCCESS : TN_HP_ERR_BAD_CHANNEL;
            const std::string tag = "tn_HPGetFastADCGain(" + std::to_string(ch) + ", " + std::to_string(m) + ")";
            // Passes a value even when the status is an error, which makes the Checker demand that
            // 0.0 was really written.
            c.first<float>(tag, [ch, m](float* v) { return gainQuery(ch, m, v); }, status, gain);
            c.twin<float>(tag + "OrDefault", [ch, m] { return gainTwin(ch, m); }, gain);
        }

        // An invalid DAC channel differs from both cases above: the first form writes nothing and
        // the twin answers 0.0, not the value of channel 0. Models without a fast DAC have a count
        // of 0 and take this path for each channel.
        const bool dac_ok = ch < dac.count;
        const std::string tag = "tn_HPGetFastDACOutFullScale(" + std::to_string(ch) + ")";
        c.first<float>(tag, [ch](float* v) { return tn_HPGetFastDACOutFullScale(ch, v); },
                       dac_ok ? TN_HP_SUCCESS : TN_HP_ERR_BAD_CHANNEL,
                       dac_ok ? std::optional<float>(dac.gain[ch]) : std::nullopt);
        c.twin<float>(tag + "OrDefault", [ch] { return tn_HPGetFastDACOutFullScaleOrDefault(ch); },
                      dac_ok ? dac.gain[ch] : 0.0f);
    }

    // Every detection failure is 5 with the empty name here.
    const char* fpga = nullptr;
    // Done by hand because the Checker would demand the detection status and an untouched pointer
    // after a failure, and this query gives neither.
    CaptureStderr();
    const int st = tn_HPGetFPGAVersion(&fpga);
    EXPECT_EQ(o.message, GetCapturedStderr()) << "tn_HPGetFPGAVersion";
    if (o.status == TN_HP_SUCCESS) {
        EXPECT_EQ(TN_HP_SUCCESS, st);
        EXPECT_STREQ(expected::kFpgaImage[k], fpga);
    } else {
        EXPECT_EQ(TN_HP_ERR_UNKNOWN_MODEL, st);
        // The pointer started as null, so this also proves that the failing query wrote the empty
        // name.
        EXPECT_STREQ("", fpga);
    }
}

}  // namespace profiles_test
