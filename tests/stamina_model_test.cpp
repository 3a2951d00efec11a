#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>
#include <vorsk/common/stamina_model.h>

#include <gtest/gtest.h>

#include <string>

using namespace vorsk;

namespace {

//! Every test reads server parameters of its own: the defaults until it changes them.
class StaminaModelTest : public testing::Test {
protected:
    ServerParam M_server_param;

    void setServer(const std::string & params)
    {
        const std::string msg = "(server_param " + params + ")";
        M_server_param.parse(msg.c_str(), 14.0);
    }

    //! A type with effort bounds 0.9 / 0.5, stamina increment 30 and extra stamina 40.
    PlayerType testType() const
    {
        return PlayerType(M_server_param,
            "(player_type (id 1)(stamina_inc_max 30)(effort_max 0.9)(effort_min 0.5)"
            "(extra_stamina 40))",
            14.0);
    }
};

} // namespace

TEST_F(StaminaModelTest, InitTakesServerAndTypeValues)
{
    setServer("(stamina_max 8000)(recover_init 0.9)(stamina_capacity 130600)");
    const PlayerType type = testType();

    StaminaModel m;
    EXPECT_DOUBLE_EQ(m.stamina(), 4000.0);
    EXPECT_DOUBLE_EQ(m.effort(), 1.0);
    EXPECT_DOUBLE_EQ(m.recovery(), 1.0);
    EXPECT_DOUBLE_EQ(m.capacity(), -1.0);

    m.init(type);
    EXPECT_DOUBLE_EQ(m.stamina(), 8000.0);
    EXPECT_DOUBLE_EQ(m.effort(), 0.9);
    EXPECT_DOUBLE_EQ(m.recovery(), 0.9);
    EXPECT_DOUBLE_EQ(m.capacity(), 130600.0);
}

TEST_F(StaminaModelTest, DashCostsAndRegain)
{
    const PlayerType type = testType(); // regains 30 per cycle at recovery 1

    struct Case {
        double power;
        double after; // from 3000: minus the cost, plus 30
    };
    const Case cases[] = {
        { 50.0, 2980.0 },
        { -50.0, 2930.0 }, // backward dashes cost double
        { 0.0, 3030.0 },
        { 100.0, 2930.0 },
    };
    for (const Case & c : cases) {
        StaminaModel m;
        m.updateByFullstate(3000.0, 0.9, 1.0, -1.0);
        m.simulateDash(type, c.power);
        EXPECT_DOUBLE_EQ(m.stamina(), c.after) << c.power;
    }

    // Stamina does not go below 0 before the regain, nor above the maximum after it.
    StaminaModel low;
    low.updateByFullstate(20.0, 0.9, 1.0, -1.0);
    low.simulateDash(type, 100.0);
    EXPECT_DOUBLE_EQ(low.stamina(), 30.0 * 0.998); // so low, recovery drops first

    StaminaModel full;
    full.updateByFullstate(3990.0, 0.9, 1.0, -1.0);
    full.simulateWait(type);
    EXPECT_DOUBLE_EQ(full.stamina(), 4000.0);

    // simulate(): waits first, then dashes.
    StaminaModel seq;
    seq.updateByFullstate(3000.0, 0.9, 1.0, -1.0);
    seq.simulate(type, 2, 3, 80.0);
    EXPECT_DOUBLE_EQ(seq.stamina(), 3000.0 + 2 * 30 + 3 * (30 - 80));
}

TEST_F(StaminaModelTest, Capacity)
{
    const PlayerType type = PlayerType(M_server_param); // increment 45

    // Without the server's capacity rule the field is left alone.
    StaminaModel none;
    none.updateByFullstate(2000.0, 1.0, 1.0, 500.0);
    none.simulateWaits(type, 3);
    EXPECT_DOUBLE_EQ(none.stamina(), 2135.0);
    EXPECT_DOUBLE_EQ(none.capacity(), 500.0);

    setServer("(stamina_capacity 130600)");
    StaminaModel m;
    m.updateByFullstate(1000.0, 1.0, 1.0, 30.0);
    EXPECT_FALSE(m.capacityIsEmpty());
    m.simulateWait(type);
    EXPECT_DOUBLE_EQ(m.stamina(), 1030.0); // 45 due, 30 left
    EXPECT_DOUBLE_EQ(m.capacity(), 0.0);
    EXPECT_TRUE(m.capacityIsEmpty());
    m.simulateWait(type);
    EXPECT_DOUBLE_EQ(m.stamina(), 1030.0);
    EXPECT_DOUBLE_EQ(m.capacity(), 0.0);

    // A model that never learned a capacity regains as if there were no limit.
    StaminaModel unknown;
    unknown.updateByFullstate(2000.0, 1.0, 1.0, -1.0);
    unknown.simulateWait(type);
    EXPECT_DOUBLE_EQ(unknown.stamina(), 2045.0);
    EXPECT_DOUBLE_EQ(unknown.capacity(), -1.0);

    // Stamina sensed above the maximum takes nothing from the capacity.
    StaminaModel over;
    over.updateByFullstate(4100.0, 1.0, 1.0, 100.0);
    over.simulateWait(type);
    EXPECT_DOUBLE_EQ(over.stamina(), 4000.0);
    EXPECT_DOUBLE_EQ(over.capacity(), 100.0);

    EXPECT_TRUE([] {
        StaminaModel tiny;
        tiny.updateByFullstate(0, 0, 0, 0.00001);
        return tiny.capacityIsEmpty();
    }());
    EXPECT_FALSE([] {
        StaminaModel neg;
        neg.updateByFullstate(0, 0, 0, -0.5);
        return neg.capacityIsEmpty();
    }());
}

