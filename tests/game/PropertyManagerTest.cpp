/*
 * Checks how PropertyManager turns semicolon-separated lines into a header and rows, then how it
 * looks texts up in the bundled table. The parse tests pass lines directly to the static parse, so
 * they need neither an app nor a file; each pins which fields count, since a row survives only
 * when its fields match the header's columns. The last test goes through getProperty with a
 * TestApp alive, joining table name, key and language.
 */
#include <gtest/gtest.h>

#include "Classes/Data/PropertyManager.h"
#include "TestApp.h"

namespace game::test {
namespace {

using Row = PropertyManager::Row;

TEST(PropertyManagerParse, TextsKeepTheirCommasAndLoseTheCarriageReturn) {
    const auto table = PropertyManager::parse(
        {"key;EN;KO\r", "pausetext;Paused, for now;잠시, 멈춤\r", "coinError;Not enough coins;코인 부족\r"}, ';');
    EXPECT_EQ(table.header, (Row{"key", "EN", "KO"}));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0], (Row{"pausetext", "Paused, for now", "잠시, 멈춤"}));
    EXPECT_EQ(table.rows[1], (Row{"coinError", "Not enough coins", "코인 부족"}));
}

// The trailing empty string, as left by a final line end, adds no row in either form, hence two
// rows and not three.
TEST(PropertyManagerParse, LineEndingsReadAlike) {
    const auto lf = PropertyManager::parse({"key;EN;KO", "a;one;하나", "b;two;둘", ""}, ';');
    const auto crlf = PropertyManager::parse({"key;EN;KO\r", "a;one;하나\r", "b;two;둘\r", ""}, ';');
    EXPECT_EQ(lf.header, crlf.header);
    EXPECT_EQ(lf.rows, crlf.rows);
    EXPECT_EQ(lf.rows.size(), 2u);
}

// Empty fields go before columns are counted: ";;b;two;둘;\r" comes down to b, two and 둘, because
// the bare line end after the last separator vanishes too.
TEST(PropertyManagerParse, EmptyFieldsVanish) {
    const auto table = PropertyManager::parse({";key;;EN;KO;", "a;;one;;하나;", ";;b;two;둘;\r"}, ';');
    EXPECT_EQ(table.header, (Row{"key", "EN", "KO"}));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0], (Row{"a", "one", "하나"}));
    EXPECT_EQ(table.rows[1], (Row{"b", "two", "둘"}));
}

// With three columns, "short;only" has one field too few and "long;1;2;3" one too many; neither is
// padded or cut to fit.
TEST(PropertyManagerParse, RowsOfAnotherLengthAreLeftOut) {
    const auto table = PropertyManager::parse({"key;EN;KO", "short;only", "a;one;하나", "long;1;2;3"}, ';');
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0][0], "a");
}

TEST(PropertyManagerParse, OnlyTheLastColumnLosesItsCarriageReturn) {
    const auto table = PropertyManager::parse({"key;EN;KO", "a\r;one\r;하나\r"}, ';');
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0], (Row{"a\r", "one\r", "하나"}));
}

TEST(PropertyManagerParse, ALineEndInTheMiddleOfARowIsAFieldOfItsOwn) {
    // Dropping it would shift the columns: "x" in EN and "y" in KO.
    const auto table = PropertyManager::parse({"key;EN;KO", "b;x;\r;y", "c;x;y"}, ';');
    // "b;x;\r;y" counts as four fields against three columns, so the whole row is left out and
    // only "c" remains.
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0][0], "c");
}

TEST(PropertyManagerParse, ALastFieldOfOnlyALineEndIsNoText) {
    // Found by fuzzing: "\r;\r" once gave a one-column table a row with an empty text key.
    const auto oneColumn = PropertyManager::parse({"key\r", "\r;\r", "\r"}, ';');
    EXPECT_TRUE(oneColumn.rows.empty());
    // "a;\r" has a second field, but nothing is left of it without its line end, so the row is
    // dropped rather than kept with an empty text.
    const auto twoColumns = PropertyManager::parse({"key;EN", "a;\r", "b;\r;\r"}, ';');
    EXPECT_TRUE(twoColumns.rows.empty());
}

TEST(PropertyManagerParse, ATableWithoutAHeaderIsRefusedWithItsLine) {
    struct Case {
        std::vector<std::string> lines;
        const char* error;
    };
    // Lines without a field are passed over in the search for a header, yet still counted: in the
    // second case the third line is the first with a field, and the error stops "a;b" from
    // becoming the header.
    const Case cases[] = {
        // Found by fuzzing: a header of bare line ends once left the column count at -1.
        {{"\r;\r", ""}, "line 1: the header names no column"},
        {{"", ";", "\r;\r", "a;b"}, "line 3: the header names no column"},
        {{}, "no header line (the file is empty)"},
        {{"", ";;"}, "no header line (2 lines, none with a field)"},
    };
    for (const Case& c : cases) {
        const auto table = PropertyManager::parse(c.lines, ';');
        EXPECT_EQ(table.error, c.error);
        EXPECT_TRUE(table.header.empty() && table.rows.empty()) << c.error;
    }
    EXPECT_EQ(PropertyManager::parse({"key", "a"}, ';').error, std::nullopt) << "one column is a table";
}

TEST(PropertyManager, ReadsTheBundlesTextTable) {
    TestApp app;
    PropertyManager properties;
    EXPECT_EQ(PropertyManager::path("script"), "Res/script-1.csv");
    for (const char* key : {"pausetext", "pausebefore", "pauseafter", "consenttext", "coinError", "storageNotice"}) {
        for (const char* lang : {"EN", "KO"}) {
            const std::string text = properties.getProperty("script", key, lang);
            EXPECT_FALSE(text.empty()) << key << " " << lang;
            // A carriage return left over from a CRLF file would show up here, in the last
            // column's texts.
            EXPECT_EQ(text.find('\r'), std::string::npos) << key << " " << lang;
        }
    }
    // An unknown key, language or table each gives an empty text instead of an exception.
    EXPECT_EQ(properties.getProperty("script", "nothing", "EN"), "");
    EXPECT_EQ(properties.getProperty("script", "coinError", "FR"), "");
    EXPECT_EQ(properties.getProperty("other", "coinError", "EN"), "");
}

}  // namespace
}  // namespace game::test
