#include "core/modelfile.h"

#include "core/filevalues.h"
#include "core/numbers.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using TextLines::field;
using TextLines::sameKey;

// A file full of faulty lines must not bury the user under message boxes.
constexpr std::size_t maxMessages = 10;

// Collects the records of a model file line by line.
class ModelFileParser {
public:
    explicit ModelFileParser(double currentSpacing) : spacing_(currentSpacing) {}

    void line(std::string_view text, std::size_t number)
    {
        auto fields = TextLines::splitFields(text);
        std::string_view key = fields.front();
        if (sameKey(key, "NumberGeophones")) {
            count_ = Int32(Val(field(fields, 2)));
            if (!countValid())
                say(illegalGeophonesMessage);
        } else if (sameKey(key, "ShotOffset")) {
            values_.read(field(fields, 2), FileValues::shotOffset, number, shotOffset_);
        } else if (sameKey(key, "GeophoneSpacing")) {
            if (values_.read(field(fields, 2), FileValues::spacing, number, spacing_))
                spacing_ = std::fabs(spacing_);
        } else if (sameKey(key, "Layer")) {
            if (fields.size() < 5) {
                say(shortLayerMessage);
                return;
            }
            int i = Int32(Val(fields[1]));
            if (i < 1)
                return;   // not a layer; the format has always skipped it quietly
            if (i > maxLayers) {
                tooManyLayers_ = true;
                return;
            }
            layer l;
            if (!values_.read(fields[2], FileValues::thickness, number, l.thickness) ||
                !values_.read(fields[3], FileValues::velocity, number, l.velocity) ||
                !values_.read(fields[4], FileValues::dip, number, l.dip))
                return;
            l.thickness = std::fabs(l.thickness);
            l.velocity = std::fabs(l.velocity);
            layers_[i] = l;   // a later record with the same index wins
        }
    }

    ModelFileResult finish()
    {
        ModelFileResult r;
        r.messages = std::move(messages_);
        auto refuse = [&](const std::string& why) {
            // The reason is always shown, even past the cap.
            if (std::find(r.messages.begin(), r.messages.end(), why) == r.messages.end())
                r.messages.push_back(why);
            return std::move(r);
        };
        if (!values_.refusal().empty())
            return refuse(values_.refusal());
        if (!countValid())
            return refuse(illegalGeophonesMessage);
        if (tooManyLayers_)
            return refuse(tooManyLayersMessage);
        // Layers 1..n without a gap: the map's last key equals its size.
        if (layers_.empty() || layers_.rbegin()->first != static_cast<int>(layers_.size()))
            return refuse(missingPartsMessage);

        EarthModel& m = r.model;
        m.numGeophone = count_;
        m.shotOffset = shotOffset_;
        m.spacing = spacing_;
        layer pseudo;
        pseudo.velocity = 0.001;
        m.layers.reserve(layers_.size() + 1);
        m.layers.push_back(pseudo);
        for (const auto& [index, l] : layers_)
            m.layers.push_back(l);
        m.phones.assign(static_cast<std::size_t>(count_) + 1, geophone{});
        r.accepted = true;
        return r;
    }

private:
    bool countValid() const { return count_ >= 1 && count_ <= maxGeophones; }

    void say(const char* text)
    {
        if (messages_.size() < maxMessages)
            messages_.emplace_back(text);
    }

    int count_ = 10;   // what a file without the record leaves
    double shotOffset_ = 10.0;
    double spacing_;
    std::map<int, layer> layers_;
    bool tooManyLayers_ = false;
    FileValues::Reader values_;
    std::vector<std::string> messages_;
};

ModelFileResult unreadable(const TextLines::ReadResult& read)
{
    ModelFileResult r;
    r.messages.push_back(read.message());
    return r;
}

} // namespace

std::string modelText(const EarthModel& m)
{
    std::string text;
    text += "NumberGeophones," + IntStr(m.numGeophone) + "\n";
    text += "ShotOffset," + Str(m.shotOffset) + "\n";
    text += "GeophoneSpacing," + Str(m.spacing) + "\n";
    for (std::size_t i = 1; i < m.layers.size(); ++i) {
        const layer& l = m.layers[i];
        // The model is flat by the time it is saved; the dip field is kept
        // for the sibling program's readers.
        text += "Layer," + IntStr(static_cast<long long>(i)) + "," + Str(l.thickness) + "," + Str(l.velocity)
                + ", 0.\n";
    }
    return text;
}

ModelFileResult readModelText(std::string_view text, double currentSpacing)
{
    ModelFileParser parser(currentSpacing);
    const auto read = TextLines::forEachLineOfText(
        text, [&](std::string_view line, std::size_t number) { parser.line(line, number); });
    return read.ok() ? parser.finish() : unreadable(read);
}

ModelFileResult readModelFile(const std::string& path, double currentSpacing)
{
    ModelFileParser parser(currentSpacing);
    const auto read =
        TextLines::forEachLine(path, [&](std::string_view line, std::size_t number) { parser.line(line, number); });
    return read.ok() ? parser.finish() : unreadable(read);
}

bool hasDippingLayer(const EarthModel& m)
{
    for (int i = 1; i < m.halfSpace(); ++i)
        if (m.layers[i].dip != 0)
            return true;
    return false;
}

bool reduceDippingModel(EarthModel& m, bool forwardShot)
{
    if (!hasDippingLayer(m))
        return true;
    const int n = m.halfSpace();
    if (!forwardShot) {
        // Each layer's base lies tan(dip) * L higher under the reverse shot
        // than under the forward shot.  A layer whose base rises there above
        // the deepest base over it (or above the surface) has pinched out: it
        // is absent, not of negative thickness, and the layer below is
        // measured from that deepest base, so that every base that is there
        // stays where it lies.
        const double L = shotDistance(m);
        std::vector<double> thickness(static_cast<std::size_t>(n), 0.0);
        double pinched = 0;  // how far the last base lies above the deepest one so far
        for (int i = 1; i < n; ++i) {
            double above = i == 1 ? 0.0 : std::tan(m.layers[i - 1].dipr()) * L;
            // From base i - 1 down to base i.
            double t = (m.layers[i].thickness + above) - std::tan(m.layers[i].dipr()) * L;
            const double below = t - pinched;
            thickness[i] = std::max(below, 0.0);
            pinched = below < 0 ? -below : 0.0;
            // Steep dips over a long spread can go beyond what the model
            // file could hold again.
            if (!FileValues::inRange(thickness[i], FileValues::thickness))
                return false;
        }
        for (int i = 1; i < n; ++i)
            m.layers[i].thickness = FileValues::asWritten(thickness[i]);
    }
    for (int i = 1; i <= n; ++i)
        m.layers[i].dip = 0;
    return true;
}
