// The model file reader: whatever it takes in is written so that it reads
// back to the same model, and a model it takes can be computed and reduced
// without a value going astray.

#include "core/earthmodel.h"
#include "core/filevalues.h"
#include "core/modelfile.h"
#include "fuzzcheck.h"

#include <algorithm>
#include <cmath>

namespace {

void checkSameModel(const EarthModel& a, const EarthModel& b)
{
    FUZZ_CHECK(a.numGeophone == b.numGeophone);
    FUZZ_CHECK(sameBits(a.shotOffset, b.shotOffset));
    FUZZ_CHECK(sameBits(a.spacing, b.spacing));
    FUZZ_CHECK(a.layers.size() == b.layers.size());
    for (std::size_t i = 1; i < a.layers.size(); ++i) {
        FUZZ_CHECK(sameBits(a.layers[i].thickness, b.layers[i].thickness));
        FUZZ_CHECK(sameBits(a.layers[i].velocity, b.layers[i].velocity));
    }
}

void checkWritesBack(const EarthModel& m)
{
    const std::string text = modelText(m);
    ModelFileResult again = readModelText(text, 10);
    FUZZ_CHECK(again.accepted);
    checkSameModel(again.model, m);
    FUZZ_CHECK(modelText(again.model) == text);
    FUZZ_CHECK(again.model.phones.size() == static_cast<std::size_t>(m.numGeophone) + 1);
}

void checkTimes(EarthModel m)
{
    // Small spreads only: the point is the arithmetic, not the size.
    if (m.numGeophone > 40 || m.halfSpace() > 12)
        return;
    m.phones.assign(static_cast<std::size_t>(m.numGeophone) + 1, geophone{});
    updatePhones(m);
    calculateTimes(m, 1);
    for (int g = 1; g <= m.numGeophone; ++g) {
        const geophone& p = m.phones[static_cast<std::size_t>(g)];
        for (double t : {p.airwavetime, p.groundrolltime, p.directWaveTime, p.firstRefractionTime})
            FUZZ_CHECK(!std::isnan(t));
        for (std::size_t j = 1; j < p.reflectionTime.size(); ++j)
            FUZZ_CHECK(!std::isnan(p.reflectionTime[j]));
    }
}

// The model without its geophones and with at most 1,000 of them: reading
// back 100,000 geophones for every check would slow the fuzzing down to a
// crawl, and the count is a plain whole number either way.
EarthModel lightCopy(const EarthModel& m)
{
    EarthModel light;
    light.layers = m.layers;
    light.numGeophone = std::min(m.numGeophone, 1000);
    light.shotOffset = m.shotOffset;
    light.spacing = m.spacing;
    return light;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ModelFileResult r = readModelText(fuzzText(data, size), 10);
    FUZZ_CHECK(r.accepted || !r.messages.empty());
    if (!r.accepted)
        return 0;
    const EarthModel& m = r.model;
    FUZZ_CHECK(m.numGeophone >= 1 && m.numGeophone <= maxGeophones);
    FUZZ_CHECK(m.halfSpace() >= 1 && m.halfSpace() <= maxLayers);
    FUZZ_CHECK(m.phones.size() == static_cast<std::size_t>(m.numGeophone) + 1);
    checkWritesBack(lightCopy(m));

    for (bool forward : {true, false}) {
        EarthModel flat = lightCopy(m);
        if (!reduceDippingModel(flat, forward))
            continue;
        FUZZ_CHECK(!hasDippingLayer(flat));
        for (int i = 1; i <= flat.halfSpace(); ++i)
            FUZZ_CHECK(FileValues::inRange(flat.layers[static_cast<std::size_t>(i)].thickness, FileValues::thickness));
        checkWritesBack(flat);
        checkTimes(flat);
    }
    return 0;
}
