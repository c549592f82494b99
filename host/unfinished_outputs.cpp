/*
 * Keeps a mutex-guarded list of temporary file paths: output_started adds one, output_ended drops
 * it, and remove_unfinished_outputs deletes what is left.
 */
#include "host/unfinished_outputs.h"

#include "host/host.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace host {

namespace {

// Held only to change the list: never while a file call runs.
std::mutex lock;
std::vector<std::string>& listed()
{
    static std::vector<std::string> temps;
    return temps;
}

}  // namespace

void output_started(const std::string& temp)
{
    if (temp.empty())
        return;
    std::lock_guard<std::mutex> hold(lock);
    listed().push_back(temp);
}

void output_ended(const std::string& temp)
{
    std::lock_guard<std::mutex> hold(lock);
    std::vector<std::string>& temps = listed();
    const auto found = std::find(temps.begin(), temps.end(), temp);
    // A path may be absent: output_started skips empty ones, and remove_unfinished_outputs clears
    // the list.
    if (found != temps.end())
        temps.erase(found);
}

void remove_unfinished_outputs()
{
    std::lock_guard<std::mutex> hold(lock);
    for (const std::string& temp : listed()) {
        // With an error_code a failed removal does not throw, so the remaining files still get
        // their turn.
        std::error_code ignored;
        std::filesystem::remove(stream_path(temp), ignored);
    }
    listed().clear();
}

}  // namespace host
