#pragma once
// The model file: the geophone spread and one "Layer" record per layer, as
// comma-separated text in metres, metres per second and degrees.  A file is
// read into a separate model and taken over only when it is valid.  Writing
// goes through the platform's whole-file writer with modelText.

#include "core/earthmodel.h"
#include "core/textlines.h"

#include <string>
#include <string_view>
#include <vector>

// Bounds on what a file may ask for, checked before anything is allocated.
constexpr int maxGeophones = 100000;
constexpr int maxLayers = 1000;

// Messages of the reader, shown to the user as they are.
inline constexpr const char* illegalGeophonesMessage = "Illegal number of geophones";
inline constexpr const char* shortLayerMessage = "A layer line was too short and was ignored";
inline constexpr const char* missingPartsMessage = "File was missing needed parts for defining a model";
inline constexpr const char* tooManyLayersMessage = "Too many layers in this file (at most 1000)";
inline constexpr const char* reducedTooThickMessage =
    "At the reversed shot a layer of this model would be thicker than 1e12 m; the file was not read.";
// The question that precedes reduceDippingModel, with its two answers.
inline constexpr const char* extractQuestion = "Extract 1-D model from Talvane model at forward or reversed shot?";
inline constexpr const char* extractForward = "Forward";
inline constexpr const char* extractReversed = "Reversed";

// The file text: "NumberGeophones", "ShotOffset", "GeophoneSpacing", then
// "Layer,i,thickness,velocity, 0." for every layer, the half-space last.
// Every line ends in "\n".
std::string modelText(const EarthModel& m);

struct ModelFileResult {
    // True when the file gave a complete model; only then is `model` set:
    // layers[0] the pseudo-layer, layers 1..n as read (dips included), and
    // numGeophone fresh geophones (their distances not yet placed).
    bool accepted = false;
    EarthModel model;
    // Messages to show, in order: warnings met while reading and, for a
    // refused file, the reason.  A refused file yields at least one.
    std::vector<std::string> messages;
};

// Reads a model text.  The spacing starts from currentSpacing (the model
// window's) until a "GeophoneSpacing" record sets it.  Numbers follow the
// rules of core/filevalues.h: a value out of range refuses the file.
ModelFileResult readModelText(std::string_view text, double currentSpacing);
// The same from a file; a file that cannot be read, or is too large, is
// refused.
ModelFileResult readModelFile(const std::string& path, double currentSpacing);

// True when a layer above the half-space dips: such a model (from the sibling
// program) must be reduced to flat layers.
bool hasDippingLayer(const EarthModel& m);
// Flattens a dipping model: keeps the thicknesses under the forward shot, or
// takes those under the reverse shot (a layer pinched out there gets 0, and
// the bases below it stay in place); then every dip becomes 0.  A model with
// no dipping layer above the half-space is left as it is.  False, with the
// model unchanged, when a thickness under the reverse shot would be out of
// range (reducedTooThickMessage).
bool reduceDippingModel(EarthModel& m, bool forwardShot);
