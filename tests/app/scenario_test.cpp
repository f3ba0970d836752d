/*
 * Checks the scenario language from text to outcome: first parsing and its error messages, then
 * whole runs with their printed summary, then single expectations against a booted board, and last
 * the commands and subjects added at start-up. Parsing needs no game, while the other groups build
 * a fresh harness on the probe board for each test. Output collects in a string stream, so both
 * the result counts and the exact wording can be compared.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/probes.h"
#include "app/scenario.h"
#include "app/scenario_commands.h"
#include "harness/game_harness.h"
#include "platform/log/log.h"

namespace salon {
namespace {

// Returns the message of the error that stopped the parse. A text that parses gives "(no error)",
// which matches none of the expected messages, so a wrongly accepted line fails its row and shows
// why. Other exception types are not caught and fail the whole test.
std::string parse_error(std::string_view text) {
  try {
    parse_scenario(text, "t.scenario");
  } catch (const ScenarioError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(ScenarioParse, LinesThatCannotBeReadNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"boot\ntapp Soap", "t.scenario:2: unknown command 'tapp'"},
      {"# set-up\n\nwait soon", "t.scenario:3: wait: 'soon' is not a number"},
      {"frames 1.5", "t.scenario:1: frames: '1.5' is not a whole number"},
      {"wait -1", "wait: a time cannot be negative"},
      {"drag Tool Target", "usage: drag OBJECT to TARGET [over SECONDS]"},
      {"drag Tool to Target over", "usage: drag OBJECT to TARGET [over SECONDS]"},
      {"sweep Tool", "usage: sweep OBJECT GROUP [over SECONDS]"},
      {"tap", "usage: tap TARGET"},
      {"release now", "usage: release"},
      {"pref Coins lots", "pref: 'lots' is not a number"},
      {"tap \"Soap", "t.scenario:1: a quoted text is not closed"},
      {"expect alpha Soap", "no comparison"},
      {"expect alpha Soap <= \"low\"", "<= compares numbers"},
      {"expect pos == 1,2", "expect pos takes one NAME"},
      {"expect scene Title == 1", "expect scene takes no NAME"},
      {"expect colour Soap == 1", "unknown subject 'colour'"},
      {"expect alpha Soap == 1 0.1 more", "expect SUBJECT [NAME] OP VALUE [TOLERANCE]"},
      {"expect log contains \"a\" 0.1", "contains takes one text"},
  };
  for (const Case& c : cases) {
    std::string got = parse_error(c.text);
    EXPECT_NE(got.find(c.message), std::string::npos) << c.text << "\n  got: " << got;
  }
}

TEST(ScenarioParse, CommentsAndBlankLinesKeepTheLineNumbers) {
  // The third line ends in a carriage return and a trailing comment, the fourth is indented.
  // Neither may leak into a step: the stored text starts at "expect" but keeps the space inside
  // "1, 2".
  auto steps = parse_scenario("# heading\n\nframes 2   # trailing words\r\n  expect pos \"Big Box\" == 1, 2\n", "t");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].line, 3);
  EXPECT_FALSE(steps[0].expectation);
  EXPECT_EQ(steps[1].line, 4);
  EXPECT_TRUE(steps[1].expectation);
  EXPECT_EQ(steps[1].text, "expect pos \"Big Box\" == 1, 2");
}

// ---- running ---------------------------------------------------------------------

struct Run : ::testing::Test {
  // Built anew for each test, so the boot state, saved keys and game state of one run cannot reach
  // the next.
  GameHarness h{test::board()};
  std::ostringstream out;
  ScenarioResult run(std::string_view text) { return run_scenario_text(h, text, "t.scenario", {}, out); }
  // Drops the final newline, then takes what follows the newline before it. With a single line
  // rfind gives npos, and npos + 1 wraps to 0, so the whole line is returned. Needs output to have
  // been written, since pop_back on an empty string is undefined.
  std::string last_line() const {
    std::string s = out.str();
    s.pop_back();
    return s.substr(s.rfind('\n') + 1);
  }
};

TEST_F(Run, AllExpectationsHolding) {
  ScenarioResult r = run("boot\nexpect scene == 0\nexpect active Tool == true\n");
  EXPECT_EQ(r.passed, 2);
  EXPECT_EQ(r.failed, 0);
  // The whole output is compared: steps that succeed print nothing, only the summary appears.
  EXPECT_EQ(out.str(), "2 passed, 0 failed\n");
}

TEST_F(Run, AFailedExpectationStopsWithLineExpectedAndFound) {
  // The fourth line would hold if it ran, so a passed count of 1 rather than 2 shows that the run
  // stopped at the third.
  ScenarioResult r = run("boot\nexpect scene == 0\nexpect pos Tool == 1,2\nexpect scene == 0\n");
  EXPECT_EQ(r.passed, 1);
  EXPECT_EQ(r.failed, 1);
  // The expectation is echoed as written with two numbers, while the found position is printed
  // with all three.
  EXPECT_NE(out.str().find("t.scenario:3: expected pos Tool == 1,2, found -4,0,0\n"), std::string::npos) << out.str();
  EXPECT_EQ(last_line(), "1 passed, 1 failed");
}

TEST_F(Run, ACommandThatCannotBeCarriedOutCountsAsAFailure) {
  // The expectation after the failed tap would hold, so "0 passed" in the summary proves it was
  // not reached.
  ScenarioResult r = run("boot\ntap Nowhere\nexpect scene == 0\n");
  EXPECT_EQ(r.failed, 1);
  EXPECT_NE(out.str().find("t.scenario:2: tap Nowhere: no object 'Nowhere'"), std::string::npos) << out.str();
  EXPECT_EQ(last_line(), "0 passed, 1 failed");
}

TEST_F(Run, InputBeforeBootFails) {
  run("tap Tool\n");
  EXPECT_NE(out.str().find("t.scenario:1: tap Tool: tap needs a booted game"), std::string::npos) << out.str();
}

TEST_F(Run, AnUnreadableLineRunsNothing) {
  ScenarioResult r = run("boot\nexpect scene == 0\nbogus\n");
  EXPECT_EQ(r.passed, 0);
  // The bad line comes last, yet the game is not booted: the whole text is parsed before the first
  // step runs.
  EXPECT_FALSE(h.booted());
  EXPECT_EQ(out.str(), "t.scenario:3: unknown command 'bogus'\n0 passed, 1 failed\n");
}

TEST_F(Run, SetUpCommandsReachTheStoreAndTheGameState) {
  // Keys and game state are set before boot, so the first scene can already start from them. The
  // null word clears a field, read back as an empty optional, while the quoted text arrives
  // without its quotes.
  ScenarioResult r = run("pref spa_done 1\ngm lips \"lips-3\"\ngm dress null\nboot\nframes 3\nwait 0.5\n");
  ASSERT_TRUE(r.ok()) << out.str();
  EXPECT_EQ(h.pref("spa_done"), 1);
  EXPECT_EQ(h.gm("lips"), "lips-3");
  EXPECT_EQ(h.gm("dress"), std::nullopt);
  // Boot runs the first frame, then three frames and half a second at 60 frames a second.
  EXPECT_EQ(h.engine().clock().frame(), 1 + 3 + 30);
}

// ---- expectations ----------------------------------------------------------------

struct Expect : ::testing::Test {
  GameHarness h{test::board()};
  // Boots scene 0, the one the scene rows expect, before each test body.
  void SetUp() override { h.boot(0); }
};

TEST_F(Expect, ComparisonsOfEveryKind) {
  // Logged with markup so that the log rows can look for it both ways, with the tags removed and
  // with them in place.
  eng::log_line("<color=green><b>SUCCESS:</b></color> banner loaded");
  struct Case {
    const char* expectation;
    bool holds;
  };
  // The position rows bracket the default tolerance: -4.0004 is off by 0.0004 and holds, -4.01 is
  // off by 0.01 and does not. With 0.1 given, -4.05 is off by 0.05 and holds. A missing third
  // number is no mismatch, and quotes around a text value are optional.
  const Case cases[] = {
      {"scene == 0", true},
      {"scene == \"board\"", true},
      {"scene != 3", true},
      {"scene == \"spa\"", false},
      {"text Canvas/Label == \"Hello\"", true},
      {"text Canvas/Label == Hello", true},
      {"text Canvas/Label != \"Hello\"", false},
      {"text Canvas/Label contains \"ell\"", true},
      {"pos Tool == -4,0", true},
      {"pos Tool == -4.0004,0", true},  // the default tolerance
      {"pos Tool == -4.01,0", false},
      {"pos Tool == -4.05,0 0.1", true},  // a given tolerance
      {"pos Tool == -4,0,0", true},
      {"pos Tool != -4,0", false},
      {"world Pieces/#1 == 2.6,1", true},
      {"scale Tool == 1,1", true},
      {"sprite Icon2 == \"lips-3\"", true},
      {"sprite Icon2 == lips-4", false},
      {"sprite Icon2 != null", true},
      {"alpha Icon2 <= 1", true},
      {"alpha Icon2 < 1", false},
      {"alpha Icon2 > 0.5", true},
      {"order Icon2 == 0", true},
      {"visible Icon2 == true", true},
      {"active Hidden == false", true},
      {"active Tool == true", true},
      {"visible Tool == false", true},  // nothing drawn
      {"visible Canvas/Label == true", true},
      {"enabled HitButton == true", true},
      {"enabled OffButton == false", true},
      {"enabled Table == true", true},
      {"gm lips == null", true},
      {"gm lips != null", false},
      {"pref Coins == 0", true},
      {"pref Coins >= 0", true},
      {"pref Coins > 0", false},
      {"pref Coins < 1", true},
      {"pref Coins <= -1", false},
      {"log contains \"SUCCESS: banner loaded\"", true},  // markup aside
      {"log contains \"<b>SUCCESS:</b>\"", true},         // or as written
      {"log !contains \"ERROR:\"", true},
      {"url contains \"play.google.com\"", false},
  };
  // The result is reduced to a bool so that rows meant to fail can be compared like the others.
  // The expectation text names the row on a mismatch.
  for (const Case& c : cases) EXPECT_EQ(static_cast<bool>(h.expect(c.expectation)), c.holds) << c.expectation;
}

TEST_F(Expect, FailuresSayWhatWasFound) {
  // Gives the url row exactly one recorded link, which its message must count and quote.
  h.engine().open_link("https://example.org/privacy");
  struct Case {
    const char* expectation;
    const char* message;
  };
  // Besides plain mismatches, the rows cover subjects that cannot be read at all: a missing
  // object, an object without the needed component and an unknown field. These must fail with
  // their own reason, even where the comparison is with null.
  const Case cases[] = {
      {"text Canvas/Label == \"Bye\"", "expected text Canvas/Label == \"Bye\", found \"Hello\""},
      {"active Nowhere == true", "expected active Nowhere == true, but no object 'Nowhere'"},
      {"playing Tool == true", "but 'Tool' has no audio source or particle effect"},
      {"alpha Tool == 1", "but 'Tool' has no sprite"},
      {"gm nothing == null", "the game state has no field 'nothing'"},
      {"url contains \"store\"", "found 1 entry: \"https://example.org/privacy\""},
      {"scale Tool == 2,1", "found 1,1"},
      {"sprite Icon2 == null", "found \"lips-3\""},
  };
  for (const Case& c : cases) {
    auto r = h.expect(c.expectation);
    EXPECT_FALSE(r) << c.expectation;
    EXPECT_NE(std::string(r.message()).find(c.message), std::string::npos) << c.expectation << "\n  got: " << r.message();
  }
}

// ---- added commands ----------------------------------------------------------------

std::vector<std::string> probe_words;
// Registered the way a subsystem does it: once, at start-up.
const bool probe_command_added = register_scenario_command("probe_cmd", [](GameDriver&, const std::vector<std::string>& args) {
  // Stored before the check, so a call without words also empties the list. The arguments exclude
  // the command's own name.
  probe_words = args;
  if (args.empty()) throw DriverError("probe_cmd needs a word");
});
// Initialised before main runs the tests, which makes the subject available to them regardless of
// their order.
const bool probe_subject_added = register_expect_subject("probe_subject", [](GameDriver&, const std::vector<std::string>& args) {
  // Returns how many words stood between the subject and the operator, so "probe_subject a b"
  // gives 2.
  return nlohmann::json(static_cast<int>(args.size()));
});

TEST(ScenarioCommands, SubsystemsAddCommandsAndSubjects) {
  EXPECT_TRUE(probe_command_added);
  EXPECT_TRUE(probe_subject_added);
  // Names are taken once, and the built-in ones never.
  EXPECT_FALSE(register_scenario_command("probe_cmd", {}));
  // The empty handlers are never meant to be stored: each of these names is already taken, and a
  // refusal must leave the existing entry in place.
  EXPECT_FALSE(register_scenario_command("tap", {}));
  EXPECT_FALSE(register_scenario_command("expect", {}));
  EXPECT_FALSE(register_expect_subject("alpha", {}));

  GameHarness h{test::board()};
  // The quoted "no fill" must reach the handler as one word without quotes, giving two arguments
  // rather than three.
  EXPECT_TRUE(h.run("probe_cmd admob \"no fill\"\nexpect probe_subject a b == 2\n"));
  EXPECT_EQ(probe_words, (std::vector<std::string>{"admob", "no fill"}));
  auto r = h.run("probe_cmd\n");
  EXPECT_FALSE(r);
  // An error thrown by an added command is reported like a built-in one, with its line and text in
  // front. Text handed straight to the harness goes by the name "lines".
  EXPECT_NE(std::string(r.message()).find("lines:1: probe_cmd: probe_cmd needs a word"), std::string::npos) << r.message();
}

}  // namespace
}  // namespace salon
