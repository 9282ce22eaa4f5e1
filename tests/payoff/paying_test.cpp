// PAY WINNING BETTOR: amounts per finisher and pool, rounding, PAID and ROUNDED PAID.
#include "payoff/payoffrules.h"
#include "paytest.h"
#include "records/payoffsums.h"

namespace vt::test {
namespace {

class PayingTest : public PayTest {};

TEST_F(PayingTest, PayingEveryWinnerAddsUpToThePools) {
    calcworked();
    // By this case's numbers, box 0 holds slot 1's WIN, box 10 its PLACE and box 20 its SHOW:
    // $90.00 + $29.25 + $13.80 makes the $133.05 total. txtpaid's $153.05 is that plus the $20.00
    // already counted there.
    paybettor(2);
    EXPECT_EQ(ctl("txtpay", 0).text(), "$90.00");
    EXPECT_EQ(ctl("txtpay", 10).text(), "$29.25");
    EXPECT_EQ(ctl("txtpay", 20).text(), "$13.80");
    EXPECT_EQ(ctl("txtpay", 21).text(), "$0.00");
    EXPECT_EQ(ctl("txtwintotal").text(), "$90.00");
    EXPECT_EQ(ctl("txttotaltotal").text(), "$133.05");
    EXPECT_EQ(ctl("txtwinnername").text(), "ADAMS-ANN");
    EXPECT_EQ(ctl("txtrounded").text(), "$133.05");
    EXPECT_EQ(ctl("txtpaid").text(), "$153.05");
    EXPECT_TRUE(ctl("txtwintotal").visible());
    EXPECT_TRUE(ctl("txtfactor").visible());
    EXPECT_EQ(ctl("txtfactor").text(), "0.01");
    EXPECT_EQ(sh().curticket, 2);
    EXPECT_EQ(winners(), (std::vector<std::string>{"BAKER-BOB"}));
    // Bettor 3's $46.95 on top of bettor 2's $133.05 makes $180.00, and the $20.00 counted before
    // any payment brings txtpaid to the full $200.00.
    paybettor(3);
    EXPECT_EQ(ctl("txttotaltotal").text(), "$46.95");
    // House and winners together are every dollar bet.
    EXPECT_EQ(ctl("txtpaid").text(), "$200.00");
    EXPECT_EQ(sh().paidtotal, Money::dollars(200));
    EXPECT_TRUE(winners().empty());
    // With no winner left unpaid, the calculate button is hidden.
    EXPECT_FALSE(ctl("cmdcalc").visible());
}

// Choice 1 leaves the amount as it is. Choices 2, 3, 4 and 5 go to the nearest dime, quarter, half
// dollar and dollar. A half step goes up: 12.25 becomes 12.5 under choice 4, and 12.50 becomes 13
// under choice 5.
TEST_F(PayingTest, RoundingSteps) {
    struct Case {
        int choice;
        const char* amount;
        const char* rounded;
    } cases[] = {{3, "12.34", "12.25"},  {3, "12.13", "12.25"}, {3, "12.90", "13"},
                 {4, "12.24", "12"},     {4, "12.25", "12.5"},  {4, "12.80", "13"},
                 {2, "12.34", "12.3"},   {5, "12.50", "13"},    {5, "12.49", "12"},
                 {1, "12.347", "12.347"}};
    for (auto& c : cases) {
        sh().roundingchoice = c.choice;
        Money in, want;
        ASSERT_TRUE(Money::parse(c.amount, in));
        ASSERT_TRUE(Money::parse(c.rounded, want));
        EXPECT_EQ(roundedpayoff(*app, in), want) << c.choice << " " << c.amount;
    }
}

TEST_F(PayingTest, AnyBettorOpensTheCalculatorAndStaysListed) {
    writebets({{1, 1, 1, "10"},
               {2, 1, 2, "10"},
               {3, 2, 2, "10"},
               {2, 1, 3, "5"},
               {3, 2, 3, "5"},
               {3, 3, 3, "5"}});
    open();
    finishers({"1", "2", "3"}, {1, 2, 3});
    ctl("cmdcalc").click();
    ASSERT_EQ(winners().front(), "AnyBettor");
    paybettor(1);
    // Paying AnyBettor opens a separate form instead of paying out. It stays among the three
    // winners and adds nothing to txtpaid.
    EXPECT_TRUE(app->isloaded("frmany1"));
    EXPECT_EQ(winners().size(), 3u);
    EXPECT_EQ(ctl("txtpaid").text(), "$0.00");
}

TEST_F(PayingTest, SameNamedBettorsArePaidApartAndBetsAreSummed) {
    folder.write("Bettors", "1,\"AnyBettor\"\r\n2,\"SMITH-JO\"\r\n3,\"SMITH-JO\"\r\n");
    writebets({{2, 1, 1, "2"},
               {2, 1, 1, "3"},
               {3, 1, 1, "5"},
               {2, 1, 2, "4"},
               {3, 2, 2, "4"},
               {2, 1, 3, "1"},
               {3, 2, 3, "1"},
               {3, 3, 3, "1"},
               {3, 2, 1, "10"}});
    open();
    finishers({"1", "2", "3"}, {1, 2, 3});
    ctl("cmdcalc").click();
    // Both bettors share one name, yet each is listed apart because they are told apart by number.
    ASSERT_EQ(winners(), (std::vector<std::string>{"SMITH-JO", "SMITH-JO"}));
    // WIN pool 20 on ALPHA's 10: 2 per dollar; bettor 2 has 5 of it in two bets.
    paybettor(2);
    EXPECT_EQ(ctl("txtpay", 0).text(), "$10.00");
    paybettor(3);
    EXPECT_EQ(ctl("txtpay", 0).text(), "$10.00");
    // Box 11 is bettor 3's $4 PLACE bet on the second finisher, paying $1 per dollar.
    EXPECT_EQ(ctl("txtpay", 11).text(), "$4.00");
}

// The sheet printed first stays pending while bettor 2 is paid. Only the last payment ends it as
// one document.
TEST_F(PayingTest, LastWinnerEndsTheDocumentButLeavesPrintingOn) {
    sh().printswitch = "yes";
    calcworked();
    app->printer().print({"pending sheet"});
    paybettor(2);
    EXPECT_TRUE(printed.docs.empty());
    paybettor(3);
    ASSERT_EQ(printed.docs.size(), 1u);
    EXPECT_EQ(sh().printswitch, "yes");
}

// A bettor's amounts from the rules alone. ALPHA and BRAVO dead-heat for first, CHARLIE is third:
// a WIN bet on either winner is paid at its own slot's payoff, two bets on one are summed, and a
// PLACE bet on the third finisher or a bet on DELTA pays nothing.
TEST(BettorAmounts, EachBetIsPaidAtItsSlotsPayoff) {
    // Each triple here reads as entry, pool and finishing slot. PLACE on entry 3 is absent, so
    // that bet is not paid.
    const std::vector<PayingBet> paying = {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {2, 1, 2},
                                           {2, 2, 2}, {2, 3, 2}, {3, 3, 3}};
    SlotPools<double> payoffs{};
    payoffs[1][1] = 5.5;
    payoffs[1][2] = 2.2;
    payoffs[2][1] = 3;
    const Money d = Money::dollars(1);
    const std::vector<Bet> bets = {{},           {7, 1, 1, d * 2}, {7, 1, 2, d * 3}, {7, 2, 1, d},
                                   {7, 2, 1, d}, {8, 1, 1, d * 5}, {7, 3, 2, d * 4}, {7, 4, 1, d}};
    // Stakes are summed per slot and pool for bettor 7 alone. Its two $1 WIN bets on entry 2 make
    // $2, while bettor 8's bet and the bet on entry 4 are left out.
    const SlotPools<Money> stakes = bettorstakes(bets, paying, 7);
    EXPECT_EQ(stakes[1][1], d * 2);
    EXPECT_EQ(stakes[2][1], d * 2);
    EXPECT_EQ(stakes[3][2], Money());
    const BettorPaid paid = bettorpaid(stakes, payoffs);
    // Here $2 × 5.5 = $11, and $3 × 2.2 = $6.60, or 66000 units. WIN is $11 + $2 × 3 = $17, so the
    // total is $23.60, or 236000 units.
    EXPECT_EQ(paid.paid[1][1], d * 11);
    EXPECT_EQ(paid.paid[1][2], Money::units(66000));
    EXPECT_EQ(paid.pool[1], d * 17);
    EXPECT_EQ(paid.total, Money::units(236000));
    // Bettor 7's bet on entry 4 does not count, but its paying bets keep it listed, once, beside
    // bettor 8.
    EXPECT_EQ(winningbettors(bets, paying), (std::vector<long>{7, 8}));
}

}  // namespace
}  // namespace vt::test
