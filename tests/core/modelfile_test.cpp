/*
 * Tests reading and writing an earth model as comma-separated records, and reducing dipping layers
 * to flat ones under one of the two shots. Record text goes to readModelText with a spacing to
 * fall back on; the accepted flag, the messages and the model that come back are then checked.
 * modelText closes the loop by writing a model that is read again. The dipping tests start from a
 * model read this way, which reduceDippingModel changes in place, so they copy it where both
 * directions are wanted.
 */
#include "core/modelfile.h"

#include "core/numbers.h"
#include "modelsamples.h"
#include "tempfolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

const std::string spread = "NumberGeophones,11\nShotOffset,10\nGeophoneSpacing,10\n";

} // namespace

TEST(ModelText, WritesTheRecordsAndRoundTrips)
{
    EarthModel m = threeLayers();
    m.layers[1].dip = 4;   // saved flat whatever the memory holds
    EXPECT_EQ(modelText(m), "NumberGeophones,24\nShotOffset,-7.25\nGeophoneSpacing,2.5\n"
                            "Layer,1,12.5,4000.0005, 0.\nLayer,2,0.0452,1500, 0.\nLayer,3,90000000000,8000, 0.\n");

    // The fallback spacing 99 differs from the 2.5 in the text, so the comparison fails if the
    // spacing record is passed over.
    ModelFileResult r = readModelText(modelText(m), 99);
    ASSERT_TRUE(r.accepted);
    EXPECT_TRUE(r.messages.empty());
    m.layers[1].dip = 0;
    expectSameModel(r.model, m);
    // Entry 0 of the layers has no record in the text; the reader has to supply it so that layer
    // numbers and indices agree.
    EXPECT_EQ(r.model.layers[0].velocity, 0.001);
    EXPECT_EQ(r.model.halfSpace(), 3);
}

TEST(ModelText, ReadsRecordsLikeTheFormatSays)
{
    // Record names match in either case, layers may come out of order, fields past the fifth are
    // dropped, and a layer numbered 0 is passed over without a message. Layer 1 is given with -10
    // and -500 and comes back as 10 and 500, while its dip keeps the sign.
    ModelFileResult r = readModelText("numbergeophones,5\r\nSHOTOFFSET,-5\r\ngeophonespacing,-5\r\n"
                                      "layer,2,30,600,0\r\nLayer,1,-10,-500,-5,extra,fields\r\n"
                                      " Layer,3,1,1,1\r\nLayer,2,40,700,\r\nLayer,0,1,1,1\r\nLayer,3,9e10,800,2\r\n",
                                      99);
    ASSERT_TRUE(r.accepted);
    EXPECT_TRUE(r.messages.empty());
    const EarthModel& m = r.model;
    EXPECT_EQ(m.numGeophone, 5);
    EXPECT_EQ(m.phones.size(), 6u);
    EXPECT_EQ(m.shotOffset, -5);          // sign kept
    EXPECT_EQ(m.spacing, 5);              // absolute value
    ASSERT_EQ(m.halfSpace(), 3);
    EXPECT_EQ(m.layers[1].thickness, 10);
    EXPECT_EQ(m.layers[1].velocity, 500);
    EXPECT_EQ(m.layers[1].dip, -5);
    EXPECT_EQ(m.layers[2].thickness, 40);   // the later record with index 2
    EXPECT_EQ(m.layers[2].dip, 0);          // empty fifth field
    EXPECT_EQ(m.layers[3].dip, 2);          // the leading-blank line was ignored

    // Without a spacing record the model window's spacing stands.
    EXPECT_EQ(readModelText("NumberGeophones,3\nLayer,1,1,1,0\n", 7.5).model.spacing, 7.5);
}

