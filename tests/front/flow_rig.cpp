/*
 * Plays table rows against a window flow and compares what its face recorded with a pattern. Each
 * row gets a new rig, so no record carries over to the next, and a mismatch is reported under the
 * row's name without ending the loop.
 */
#include "flow_rig.h"

#include "engine/job_steps.h"

#include <gtest/gtest.h>

#include <memory>

FlowRig::FlowRig() : face(dir.path()), flow(face) {}

FlowRig::~FlowRig()
{
    // The setting belongs to the engine, not the rig, and would outlast it.
    engine::use_desktop_advice(false);
}

void FlowRig::unplug()
{
    sim.adapter.label = "USB-STICK";
}

void FlowRig::advise()
{
    engine::use_desktop_advice(true);
}

namespace {

bool fits(const std::vector<std::string>& record, size_t r, const std::vector<std::string>& expected,
          size_t e)
{
    // Pattern used up: leftover calls fail the match unless a final "..." took them.
    if (e == expected.size())
        return r == record.size();
    if (expected[e] == "...") {
        // Tries every length from zero entries up to the whole rest.
        for (size_t skip = r; skip <= record.size(); ++skip)
            if (fits(record, skip, expected, e + 1))
                return true;
        return false;
    }
    return r < record.size() && record[r].compare(0, expected[e].size(), expected[e]) == 0 &&
           fits(record, r + 1, expected, e + 1);
}

}  // namespace

std::string record_mismatch(const std::vector<std::string>& record, const std::vector<std::string>& expected)
{
    if (fits(record, 0, expected, 0))
        return std::string();
    std::string text = "recorded:\n";
    for (const std::string& call : record)
        text += "  " + call + "\n";
    text += "expected:\n";
    for (const std::string& call : expected)
        text += "  " + call + "\n";
    return text;
}

void check_rows(const std::vector<FlowRow>& rows)
{
    for (const FlowRow& row : rows) {
        auto rig = std::make_unique<FlowRig>();
        row.act(*rig);
        const std::string mismatch = record_mismatch(rig->face.take(), row.expected);
        EXPECT_TRUE(mismatch.empty()) << row.name << "\n" << mismatch;
    }
}
