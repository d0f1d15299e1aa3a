/*
 * Checks Coordinate's reading and writing of well-known text and the GraphQL input objects it
 * builds. Well-known text puts longitude first, so POINT (x y) reads as longitude x, latitude y.
 */
#include "AudienceCore/Coordinate.h"

#include <gtest/gtest.h>

using namespace corvanta;

TEST(Coordinate, ReadsWellKnownText) {
    struct Case { QString text; std::optional<Coordinate> expected; };
    // Reading ignores letter case, an SRID prefix and extra whitespace, and skips non-numeric
    // tokens, taking the first two numbers ("\t1\n2 3" gives longitude 1, latitude 2). It rejects
    // commas, a latitude past 90, a longitude past 180, nan, missing or reversed parentheses, and
    // other geometry names.
    const std::vector<Case> cases = {
        {"POINT (-73.98 40.75)", Coordinate{40.75, -73.98}},
        {"point(-73.98 40.75)", Coordinate{40.75, -73.98}},
        {"SRID=4326;POINT (-73.98 40.75)", Coordinate{40.75, -73.98}},
        {"POINT (x -73.98 40.75)", Coordinate{40.75, -73.98}},
        {"POINT (\t1\n2 3)", Coordinate{2, 1}},
        {"POINT (180 -90)", Coordinate{-90, 180}},
        {"POINT (-73.98, 40.75)", std::nullopt},
        {"POINT (10 95)", std::nullopt},
        {"POINT (181 0)", std::nullopt},
        {"POINT (nan 0)", std::nullopt},
        {"POINT 1 2", std::nullopt},
        {"POINT )1 2(", std::nullopt},
        {"LINE (1 2)", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Coordinate::fromWKT(c.text), c.expected);
    }
}

TEST(Coordinate, WritesShortestNumbersThatReadBack) {
    struct Case { Coordinate c; const char *wkt; };
    // Numbers are written in their shortest round-tripping form, with .0 on whole numbers and
    // exponent form for tiny values, and each written text must read back to the same coordinate.
    const std::vector<Case> cases = {
        {{40.75, -73.98}, "POINT (-73.98 40.75)"},
        {{40, -73}, "POINT (-73.0 40.0)"},
        {{1e-7, 0.1}, "POINT (0.1 1e-07)"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.c.wkt(), QString::fromLatin1(c.wkt));
        EXPECT_EQ(Coordinate::fromWKT(c.c.wkt()), c.c);
    }
}

TEST(Coordinate, InputFormsLeaveOutZeroBeacons) {
    // A zero beacon number is left out like an absent one, so 0 drops beaconMinor's partner
    // beaconMajor while 7 and 3 are kept.
    const Coordinate here{40.75, -73.98};
    EXPECT_EQ(here.graphQLValue(), GraphQLValue::object({{"latitude", 40.75}, {"longitude", -73.98}}));
    EXPECT_EQ(here.nearbyInput(0, 7),
              GraphQLValue::object({{"latitude", 40.75}, {"longitude", -73.98}, {"beaconMinor", 7}}));
    EXPECT_EQ(here.nearbyInput(3, std::nullopt),
              GraphQLValue::object({{"latitude", 40.75}, {"longitude", -73.98}, {"beaconMajor", 3}}));
}
