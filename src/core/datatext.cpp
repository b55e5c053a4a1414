/*
 * Builds the whole text in one pass over the point arrays.
 */
#include "core/datatext.h"

#include "core/numbers.h"

#include <algorithm>

std::string MakeDataText(const std::string& graphTitle, const std::string& viewLine,
                         const std::vector<double>& xd_Data, const std::vector<double>& yd_Data,
                         const std::vector<std::int32_t>& pt_vis)
{
    std::string text = graphTitle + '\r' + "Level\t" + viewLine + '\r';
    // Uneven arrays: only the indices every array holds.
    const std::size_t n = std::min({xd_Data.size(), yd_Data.size(), pt_vis.size()});
    // Empty arrays make n 0, so only the two heading lines come out.
    for (std::size_t i = 1; i < n; ++i) {
        if (pt_vis[i] == 0)
            continue;
        // The leading tab leaves the "Level" column empty, so x starts under the view line.
        text += '\t' + Str(xd_Data[i]) + '\t' + Str(yd_Data[i]) + '\r';
    }
    return text;
}
