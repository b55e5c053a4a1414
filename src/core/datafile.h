#pragma once
// The data file: the picks of the pick table with their uncertainties and the
// spread geometry, as text lines "key,value,...", always in metres and seconds.
//
//   NumberGeophones,<count>
//   ShotOffset,<m>
//   GeophoneSpacing,<m>
//   Time,<geophone>,<distance m>,<time s>...      one per table row
//   Errors,<geophone>,<distance m>,<error s>...   after each Time line while
//                                                 uncertainties are shown
//
// An empty time field means "no pick".  Opening a file goes in three steps,
// so that the window can ask its questions and change the model in between:
//   1. parseDataFile reads the text into a record (nothing is changed yet);
//   2. dataFileActions asks the questions through a callback and says what
//      the model must do (the caller applies it, in the order of the fields);
//   3. fillFromDataFile writes the file's picks into the table.

#include "core/earthmodel.h"
#include "core/picktable.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The data file text of a table (line ending "\n").
std::string dataFileText(const PickTable& table, const EarthModel& model, const PickTableView& view);

struct DataFileRecord {
    int numberGeophones = 0;   // 0 when the file has no count line
    double shotOffset = 0.0;   // m
    double spacing = 0.0;      // m, never negative
    // Fields of each "Time" and "Errors" line (the key first) by geophone
    // number, 1 to 100,000; a later line for the same geophone replaces an
    // earlier one.
    std::map<int, std::vector<std::string>> timeLines;
    std::map<int, std::vector<std::string>> errorLines;
    // Messages for the user about lines that were ignored, in file order.
    std::vector<std::string> messages;

    // The number of time values per line, from the first "Time" line (0 when
    // there is none), at most the reflectors a model may have.
    int timeValues() const;
};

DataFileRecord parseDataFile(std::string_view text);

// What the questions compare the file with.
struct DataModelFacts {
    int numGeophone = 0;
    double shotOffset = 0.0;     // m
    double spacing = 0.0;        // m
    double distanceUnit = 1.0;   // metres per displayed distance unit
    int halfSpace = 1;           // index of the model's last layer
    bool reflections = false;    // the "Reflections" box
    bool useErrorBars = false;
};

enum class DataQuestionKind { GeophoneCount = 1, ShotOffset, GeophoneSpacing, Uncertainties, AddLayers, ShowReflections };

// A yes/no question ("Yes", "No") for the user.
struct DataQuestion {
    DataQuestionKind kind;
    std::string text;
};

// The questions a file raises against the model, in asking order.
std::vector<DataQuestion> dataFileQuestions(const DataFileRecord& file, const DataModelFacts& model);

// What the answers ask of the model window, to be applied in this order.
struct DataFileActions {
    std::optional<std::string> geophoneCountText; // into the count field, then rebuild the table
    std::optional<std::string> shotOffsetText;    // into the shot-offset field (display units)
    std::optional<std::string> spacingText;       // into the spacing field (display units)
    bool useUncertainties = false;                // turn uncertainties on and insert their columns
    int layersToAdd = 0;                          // add this many layers, then calculate the times
    bool showReflections = false;                 // check "Reflections", then calculate the times
    int geophonesToFill = 0;                      // the file's geophones whose picks are loaded
};

// Asks each question of dataFileQuestions through ask (true for "Yes").
DataFileActions dataFileActions(const DataFileRecord& file, const DataModelFacts& model,
                                const std::function<bool(const DataQuestion&)>& ask);

// Loads the file's picks (and its uncertainties when the table shows them and
// the file has them for every geophone it has times for) into the table, in
// seconds, after the caller applied the actions.  halfSpace and reflections
// are the model's after the questions; nothing is loaded unless timeUnit is a
// positive unit.  Rows go back in geophone order first.
void fillFromDataFile(PickTable& table, const DataFileRecord& file, int geophonesToFill, int halfSpace,
                      bool reflections, double timeUnit);
