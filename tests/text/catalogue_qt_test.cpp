// The reader against QTranslator, Qt's own: the same bytes give the same
// answer for every text of the project's catalogue, compiled plain and
// stripped, for every pairing of its contexts and sources (which it mostly
// has not), and for the catalogues the reader's own tests write.
#include "text/compiled_catalogue.h"

#include "catalogue_bytes.h"
#include "catalogue_cases.h"
#include "support/test_files.h"

#include <QString>
#include <QTranslator>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using engine::CompiledCatalogue;

// The contexts and sources of the translation source (catalogue_table.py);
// the number of its messages.
size_t table_keys(std::set<std::string>* contexts, std::set<std::string>* sources)
{
    const std::vector<catalogue_cases::TableRow> rows =
        catalogue_cases::table_rows(KESTREL_TEST_CATALOGUE_TABLE);
    for (const catalogue_cases::TableRow& row : rows) {
        contexts->insert(row.context);
        sources->insert(row.source);
    }
    return rows.size();
}

// Both readers on the same bytes: the number of lookups Qt answered.
int expect_same_answers(const std::string& bytes,
                        const std::vector<std::pair<std::string, std::string>>& keys)
{
    CompiledCatalogue ours;
    QTranslator qt;
    const bool qt_loaded =
        qt.load(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    EXPECT_EQ(ours.load(bytes), qt_loaded);
    int answered = 0;
    for (const auto& [context, source] : keys) {
        const QString theirs = qt.translate(context.c_str(), source.c_str());
        const std::optional<std::string> mine = ours.find(context, source);
        if (theirs.isNull()) {
            EXPECT_EQ(mine, std::nullopt) << context << " / " << source;
        } else {
            ++answered;
            EXPECT_EQ(mine, theirs.toStdString()) << context << " / " << source;
        }
    }
    return answered;
}

std::string file_bytes(const char* path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(read_file(path, &bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

TEST(CatalogueAsQt, TheProjectsCatalogueAnswersAsQtForEveryPairing)
{
    std::set<std::string> contexts;
    std::set<std::string> sources;
    const size_t messages = table_keys(&contexts, &sources);
    ASSERT_GT(messages, 100u);
    contexts.insert("NoSuchContext");
    contexts.insert("");
    std::vector<std::pair<std::string, std::string>> keys;
    for (const std::string& c : contexts) {
        for (const std::string& s : sources) {
            keys.emplace_back(c, s);
            keys.emplace_back(c, s + " ");
            keys.emplace_back(c, s.substr(0, s.size() / 2));
        }
    }
    for (const char* path : {KESTREL_TEST_CATALOGUE, KESTREL_TEST_STRIPPED_CATALOGUE}) {
        SCOPED_TRACE(path);
        // Every message of the source has its answer.
        EXPECT_GE(static_cast<size_t>(expect_same_answers(file_bytes(path), keys)), messages);
    }
}

TEST(CatalogueAsQt, WrittenCataloguesAnswerAsQt)
{
    using namespace catalogue_cases;
    std::vector<std::pair<std::string, std::string>> keys;
    for (const Lookup& l : sample_lookups())
        keys.emplace_back(l.context, l.source);
    for (const bool with_contexts : {false, true})
        expect_same_answers(catalogue_bytes::catalogue(sample_entries(), with_contexts), keys);

    // A message without keys: the contexts' table alone tells the contexts.
    const std::string keyless =
        catalogue_bytes::field(catalogue_bytes::translation, catalogue_bytes::utf16be(u"烧录")) + '\1';
    EXPECT_EQ(
        expect_same_answers(catalogue_bytes::catalogue({{catalogue_bytes::text_hash("Flash"), keyless}},
                                                       catalogue_bytes::context_table({"Gui", "About"})),
                            {{"Gui", "Flash"}, {"About", "Flash"}, {"Cli", "Flash"}, {"", "Flash"}}),
        2);

    for (const MessageCase& c : message_cases()) {
        if (!c.as_qt)
            continue;
        SCOPED_TRACE(c.name);
        const std::string bytes =
            catalogue_bytes::catalogue({{catalogue_bytes::text_hash("Flash"), c.message}});
        EXPECT_EQ(expect_same_answers(bytes, {{"Gui", "Flash"}}), c.text ? 1 : 0);
    }
}

}  // namespace
