/*
 * Runs the whole program from scripted keys and checks screen rows and session state. The title
 * screen waits at the instructions question. Stray keys are ignored before the units question, and
 * the units answer sets METRIC. The main menu can quit, and help from the menu leads back to the
 * units question.
 */
#include <gtest/gtest.h>

#include "support/harness.hpp"

using arven::test::ProgramRun;

TEST(Spine, TitleScreen) {
  ProgramRun p;
  p.run("");
  EXPECT_FALSE(p.ended);
  EXPECT_EQ(p.row(7), "                         Log Periodic Antenna Design 3.34");
  EXPECT_EQ(p.row(8), "                                  9 May 2010");
  EXPECT_EQ(p.row(17), "                              INSTRUCTIONS? (Y/N)?");
}

TEST(Spine, IgnoredKeysThenUnitsAndMainMenuThenExit) {
  ProgramRun p;
  // The Enter, extended keys and x come before the instructions answer. The final y answers the
  // metric question, so METRIC is expected true.
  p.run("enter\next up\next close\nkey x\nkey n\nkey y\n");
  EXPECT_TRUE(p.session.design.METRIC);
  EXPECT_EQ(p.row(1), "                             ARVEN 3.34   MAIN MENU");
  EXPECT_EQ(p.row(17), "                    Quit Program                       =   Q");
  ProgramRun q;
  q.run("key n\nkey n\nkey q\nkey c\nkey Q\nkey e\n");
  EXPECT_TRUE(q.ended);
  EXPECT_EQ(q.status, 0);
  EXPECT_FALSE(q.session.design.METRIC);
}

TEST(Spine, HelpFromMainMenuAsksUnitsAgain) {
  ProgramRun p;
  p.run("key n\nkey y\nkey h\nenter\nenter\nenter\nenter\nenter\n");
  EXPECT_EQ(p.row(2), "Do you wish to use metric dimensions? (Y/N)");
  ProgramRun q;
  q.run("key n\nkey y\nkey h\nenter\nenter\nenter\nenter\nenter\nkey N\n");
  EXPECT_FALSE(q.session.design.METRIC);
  EXPECT_EQ(q.row(1), "                             ARVEN 3.34   MAIN MENU");
}
