// The host's refusals reach the log as fixed texts of context "FileReason",
// taken from the host's one table; the system's own texts stay as they are.
#include "engine/file_reason.h"

#include "host/host.h"
#include "host/refusal.h"

#include <gtest/gtest.h>

namespace {

TEST(FileReason, EveryRefusalIsTranslatedFromTheHostsTableAndNothingElseIs)
{
    using host::Refusal;
    const Refusal all[] = {Refusal::folder,          Refusal::not_regular,    Refusal::dangling_link,
                           Refusal::no_adapter_file, Refusal::adapter_volume, Refusal::symbolic_link,
                           Refusal::shared_link,     Refusal::sticky_file};
    for (Refusal r : all) {
        const std::string text = host::refusal_text(r);
        SCOPED_TRACE(text);
        Refusal back;
        ASSERT_TRUE(host::refusal_of(text, &back));
        EXPECT_EQ(back, r);
        const engine::Piece piece = engine::file_reason(text);
        EXPECT_EQ(piece.kind(), engine::Piece::Kind::translated);
        EXPECT_STREQ(piece.context(), "FileReason");
        EXPECT_EQ(piece.text(), text);
    }
    EXPECT_EQ(std::string(host::reason_sticky_file), host::refusal_text(Refusal::sticky_file));

    const engine::Piece system = engine::file_reason("Permission denied");
    EXPECT_EQ(system.kind(), engine::Piece::Kind::plain);
    EXPECT_EQ(system.text(), "Permission denied");
    Refusal none;
    EXPECT_FALSE(host::refusal_of("Is a folder.", &none));
}

}  // namespace