TEST(ModelText, RefusedFilesSayWhy)
{
    // The last geophone count decides: 12 then 0 is refused, 0 then 12 is accepted but keeps its
    // message. A short layer record is reported and skipped; the file fails only if no full record
    // gives that layer. In the last entry the bad count alone explains the refusal, with no
    // missing-parts message although layer 1 is missing too. 2147483647 is the largest 32-bit int,
    // where adding one would overflow.
    struct Case { std::string text; bool accepted; std::vector<std::string> messages; } cases[] = {
        {"NumberGeophones,12\nNumberGeophones,0\nLayer,1,1,1,0\n", false, {illegalGeophonesMessage}},
        {"NumberGeophones,0\nNumberGeophones,12\nLayer,1,1,1,0\n", true, {illegalGeophonesMessage}},
        {"NumberGeophones,100001\nLayer,1,1,1,0\n", false, {illegalGeophonesMessage}},
        {"NumberGeophones,100000\nLayer,1,1,1,0\n", true, {}},
        {"NumberGeophones,1e12\nLayer,1,1,1,0\n", false, {illegalGeophonesMessage}},
        {spread + "Layer,1,10,500\nLayer,1,10,500,0\n", true, {shortLayerMessage}},
        {spread + "Layer,1,10,500\n", false, {shortLayerMessage, missingPartsMessage}},
        {spread + "Layer,2,10,500,0\n", false, {missingPartsMessage}},                   // no layer 1
        {spread + "Layer,1,10,500,0\nLayer,3,10,500,0\n", false, {missingPartsMessage}}, // gap at 2
        {spread, false, {missingPartsMessage}},
        {spread + "Layer,1,10,500,0\nLayer,1001,10,500,0\n", false, {tooManyLayersMessage}},
        {spread + "Layer,1,10,500,0\nLayer,2147483647,10,500,0\n", false, {tooManyLayersMessage}},
        {spread + "Layer,1,1e999,500,0\nLayer,2,1,1,0\n", false,
         {"Line 4: the thickness is too large a number; the file was not read."}},
        {"NumberGeophones,0\n" + spread + "Layer,1,10,500\n" + "NumberGeophones,0\n", false,
         {illegalGeophonesMessage, shortLayerMessage, illegalGeophonesMessage}},
    };
    for (const auto& c : cases) {
        ModelFileResult r = readModelText(c.text, 10);
        EXPECT_EQ(r.accepted, c.accepted) << c.text;
        EXPECT_EQ(r.messages, c.messages) << c.text;
    }

    // A thousand layers are fine.
    std::string many = spread;
    for (int i = 1; i <= maxLayers; ++i)
        many += "Layer," + std::to_string(i) + ",1,100,0\n";
    EXPECT_TRUE(readModelText(many, 10).accepted);

    // A flood of faulty lines yields a bounded number of messages.
    std::string faulty = spread + "Layer,1,1,1,0\n";
    // The file stays readable because the complete record for layer 1 came first. The 10 messages
    // expected below are tied to the reader's limit.
    for (int i = 0; i < 5000; ++i)
        faulty += "Layer,1,1\n";
    ModelFileResult r = readModelText(faulty, 10);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.messages.size(), 10u);
}

// A dip tilts the base of its layer, so thicknesses under the reverse shot are differences of base
// depths. Layer 1 becomes 20 - 120 tan 5° = 9.5014 m. The base of layer 2 goes to 50 + 120 tan 3°
// = 56.2889 m, since a negative dip deepens it, which leaves 46.7876 m between the two.
TEST(DippingModel, ReducesAtTheForwardOrReversedShot)
{
    const std::string text = spread + "Layer,1,20,500,5\nLayer,2,30,1500,-3\nLayer,3,9e10,3000,7\n";
    ModelFileResult r = readModelText(text, 10);
    ASSERT_TRUE(r.accepted);
    ASSERT_TRUE(hasDippingLayer(r.model));

    EarthModel reversed = r.model;
    reduceDippingModel(reversed, false);   // L = 10 x 10 + 2 x 10 = 120 m
    EXPECT_NEAR(reversed.layers[1].thickness, 9.5014, 1e-4);
    EXPECT_NEAR(reversed.layers[2].thickness, 46.7876, 1e-4);
    EXPECT_EQ(reversed.layers[3].thickness, 9e10);

    // Given thicknesses are those under the forward shot, so in this direction only the dips are
    // cleared.
    EarthModel forward = r.model;
    reduceDippingModel(forward, true);
    EXPECT_EQ(forward.layers[1].thickness, 20);
    EXPECT_EQ(forward.layers[2].thickness, 30);

    for (const EarthModel* m : {&reversed, &forward}) {
        // The half-space is included: once a layer above it dips, its own dip of 7 is cleared too.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(m->layers[i].dip, 0) << i;
        EXPECT_FALSE(hasDippingLayer(*m));
    }
}

TEST(DippingModel, LeavesFlatModelsAndPinchedLayersSound)
{
    // Only the half-space dips: no reduction, its dip stays.
    ModelFileResult flat = readModelText(spread + "Layer,1,20,500,0\nLayer,2,9e10,3000,7\n", 10);
    ASSERT_TRUE(flat.accepted);
    EXPECT_FALSE(hasDippingLayer(flat.model));
    reduceDippingModel(flat.model, false);
    EXPECT_EQ(flat.model.layers[1].thickness, 20);
    EXPECT_EQ(flat.model.layers[2].dip, 7);

    // A layer that thins out before the reverse shot is absent there.
    ModelFileResult pinched = readModelText(spread + "Layer,1,5,500,10\nLayer,2,9e10,3000,0\n", 10);
    ASSERT_TRUE(pinched.accepted);
    // The base would come out at 5 - 120 tan 10° = -16.2 m, above the surface, so the thickness is
    // held at 0 instead of going negative.
    reduceDippingModel(pinched.model, false);
    EXPECT_EQ(pinched.model.layers[1].thickness, 0);
}

