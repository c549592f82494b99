/*
 * Writes each call the window flow makes into calls as a short text and plays the user from a
 * script. ask() and choose() take their replies from the front of answers and choices, start()
 * obeys starts and ends_in_place, and later() parks work in queued until run_queued(). Paths go
 * through shown() into the record and scripted choices through real() out of it, so expected rows
 * never need the temporary folder's name. take() empties the record, so a test that takes after
 * its setup compares just what followed.
 */
#include "recording_face.h"

#include "text/log_line.h"

#include <utility>

namespace {

// The mark put straight after "ask" in the record: a warning question starts with "ask!".
const char* tone_name(engine::Tone tone)
{
    switch (tone) {
    case engine::Tone::question:
        return "?";
    case engine::Tone::information:
        return "i";
    case engine::Tone::warning:
        return "!";
    }
    // Serves a value outside the enumerators; with no default above, a compiler can warn about a
    // tone left out.
    return "";
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // An empty from is found at every position, so the loop below would insert without end; a face
    // built without a folder gets here with dir_ empty.
    if (from.empty())
        return text;
    // The search goes on behind the inserted text, so a to that contains from is not replaced
    // again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

const char* kind_name(engine::JobKind kind)
{
    switch (kind) {
    case engine::JobKind::info:
        return "info";
    case engine::JobKind::dump:
        return "dump";
    case engine::JobKind::flash:
        return "flash";
    case engine::JobKind::save_backup:
        return "save_backup";
    case engine::JobKind::save_restore:
        return "save_restore";
    }
    return "";
}

std::string english_text(const engine::Line& line)
{
    return engine::render(line);
}

std::string RecordingFace::shown(const std::string& text) const
{
    // The folder goes first, while the text still has the separators dir_ was given with.
    std::string record = replaced(text, dir_, "DIR");
#ifdef _WIN32
    // The rows are written with one separator for both systems.
    for (char& c : record)
        if (c == '\\')
            c = '/';
#endif
    return record;
}

std::string RecordingFace::real(const std::string& text) const
{
    return replaced(text, "DIR", dir_);
}

void RecordingFace::run_queued()
{
    // Swapped out before running: a function that calls later() adds to the emptied queue, not to
    // the vector being walked, and waits for the next run_queued().
    std::vector<std::function<void()>> now;
    now.swap(queued);
    for (const std::function<void()>& what : now)
        what();
}

std::vector<std::string> RecordingFace::take()
{
    std::vector<std::string> record;
    record.swap(calls);
    return record;
}

void RecordingFace::append(const engine::Line& line)
{
    calls.push_back("line " + shown(english_text(line)));
}

void RecordingFace::show_end()
{
    calls.push_back("show end");
}

bool RecordingFace::ask(const engine::Question& question)
{
    std::string record = std::string("ask") + tone_name(question.tone) + " " + english_text(question.title) +
                         ": " + shown(english_text(question.text));
    if (!question.first.empty())
        record += " [" + english_text(question.first) + "/" + english_text(question.second) + "]";
    // An answer is used up by each question; once they run out the reply is the second button.
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty())
        answers.pop_front();
    calls.push_back(record + (yes ? " -> first" : " -> second"));
    return yes;
}

std::string RecordingFace::choose(engine::Dialog dialog, const std::string& offered)
{
    calls.push_back(std::string("choose ") + engine::dialog_folder_name(dialog) +
                    (offered.empty() ? std::string() : " offering " + shown(offered)));
    if (choices.empty())
        return std::string();
    const std::string chosen = real(choices.front());
    choices.pop_front();
    return chosen;
}

void RecordingFace::remember_folder(engine::Dialog dialog, const std::string& chosen_file)
{
    calls.push_back(std::string("remember ") + engine::dialog_folder_name(dialog) + " " + shown(chosen_file));
}

void RecordingFace::set_busy(bool busy, bool stoppable)
{
    calls.push_back(busy ? (stoppable ? "busy, Stop on" : "busy, Stop off") : "idle");
}

void RecordingFace::bar_ended(bool ok)
{
    calls.push_back(ok ? "bar worked" : "bar failed");
}

void RecordingFace::bar_idle()
{
    calls.push_back("bar idle");
}

bool RecordingFace::start(const engine::JobOrder& order)
{
    std::string record = std::string("start ") + kind_name(order.kind);
    if (!order.path.empty())
        record += " " + shown(order.path);
    if (order.force)
        record += " forced";
    calls.push_back(record + (starts ? "" : " (refused)"));
    // A refused start is still recorded, but job_running stays as it was.
    if (!starts)
        return false;
    // The flow's job_ended() runs inside this call, so what it records follows the start line, and
    // job_running is not set.
    if (ends_in_place) {
        ends_in_place->job_ended(in_place_result);
        return true;
    }
    job_running = true;
    return true;
}

void RecordingFace::request_stop()
{
    calls.push_back("stop asked");
}

void RecordingFace::later(std::function<void()> what)
{
    calls.push_back("later");
    queued.push_back(std::move(what));
}
