// The preferences reader: whatever it takes in is written so that it reads
// back the same.

#include "core/prefsfile.h"
#include "fuzzcheck.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const PrefsRecord p = parsePrefs(fuzzText(data, size));
    FUZZ_CHECK(p.significantDigits >= 1 && p.significantDigits <= 4);
    FUZZ_CHECK(p.pulseLength > 0 && p.pulseLength <= 1e6);
    FUZZ_CHECK(p.distanceUnit == 1 || p.distanceUnit == 1000);
    FUZZ_CHECK(p.timeUnit == 1 || p.timeUnit == 0.001);
    FUZZ_CHECK(p.speedUnit == 1 || p.speedUnit == 1000);
    for (const auto* r : {&p.modelWindow, &p.dataWindow, &p.plotWindow, &p.sectionWindow})
        FUZZ_CHECK(!*r || ((**r)[3] >= 0 && (**r)[4] >= 0));

    const std::string text = prefsText(p);
    const PrefsRecord again = parsePrefs(text);
    FUZZ_CHECK(prefsText(again) == text);
    FUZZ_CHECK(again.pulseLength == p.pulseLength);
    FUZZ_CHECK(again.significantDigits == p.significantDigits);

    // Fitting the windows onto a screen stays on it.
    PrefsRecord fitted = p;
    const Utilities::ScreenArea screen{22, 0, 800, 1280};
    fitPrefsWindows(fitted, 300, 400, screen);
    for (const auto* r : {&fitted.modelWindow, &fitted.dataWindow, &fitted.plotWindow, &fitted.sectionWindow})
        FUZZ_CHECK(!*r || (**r)[1] >= screen.top);
    return 0;
}
