// Two dumps of one cartridge into one folder at once: the one that finishes
// second finds the first one's file and adds no copy of it, whether that
// file appeared while its own was written or at the moment it was
// published. The other dump is played by a host that makes the file at
// that moment, through the real output file.
#include "engine/dump_job.h"
#include "support/cart_blocks.h"
#include "support/recording_sink.h"
#include "support/sim_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs dump_job on the simulated adapter while a competing file appears at a chosen moment, then
// checks that the folder holds just that file. RacingHost forwards to the real host and wraps the
// output file it creates in a RacingOutput, which fires the action from write or publish_new. The
// action thus travels from the test through the host into the output file. RacingHost has to be
// the current host while the job runs.
enum class Moment { write, publish };

// An output file that runs an action once, right after its content is
// written or right before it takes its name.
class RacingOutput : public host::OutputFile {
public:
    RacingOutput(std::unique_ptr<host::OutputFile> inner, Moment at, std::function<void()> action)
        : inner_(std::move(inner)), at_(at), action_(std::move(action))
    {
    }
    bool replaces() const override { return inner_->replaces(); }
    bool reserve(uint64_t n, std::string* reason) override { return inner_->reserve(n, reason); }
    bool write(const uint8_t* buf, size_t n, std::string* reason) override
    {
        // The result is held until the action has run, and the action runs even when the write
        // failed.
        const bool ok = inner_->write(buf, n, reason);
        run(Moment::write);
        return ok;
    }
    // Fires nothing: Moment::publish is tied to publish_new, the call that takes a new name.
    bool replace(std::string* reason) override { return inner_->replace(reason); }
    bool publish_new(const std::string& name, bool* taken, std::string* reason) override
    {
        // Has to come before the inner call, so that the other file already exists when the real
        // publish looks at the folder.
        run(Moment::publish);
        return inner_->publish_new(name, taken, reason);
    }

private:
    void run(Moment now)
    {
        // Both hooks end up here and only the chosen moment passes. Clearing the action makes it
        // test false, so with several writes the other file appears after the first one only.
        if (now == at_ && action_) {
            action_();
            action_ = nullptr;
        }
    }
    std::unique_ptr<host::OutputFile> inner_;
    Moment at_;
    std::function<void()> action_;
};

class RacingHost : public host::Host {
public:
    RacingHost(host::Host& inner, Moment at, std::function<void()> action)
        : inner_(inner), at_(at), action_(std::move(action))
    {
    }
    std::vector<host::Volume> removable_volumes() override { return inner_.removable_volumes(); }
    std::unique_ptr<host::File> open_uncached(const std::string& path, uint64_t offset,
                                              std::string* reason) override
    {
        return inner_.open_uncached(path, offset, reason);
    }
    std::unique_ptr<host::File> open_adapter_file(const std::string& path, uint64_t offset,
                                                  std::string* reason) override
    {
        return inner_.open_adapter_file(path, offset, reason);
    }
    long long write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                             host::WriteFailure* failure) override
    {
        return inner_.write_in_place(path, buf, n, failure);
    }
    std::unique_ptr<host::OutputFile> create_output(const std::string& path, bool in_folder,
                                                    const std::string& adapter_root,
                                                    std::string* reason) override
    {
        std::unique_ptr<host::OutputFile> out = inner_.create_output(path, in_folder, adapter_root, reason);
        // A failed creation is passed on as null with its reason; RacingOutput uses its inner file
        // without a null check.
        if (!out)
            return out;
        // The action is copied, not moved, so clearing it in one output leaves the host's own copy
        // ready for the next.
        return std::make_unique<RacingOutput>(std::move(out), at_, action_);
    }
    host::ClaimResult claim_adapter(const std::string& root) override { return inner_.claim_adapter(root); }
    host::PathKind path_kind(const std::string& path) override { return inner_.path_kind(path); }
    bool file_size(const std::string& path, uint64_t* size, std::string* reason) override
    {
        return inner_.file_size(path, size, reason);
    }

private:
    // Not owned: the wrapped host must outlive this one, as env does in the test by being declared
    // first.
    host::Host& inner_;
    Moment at_;
    std::function<void()> action_;
};

TEST(DumpRace, AnotherDumpOfTheSameCartridgeLeavesOneFile)
{
    const struct Case {
        const char* what;
        Moment at;
        const char* other_name;  // sorts before any name the dump takes
    } cases[] = {
        {"the other file appears while this one is written", Moment::write, "0 other dump.ngc"},
        {"the other file appears as this one is published", Moment::publish, "0 other dump.ngc"},
    };
    // The same bytes go into the cartridge and into the other file, which is what makes the two
    // dumps equal.
    const std::vector<uint8_t> image =
        cart_image(header_block(0, 0x10, "3DENGINE"), 32768, 0x9d8f5b73, nullptr, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimEnv env;
        env.adapter.load_memory(image.data(), image.size());
        TempDir dir;
        const std::string other = dir.file(c.other_name);
        // ASSERT_TRUE returns from the lambda only, so a failed write is recorded while the job
        // carries on.
        RacingHost racing(env.host, c.at, [&] { ASSERT_TRUE(write_file(other, image)); });
        host::set_current(&racing);

        engine::DumpRequest request;
        request.path = dir.path();
        request.in_folder = true;
        RecordingSink sink;
        engine::DumpOutcome outcome;
        EXPECT_EQ(engine::dump_job(request, sink, &outcome), engine::JobOutcome::succeeded);
        // Put back before racing is destroyed at the end of this pass, or the current host would
        // dangle.
        host::set_current(&env.host);

        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{c.other_name});
        // The job succeeds without a file of its own: same_as names the existing copy and written
        // stays empty.
        EXPECT_EQ(outcome.same_as, other);
        EXPECT_EQ(outcome.written, "");
        // Guards the index below: with one line, size() - 2 would wrap around to a huge unsigned
        // value.
        ASSERT_GE(sink.lines.size(), 2u);
        EXPECT_EQ(sink.lines[sink.lines.size() - 2], "Same as " + other + ", already backed up.");
    }
}

}  // namespace