TEST_F(StaminaModelTest, EffortAndRecoveryStayWithinBounds)
{
    // stamina_max 4000: recovery and effort fall at or below 1200, effort rises from 2400.
    setServer("(effort_dec 0.15)(effort_inc 0.15)(recover_dec 0.2)");
    const PlayerType type = testType(); // effort 0.5 .. 0.9

    StaminaModel tired;
    tired.updateByFullstate(100.0, 0.9, 1.0, -1.0);
    tired.simulateWait(type);
    EXPECT_DOUBLE_EQ(tired.effort(), 0.75);
    EXPECT_DOUBLE_EQ(tired.recovery(), 0.8);
    // regain uses the lowered recovery: 30 * 0.8
    EXPECT_DOUBLE_EQ(tired.stamina(), 124.0);
    tired.simulateWaits(type, 5);
    EXPECT_DOUBLE_EQ(tired.effort(), 0.5); // the type's minimum
    EXPECT_DOUBLE_EQ(tired.recovery(), 0.5); // the server's recover_min

    // Recovery never rises by resting; effort rises to the type's maximum and not beyond.
    StaminaModel rested;
    rested.updateByFullstate(3000.0, 0.5, 0.6, -1.0);
    rested.simulateWaits(type, 5);
    EXPECT_DOUBLE_EQ(rested.recovery(), 0.6);
    EXPECT_DOUBLE_EQ(rested.effort(), 0.9);

    // Between the thresholds nothing changes; exactly at them the rules apply.
    StaminaModel middle;
    middle.updateByFullstate(2000.0, 0.7, 0.7, -1.0);
    middle.simulateWait(type);
    EXPECT_DOUBLE_EQ(middle.effort(), 0.7);
    EXPECT_DOUBLE_EQ(middle.recovery(), 0.7);

    StaminaModel at_dec;
    at_dec.updateByFullstate(1200.0, 0.7, 0.7, -1.0);
    at_dec.simulateWait(type);
    EXPECT_DOUBLE_EQ(at_dec.effort(), 0.55);
    EXPECT_DOUBLE_EQ(at_dec.recovery(), 0.5);

    StaminaModel at_inc;
    at_inc.updateByFullstate(2400.0, 0.7, 0.7, -1.0);
    at_inc.simulateWait(type);
    EXPECT_DOUBLE_EQ(at_inc.effort(), 0.85);

    // Effort above the type's maximum (e.g. sensed) is not raised further.
    StaminaModel above;
    above.updateByFullstate(3000.0, 0.95, 1.0, -1.0);
    above.simulateWait(type);
    EXPECT_DOUBLE_EQ(above.effort(), 0.95);
}

TEST_F(StaminaModelTest, SenseBodyResetsRecoveryAtTheStartOfEachNormalHalf)
{
    setServer("(half_time 300)(nr_normal_halfs 2)(recover_init 1)");
    struct Case {
        long cycle;
        bool reset;
    };
    const Case cases[] = {
        { 0, false },
        { 1, true },
        { 2, false },
        { 3000, false },
        { 3001, true },
        { 6001, false },
        { -2999, false },
    };
    for (const Case & c : cases) {
        StaminaModel m;
        m.updateByFullstate(5000.0, 0.9, 0.6, -1.0);
        m.updateBySenseBody(1234.0, 0.8, 77.0, GameTime(c.cycle, 0), M_server_param);
        EXPECT_DOUBLE_EQ(m.stamina(), 1234.0);
        EXPECT_DOUBLE_EQ(m.effort(), 0.8);
        EXPECT_DOUBLE_EQ(m.capacity(), 77.0);
        EXPECT_DOUBLE_EQ(m.recovery(), c.reset ? 1.0 : 0.6) << c.cycle;
    }

    // Without a half length nothing is reset.
    setServer("(half_time 0)");
    StaminaModel m;
    m.updateByFullstate(5000.0, 0.9, 0.6, -1.0);
    m.updateBySenseBody(1234.0, 0.8, 77.0, GameTime(1, 0), M_server_param);
    EXPECT_DOUBLE_EQ(m.recovery(), 0.6);
}

TEST_F(StaminaModelTest, SafetyDashPower)
{
    const PlayerType type = testType(); // extra stamina 40
    // Threshold with capacity: 0.3 * 4000 + 1 = 1201; with the capacity used up: -40.
    struct Case {
        double stamina;
        double capacity;
        double requested;
        double result;
    };
    const Case cases[] = {
        { 4000.0, -1.0, 100.0, 100.0 },
        { 4000.0, -1.0, 150.0, 100.0 }, // clamped to the server's maximum
        { 1251.0, -1.0, 100.0, 50.0 }, // 50 above the threshold
        { 1000.0, -1.0, 100.0, 0.0 }, // below it
        { 4000.0, -1.0, -60.0, -60.0 }, // backward needs 120
        { 1261.0, -1.0, -60.0, -30.0 }, // 60 available buys -30
        { 4000.0, -1.0, -150.0, -100.0 },
        { 20.0, 0.0, 100.0, 60.0 }, // empty capacity: the extra stamina too
        { 20.0, 500.0, 100.0, 0.0 },
    };
    for (const Case & c : cases) {
        StaminaModel m;
        m.updateByFullstate(c.stamina, 0.9, 1.0, c.capacity);
        EXPECT_DOUBLE_EQ(m.getSafetyDashPower(type, c.requested), c.result)
            << c.stamina << " " << c.capacity << " " << c.requested;
    }
}