TEST(DippingModel, PinchedLayersLeaveTheBasesBelowInPlace)
{
    // 10 geophones 10 m apart, shots 10 m out: the reverse shot is 110 m away.
    const std::string spread10 = "NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,10\n";
    const double L = 110;
    struct Layer {
        double thickness, dip;
    };
    struct Case {
        const char* name;
        std::vector<Layer> layers;   // above the half-space
    };
    // With L tan 5° = 9.62 m, the first entry has bases at 10, 2.38 and 32 m, so layer 2 vanishes.
    // In the second they lie at 10, 3.38, 11.24, 10.31, 16.16 and 26 m: layers 2 and 4 vanish, the
    // others stay. In the last, the dip of -5 takes the top base down to 19.62 m, below the 15 m
    // of the next one.
    const std::vector<Case> cases = {
        {"a thin layer rising above its roof", {{10, 0}, {2, 5}, {20, 0}}},
        {"several pinched, some layers between them there",
         {{10, 0}, {3, 5}, {4, 3}, {1, 4}, {2, 2}, {6, 0}}},
        {"two pinched in a row", {{10, 0}, {1, 6}, {1, 5}, {15, 0}}},
        {"the top layer's base above the surface", {{5, 10}, {20, 0}}},
        {"a layer beneath a base that deepens", {{10, -5}, {5, 0}, {10, 0}}},
    };
    for (const Case& c : cases) {
        std::string text = spread10;
        for (std::size_t i = 0; i < c.layers.size(); ++i)
            text += "Layer," + IntStr(static_cast<long long>(i + 1)) + "," + Str(c.layers[i].thickness) + ",1000," +
                    Str(c.layers[i].dip) + "\n";
        text += "Layer," + IntStr(static_cast<long long>(c.layers.size() + 1)) + ",9e10,5000,0\n";
        ModelFileResult r = readModelText(text, 10);
        ASSERT_TRUE(r.accepted) << c.name;
        ASSERT_TRUE(reduceDippingModel(r.model, false)) << c.name;

        // Under the reverse shot every base lies where the dipping model puts
        // it; one above the deepest base over it (or above the surface) is
        // not there, its layer being pinched out.
        double topAtForwardShot = 0, deepest = 0, reducedBase = 0;
        // topAtForwardShot grows by the full thickness of pinched layers too, because the dipping
        // model is laid out under the forward shot. deepest follows the bases under the reverse
        // shot, starting at 0 for the surface, and reducedBase sums what the reduction returned.
        for (std::size_t i = 0; i < c.layers.size(); ++i) {
            const double base =
                topAtForwardShot + c.layers[i].thickness - L * std::tan(c.layers[i].dip * std::numbers::pi / 180);
            topAtForwardShot += c.layers[i].thickness;
            const double h = r.model.layers[i + 1].thickness;
            reducedBase += h;
            if (base > deepest) {
                deepest = base;
                EXPECT_NEAR(reducedBase, base, 1e-6) << c.name << ", base of layer " << i + 1;
            } else {
                EXPECT_EQ(h, 0) << c.name << ", layer " << i + 1 << " is pinched out";
            }
            EXPECT_NEAR(reducedBase, deepest, 1e-6) << c.name << ", layer " << i + 1;
        }
        EXPECT_EQ(r.model.layers[c.layers.size() + 1].thickness, 9e10) << c.name;
    }

    // The example as a user meets it: layer 3's base stays at 32 m.
    ModelFileResult r = readModelText(
        spread10 + "Layer,1,10,500,0\nLayer,2,2,800,5\nLayer,3,20,1500,0\nLayer,4,9e10,3000,0\n", 10);
    ASSERT_TRUE(r.accepted);
    ASSERT_TRUE(reduceDippingModel(r.model, false));
    EXPECT_EQ(r.model.layers[1].thickness, 10);
    EXPECT_EQ(r.model.layers[2].thickness, 0);
    // Layer 2's base would rise to 2.38 m, above the 10 m of layer 1. Layer 3 therefore reaches
    // from 10 to 32 m; kept at 20 m thick it would end at 30 m.
    EXPECT_EQ(r.model.layers[3].thickness, 22);
}

