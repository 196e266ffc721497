// Digital pins: numbering per bank and board, directions, states, and the output
// latches of a bank kept when one pin changes.
#include <gtest/gtest.h>

#include "hk_test_util.h"

using namespace hktest;
namespace R = hk_reg;

namespace {

// The number of GPIO pins each bank has on one model. The two counts are kept apart because the
// banks can differ in size.
struct Board {
    int model;
    int p_count;
    int n_count;
};

// Model 11 is the uneven case: with 10 P pins and 9 N pins, pin 18 (P index 10) and pin 28 (N
// index 9) are the first ones refused in their banks.
const Board kBoards[] = {{0, 8, 8}, {3, 11, 11}, {11, 10, 9}, {25, 11, 11}};

// Lets the loops pass plain integers, including numbers that belong to no named pin.
tn_dpin_t pin(int n) { return static_cast<tn_dpin_t>(n); }

}  // namespace

// Every pin number of every bank: the pins of the board reach their bit, the ones
// beyond its count are refused, and so are negative numbers.
TEST(Dpin, NumbersPerBankAndBoard) {
    // Each board needs its own child, since the model is detected once per process and would
    // otherwise stay that of the first board.
    for (const Board& b : kBoards) {
        boardsim::make_board({.model = b.model});
        EXPECT_IN_CHILD({
            MappedHk hk;
            for (int n = -3; n <= 40; ++n) {
                // All five words are cleared before each pin. Setting a pin keeps the other bits
                // of its word, so without this the bits of earlier pins would still be there in
                // the checks below.
                hk_write(R::DIRECTION_P, 0);
                hk_write(R::DIRECTION_N, 0);
                hk_write(R::OUTPUT_P, 0);
                hk_write(R::OUTPUT_N, 0);
                hk_write(R::LED_CONTROL, 0);
                // Pins 0 to 7 are the LEDs, 8 to 18 the P bank and 19 upwards the N bank. The
                // index i is the bit within the bank: pin 10 is P bit 2 and pin 21 is N bit 2. For
                // an LED i is negative, so it must not be used as a shift there.
                const bool p_side = n >= 8 && n < 19, n_side = n >= 19;
                const int i = p_side ? n - 8 : n - 19;
                int expected = TN_SUCCESS;
                // Negative numbers are tested first because they belong to neither side and would
                // otherwise keep the success code. The two refusals have different codes: a
                // negative number is no pin at all, one past the count is a pin this board lacks.
                if (n < 0)
                    expected = TN_ERR_INVALID_PIN;
                else if ((p_side && i >= b.p_count) || (n_side && i >= b.n_count))
                    expected = TN_ERR_UNSUPPORTED_FEATURE;
                EXPECT_EQ(expected, tn_DpinSetState(pin(n), TN_HIGH)) << b.model << " pin " << n;
                EXPECT_EQ(expected, tn_DpinSetDirection(pin(n), TN_OUT)) << b.model << " pin " << n;
                tn_pinState_t st = TN_LOW;
                tn_pinDirection_t dir = TN_IN;
                // Only the return code of the state is checked: a GPIO state comes from the input
                // word, which this test does not drive.
                EXPECT_EQ(expected, tn_DpinGetState(pin(n), &st)) << b.model << " pin " << n;
                EXPECT_EQ(expected, tn_DpinGetDirection(pin(n), &dir)) << b.model << " pin " << n;
                // A refused pin expects zero, so the same five checks also show that a refused
                // call changed no word. On model 0, pin 12 expects 0x10 in the P output and
                // direction words and zero elsewhere, while pin 16 expects zero everywhere.
                const uint32_t want = expected == TN_SUCCESS ? 1u << (n <= 7 ? n : i) : 0;
                EXPECT_EQ(n >= 0 && n <= 7 ? want : 0, hk_read(R::LED_CONTROL)) << b.model << " pin " << n;
                EXPECT_EQ(p_side ? want : 0, hk_read(R::OUTPUT_P)) << b.model << " pin " << n;
                EXPECT_EQ(p_side ? want : 0, hk_read(R::DIRECTION_P)) << b.model << " pin " << n;
                EXPECT_EQ(n_side ? want : 0, hk_read(R::OUTPUT_N)) << b.model << " pin " << n;
                EXPECT_EQ(n_side ? want : 0, hk_read(R::DIRECTION_N)) << b.model << " pin " << n;
                // The direction variable starts as input, so an output value here must have come
                // from the call.
                if (expected == TN_SUCCESS) {
                    EXPECT_EQ(TN_OUT, dir) << b.model << " pin " << n;
                }
            }
        });
    }
}

