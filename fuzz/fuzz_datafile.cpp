// The data file reader with its questions and the fill of the pick table:
// whatever it takes in, the table it fills is written so that the file reads
// back to the same picks.

#include "core/datafile.h"
#include "core/earthmodel.h"
#include "core/picktable.h"
#include "fuzzcheck.h"

#include <algorithm>

namespace {

// A small model to open the file against.
EarthModel modelFor(int geophones, int layers)
{
    EarthModel m;
    layer pseudo;
    pseudo.velocity = 0.001;
    m.layers.push_back(pseudo);
    for (int i = 1; i <= layers; ++i) {
        layer l;
        l.thickness = i < layers ? 10.0 * i : halfSpaceThickness;
        l.velocity = 500.0 * i;
        m.layers.push_back(l);
    }
    m.numGeophone = geophones;
    m.shotOffset = 10;
    m.spacing = 10;
    m.phones.assign(static_cast<std::size_t>(geophones) + 1, geophone{});
    updatePhones(m);
    calculateTimes(m, 1);
    return m;
}

// Opens the file as the Data window does, the model already in line with it
// and every question answered by `yes`.
PickTable open(const DataFileRecord& file, const EarthModel& model, const PickTableView& view, bool yes)
{
    PickTable table;
    table.updateWavesShown(model, view);
    const DataModelFacts facts{model.numGeophone, model.shotOffset, model.spacing, view.distanceUnit,
                               model.halfSpace(),  view.reflections,  view.useErrorBars};
    const DataFileActions a = dataFileActions(file, facts, [yes](const DataQuestion& q) {
        FUZZ_CHECK(!q.text.empty());
        return yes;
    });
    FUZZ_CHECK(a.layersToAdd >= 0 && a.layersToAdd < 1000);
    fillFromDataFile(table, file, std::min(a.geophonesToFill, model.numGeophone), model.halfSpace(),
                     view.reflections, view.timeUnit);
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const DataFileRecord file = parseDataFile(fuzzText(data, size));
    if (file.refused) {
        FUZZ_CHECK(!file.messages.empty());
        FUZZ_CHECK(file.timeLines.empty() && file.errorLines.empty());
        return 0;
    }
    FUZZ_CHECK(file.numberGeophones >= 1 && file.numberGeophones <= 100000);
    FUZZ_CHECK(file.messages.size() <= 10);

    // Small tables: the point is the reading, not the size.
    const int geophones = std::min(file.numberGeophones, 64);
    const int layers = std::min(file.timeValues(), 8) + 1;
    const EarthModel model = modelFor(geophones, layers);
    PickTableView view;
    view.useErrorBars = !file.errorLines.empty();
    view.reflections = true;
    view.timeUnit = size % 2 ? 1.0 : 0.001;
    const PickTable table = open(file, model, view, size % 3 == 0);

    const std::string written = dataFileText(table, model, view);
    const DataFileRecord back = parseDataFile(written);
    FUZZ_CHECK(!back.refused);
    const PickTable again = open(back, model, view, true);
    FUZZ_CHECK(dataFileText(again, model, view) == written);
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 2; c < table.columnCount(); ++c) {
            if (!table.isEditable(c))
                continue;
            const auto a = table.value(r, c);
            const auto b = again.value(r, c);
            FUZZ_CHECK(a.has_value() == b.has_value());
            FUZZ_CHECK(!a || sameBits(*a, *b));
        }
    return 0;
}