TEST(ModelFile, ReadsOldMacLineEnds)
{
    TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    // Records end in a lone carriage return and the last one in nothing, so the velocity 900 below
    // also shows that an unterminated final record is read.
    ASSERT_TRUE(dir.write("old", "NumberGeophones,4\rShotOffset,1\rGeophoneSpacing,2\rLayer,1,5,500, 0.\rLayer,2,90000000000,900, 0."));
    ModelFileResult r = readModelFile(dir.filePath("old"), 1);
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.model.halfSpace(), 2);
    EXPECT_EQ(r.model.layers[2].velocity, 900);
}

TEST(ModelText, SkipsAByteOrderMarkAndTakesCRLF)
{
    // Left in place, the mark would become part of the first record's name and the count 24 would
    // not be found. The N after the last escape is no hex digit, so the escape ends there.
    ModelFileResult r = readModelText("\xEF\xBB\xBFNumberGeophones,24\r\nShotOffset,-5\r\nGeophoneSpacing,2.5\r\n"
                                      "Layer,1,10,500,0\r\nLayer,2,9e10,1500,0\r\n",
                                      10);
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.model.numGeophone, 24);
    EXPECT_EQ(r.model.shotOffset, -5);
    EXPECT_EQ(r.model.halfSpace(), 2);
}

TEST(ModelText, ValuesOutOfRangeRefuseTheFileNamingTheLine)
{
    const std::string notRead = "; the file was not read.";
    // Entries without refusal text must be accepted; they sit on the limits themselves, such as
    // 89.9 degrees, 1e12 m and a velocity of 1e-12. Messages show at most 15 significant digits,
    // so 5e-324 appears as 4.94065645841247e-324, and -1000000000000.01 has just enough digits to
    // be told from the limit.
    struct Case { std::string lines; std::string refusal; } cases[] = {
        {"Layer,1,10,500,89.9\nLayer,2,1,1,-89.9", ""},
        {"Layer,1,10,500,90", "Line 4: the dip 90 degrees is out of range (at most 89.9 degrees either way)"},
        {"Layer,1,10,500,0\nLayer,2,10,500,1e308",
         "Line 5: the dip 1e+308 degrees is out of range (at most 89.9 degrees either way)"},
        {"Layer,1,1e12,500,0", ""},
        {"Layer,1,-1000000000000.01,500,0",
         "Line 4: the thickness -1000000000000.01 m is out of range (at most 1e12 m either way)"},
        {"Layer,1,1.7976931348623157e308,500,0",
         "Line 4: the thickness 1.79769313486232e+308 m is out of range (at most 1e12 m either way)"},
        {"Layer,1,10,1e999,0", "Line 4: the velocity is too large a number"},
        // Words for what is not a finite number read as 0 elsewhere; in a file
        // they are refused like a number too large for a double.
        {"ShotOffset,nan\nLayer,1,10,500,0", "Line 4: the shot offset is not a number"},
        {"GeophoneSpacing,inf\nLayer,1,10,500,0", "Line 4: the geophone spacing is too large a number"},
        {"Layer,1,-Infinity,500,0", "Line 4: the thickness is too large a number"},
        {"Layer,1,10, NaN,0", "Line 4: the velocity is not a number"},
        {"Layer,1,10,500,+INF", "Line 4: the dip is too large a number"},
        {"Layer,1,10,500,nan(1)", "Line 4: the dip is not a number"},
        {"Layer,1,10,500,0\nShotOffset,-nan", "Line 5: the shot offset is not a number"},
        {"Layer,1,10,0,0\nLayer,2,10,1e-12,0\nLayer,3,10,-1e12,0", ""},
        {"Layer,1,10,2e12,0",
         "Line 4: the velocity 2000000000000 m/s is out of range (0, or from 1e-12 to 1e12 m/s either way)"},
        {"Layer,1,10,5e-324,0",
         "Line 4: the velocity 4.94065645841247e-324 m/s is out of range (0, or from 1e-12 to 1e12 m/s either way)"},
        {"ShotOffset,-1e12\nGeophoneSpacing,-1e12\nLayer,1,10,500,0", ""},
        {"ShotOffset,1.5e12\nLayer,1,10,500,0",
         "Line 4: the shot offset 1500000000000 m is out of range (at most 1e12 m either way)"},
        {"Layer,1,10,500,0\nGeophoneSpacing,-2e12",
         "Line 5: the geophone spacing -2000000000000 m is out of range (at most 1e12 m either way)"},
    };
    for (const auto& c : cases) {
        ModelFileResult r = readModelText(spread + c.lines + "\n", 10);
        EXPECT_EQ(r.accepted, c.refusal.empty()) << c.lines;
        if (!c.refusal.empty()) {
            // Comparing the whole list also rules out a missing-parts message after the refusal.
            EXPECT_EQ(r.messages, std::vector<std::string>{c.refusal + notRead}) << c.lines;
        }
    }
}