// Asking for an input is an error, asking for an output succeeds without a write, and the
// direction is reported as output whatever the registers hold. Bit 3 is clear in both seeded
// words, so a stray write for LED 3 would show.
TEST(Dpin, LedsAreAlwaysOutputs) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        MappedHk hk;
        hk_write(R::DIRECTION_P, 0x12);
        hk_write(R::LED_CONTROL, 0x34);
        EXPECT_EQ(TN_ERR_LED_INPUT_DIRECTION, tn_DpinSetDirection(TN_LED3, TN_IN));
        EXPECT_EQ(TN_SUCCESS, tn_DpinSetDirection(TN_LED3, TN_OUT));
        tn_pinDirection_t dir = TN_IN;
        EXPECT_EQ(TN_SUCCESS, tn_DpinGetDirection(TN_LED3, &dir));
        EXPECT_EQ(TN_OUT, dir);
        EXPECT_EQ(0x12u, hk_read(R::DIRECTION_P));
        EXPECT_EQ(0x34u, hk_read(R::LED_CONTROL));
    });
}

// A GPIO state is read from the sensed input word; a direction from the direction word.
TEST(Dpin, StateAndDirectionReadBack) {
    // Input and output words get opposite levels at bit 7, so a state taken from the latch would
    // fail on both banks. In the last steps a direction of 3 counts as 1 and turns 0x04 into 0x0C,
    // and a state of 2 counts as 0 and leaves the LED off.
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        MappedHk hk;
        hk_write(R::INPUT_P, 0x80);
        hk_write(R::OUTPUT_P, 0x00);
        hk_write(R::INPUT_N, 0x00);
        hk_write(R::OUTPUT_N, 0xFF);
        hk_write(R::DIRECTION_N, 0x04);
        tn_pinState_t st = TN_LOW;
        EXPECT_EQ(TN_SUCCESS, tn_DpinGetState(TN_DIO7_P, &st));
        EXPECT_EQ(TN_HIGH, st);
        EXPECT_EQ(TN_SUCCESS, tn_DpinGetState(TN_DIO7_N, &st));
        EXPECT_EQ(TN_LOW, st);
        tn_pinDirection_t dir = TN_IN;
        EXPECT_EQ(TN_SUCCESS, tn_DpinGetDirection(TN_DIO2_N, &dir));
        EXPECT_EQ(TN_OUT, dir);
        EXPECT_EQ(TN_SUCCESS, tn_DpinGetDirection(TN_DIO3_N, &dir));
        EXPECT_EQ(TN_IN, dir);
        // Only the lowest bit of the value counts.
        EXPECT_EQ(TN_SUCCESS, tn_DpinSetDirection(TN_DIO3_N, static_cast<tn_pinDirection_t>(3)));
        EXPECT_EQ(0x0Cu, hk_read(R::DIRECTION_N));
        EXPECT_EQ(TN_SUCCESS, tn_DpinSetState(TN_LED1, static_cast<tn_pinState_t>(2)));
        EXPECT_EQ(0u, hk_read(R::LED_CONTROL));
    });
}

// Setting pins one after another keeps the pins set before, whatever the input word
// senses: the new output word is built from the output latch.
TEST(Dpin, SettingPinsOneByOneKeepsTheOthers) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        MappedHk hk;
        for (uint32_t out : {R::OUTPUT_N, R::OUTPUT_P}) {
            const bool n_bank = out == R::OUTPUT_N;
            hk_write(out, 0);
            hk_write(n_bank ? R::INPUT_N : R::INPUT_P, 0x3C);  // levels that do not follow the latch
            // Pins 0, 2, 5 and 7 go high and the rest low. Had each new word been built from the
            // sensed 0x3C, the last step would leave 0xBC instead of 0xA5.
            const uint8_t bits = 0xA5;
            for (int i = 0; i < 8; ++i) {
                // Adding i relies on the eight pin numbers of a bank being consecutive.
                const int first = n_bank ? TN_DIO0_N : TN_DIO0_P;
                EXPECT_EQ(TN_SUCCESS, tn_DpinSetDirection(pin(first + i), TN_OUT));
                EXPECT_EQ(TN_SUCCESS, tn_DpinSetState(pin(first + i), (bits >> i) & 1 ? TN_HIGH : TN_LOW));
            }
            EXPECT_EQ(0xA5u, hk_read(out));
            EXPECT_EQ(0xFFu, hk_read(n_bank ? R::DIRECTION_N : R::DIRECTION_P));
        }
    });
}

// Without the EEPROM the pin counts cannot be found, and that error is returned even for an LED,
// whose number does not depend on them. The lookup comes before the write, so the LED word stays
// zero.
TEST(Dpin, PinCountUnavailable) {
    boardsim::make_board({.model = 0, .eeprom = false});
    EXPECT_IN_CHILD({
        MappedHk hk;
        testing::internal::CaptureStderr();
        EXPECT_EQ(TN_HP_ERR_EEPROM, tn_DpinSetState(TN_LED0, TN_HIGH));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_PRED2(contains, err, "int tn_DpinSetState(tn_dpin_t, tn_pinState_t)}(");
        EXPECT_PRED2(contains, err, ") Get GPIO N count 3\n");
        EXPECT_EQ(0u, hk_read(R::LED_CONTROL));
    });
}