TEST(ModelText, WhatIsReadIsWrittenSoThatItReadsBackTheSame)
{
    // Extreme and awkward values, each within the limits: the smallest
    // doubles, the half-space's 9e10, a negative zero, fractions longer than
    // the file's 15 digits, the limits themselves.
    const std::string text = "NumberGeophones,100000\nShotOffset,-0\nGeophoneSpacing,4.9406564584124654e-324\n"
                             "Layer,1,2.2250738585072014e-308,0.30000000000000004,0\n"
                             "Layer,2,0.1234567890123456789,1e-12,0\n"
                             "Layer,3,1e12,1e12,0\n"
                             "Layer,4,12345678.901234567,1234.5678901234567,0\n"
                             "Layer,5,-0,2.0000000000000004,0\n"
                             "Layer,6,9e10,8000,0\n";
    // Reading already rounds to the 15 digits that writing keeps: 0.30000000000000004 becomes 0.3.
    // Without that, this model would differ from the one read back.
    ModelFileResult first = readModelText(text, 10);
    ASSERT_TRUE(first.accepted);
    const std::string written = modelText(first.model);
    ModelFileResult again = readModelText(written, 10);
    ASSERT_TRUE(again.accepted);
    expectSameModel(again.model, first.model);
    EXPECT_EQ(modelText(again.model), written);

    const EarthModel& m = first.model;
    // -0 and 0 compare equal, so the comparisons above cannot see a sign left on a zero.
    EXPECT_FALSE(std::signbit(m.shotOffset));
    EXPECT_FALSE(std::signbit(m.layers[5].thickness));
    EXPECT_EQ(m.spacing, 4.9406564584124654e-324);
    // Rounding takes this just below the smallest normal double, so the reader must also accept
    // subnormal values.
    EXPECT_EQ(m.layers[1].thickness, 2.2250738585072e-308);   // the smallest normal double, to 15 digits
    EXPECT_EQ(m.layers[2].thickness, 0.123456789012346);   // as the file keeps it
    EXPECT_EQ(m.layers[1].velocity, 0.3);
    EXPECT_EQ(m.layers[6].thickness, 9e10);
    EXPECT_EQ(written.substr(written.find("Layer,4")), "Layer,4,12345678.9012346,1234.56789012346, 0.\n"
                                                       "Layer,5,0,2, 0.\nLayer,6,90000000000,8000, 0.\n");
}

TEST(DippingModel, RefusesThicknessesThatAFileCouldNotHold)
{
    // 100,000 geophones 10 km apart: the reverse shot is about 1e9 m away,
    // where a layer dipping at 89.9 degrees is 5.7e11 m thick; at 1e7 m
    // apart it would be 5.7e14 m.
    for (double spacing : {1e4, 1e7}) {
        const std::string text = "NumberGeophones,100000\nShotOffset,0\nGeophoneSpacing," + Str(spacing) +
                                 "\nLayer,1,10,500,-89.9\nLayer,2,9e10,3000,0\n";
        ModelFileResult r = readModelText(text, 10);
        ASSERT_TRUE(r.accepted);
        EarthModel reversed = r.model;
        // 1e5 merely separates the two spacings tried. The 1e12 m limit is crossed near a spacing
        // of 1.75e4 m, where 99,999 spacings times tan 89.9° = 573 reach it, so a new spacing in
        // the loop may need another test here.
        const bool fits = spacing < 1e5;
        EXPECT_EQ(reduceDippingModel(reversed, false), fits) << spacing;
        if (fits) {
            EXPECT_NEAR(reversed.layers[1].thickness, 5.73e11, 1e9);
            // Exact equality needs the reduced thickness to be rounded to the file's 15 digits
            // already.
            EXPECT_EQ(readModelText(modelText(reversed), 10).model.layers[1].thickness, reversed.layers[1].thickness);
        } else {
            EXPECT_EQ(reversed.layers[1].thickness, 10);   // unchanged
            EXPECT_EQ(reversed.layers[1].dip, -89.9);
        }
        EarthModel forward = r.model;
        // Thicknesses are taken over unchanged in this direction, so distance plays no part and
        // even the 1e7 m spacing succeeds.
        EXPECT_TRUE(reduceDippingModel(forward, true));
        EXPECT_EQ(forward.layers[1].thickness, 10);
    }
}
