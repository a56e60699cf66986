// The error record's text, the SQL fragment builders and parameter binding.

#include "DbError.h"
#include "DbParameter.h"
#include "DbSqlFragments.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace
{

// Gathers the Integer field of each parameter in order, so a case can compare its bound IDs as a
// plain list; a parameter of another kind is reported as a non-fatal failure but its Integer is
// still collected.
std::vector<long long> Integers(const std::vector<DbParameter>& parameters)
{
    std::vector<long long> values;
    for (const DbParameter& parameter : parameters)
    {
        EXPECT_EQ(parameter.Kind, DbParameterKind::Int64);
        values.push_back(parameter.Integer);
    }
    return values;
}

// Code 0 gives "No error" whatever the context. A nonzero code gives "code: CodeText (Message)",
// and "Context - " goes in front only when the context is not empty: 19 with "Failed to insert"
// gives "Failed to insert - 19: constraint failed (msg)".
TEST(DbErrorText, Cases)
{
    struct Case
    {
        int code;
        const char* context;
        const char* expected;
    };
    const Case cases[] = {
        {0, "Failed to do it", "No error"},
        {19, "", "19: constraint failed (msg)"},
        {19, "Failed to insert", "Failed to insert - 19: constraint failed (msg)"},
    };
    for (const Case& c : cases)
    {
        DbError error;
        error.Code = c.code;
        error.CodeText = c.code == 0 ? "" : "constraint failed";
        error.Message = "msg";
        error.Context = c.context;
        EXPECT_EQ(error.ToString(), c.expected) << c.code << " " << c.context;
    }
}

// Each call appends "Column=?n", where n is the parameter's 1-based position once it has been
// pushed. A comma separates columns but none follows the SET prefix. A null value still takes a
// numbered placeholder rather than being written as NULL.
TEST(DbSqlFragments, AppendSetColumn)
{
    std::vector<DbParameter> parameters;
    std::string sql = "UPDATE T SET ";
    AppendSetColumn("Name", DbParameter::FromText("x"), parameters, sql);
    AppendSetColumn("Rating", DbParameter::FromUInt8(3), parameters, sql);
    AppendSetColumn("Color", DbParameter::FromNull(), parameters, sql);
    EXPECT_EQ(sql, "UPDATE T SET Name=?1,Rating=?2,Color=?3");
    ASSERT_EQ(parameters.size(), 3u);
    // The UInt8 value 3 is read back through the Integer field.
    EXPECT_EQ(parameters[1].Integer, 3);
    EXPECT_EQ(parameters[2].Kind, DbParameterKind::Null);
}

// An empty set returns false and writes nothing. With zeroIsNull, 0 turns into an IS NULL test and
// takes no parameter; without it, 0 binds like any other ID. Because the set is ordered, {9, 5}
// binds 5 at ?2 and then 9 at ?3. A single value on its own is written " C =?2", but next to IS
// NULL it is written "C=?2".
TEST(DbSqlFragments, AppendIdConditionTable)
{
    struct Case
    {
        std::set<long long> ids;
        bool zeroIsNull;
        bool result;
        const char* sql;
        std::vector<long long> pushed;
    };
    const Case cases[] = {
        {{}, true, false, "", {}},
        {{7}, false, true, " C =?2", {7}},
        {{0}, false, true, " C =?2", {0}},
        {{0}, true, true, " C IS NULL", {}},
        {{9, 5}, true, true, " C IN(?2,?3)", {5, 9}},
        {{0, 5, 9}, true, true, " (C IS NULL OR C IN(?2,?3))", {5, 9}},
        {{0, 5}, true, true, " (C IS NULL OR C=?2)", {5}},
        {{0, 5, 9}, false, true, " C IN(?2,?3,?4)", {0, 5, 9}},
    };
    for (const Case& c : cases)
    {
        // One parameter is there already, so positions must follow it.
        std::vector<DbParameter> parameters{DbParameter::FromInt64(1)};
        std::string sql;
        EXPECT_EQ(AppendIdCondition("C", c.ids, parameters, sql, c.zeroIsNull), c.result);
        EXPECT_EQ(sql, c.sql);
        // The parameter that was already there is dropped, so the comparison covers only what
        // AppendIdCondition pushed.
        parameters.erase(parameters.begin());
        EXPECT_EQ(Integers(parameters), c.pushed) << c.sql;
    }
}

// Past maxIdParameters the IDs go as one JSON array, so that any number fits one statement.
TEST(DbSqlFragments, LargeSetsAreOneJsonParameter)
{
    // Builds one ID past maxIdParameters, together with the exact JSON text expected for it; for
    // IDs 1 to 3 that text would be "[1,2,3]".
    std::set<long long> many;
    std::string array = "[";
    for (long long id = 1; id <= static_cast<long long>(maxIdParameters) + 1; ++id)
    {
        many.insert(id);
        array += (id > 1 ? "," : "") + std::to_string(id);
    }
    array += "]";
    // When zeroIsNull is set, 0 becomes the IS NULL branch and stays out of the array, so both
    // cases expect the same array text.
    std::set<long long> withZero = many;
    withZero.insert(0);
    struct Case
    {
        const std::set<long long>* ids;
        bool zeroIsNull;
        const char* sql;
    };
    const Case cases[] = {
        {&many, false, " C IN(SELECT value FROM json_each(?2))"},
        {&withZero, true, " (C IS NULL OR C IN(SELECT value FROM json_each(?2)))"},
    };
    for (const Case& c : cases)
    {
        std::vector<DbParameter> parameters{DbParameter::FromInt64(1)};
        std::string sql;
        EXPECT_TRUE(AppendIdCondition("C", *c.ids, parameters, sql, c.zeroIsNull));
        EXPECT_EQ(sql, c.sql);
        // However many IDs there are, a single Text parameter is added after the one already
        // present.
        ASSERT_EQ(parameters.size(), 2u);
        EXPECT_EQ(parameters[1].Kind, DbParameterKind::Text);
        EXPECT_EQ(std::string(parameters[1].Text), array);
    }

    // The list form of the filtered preset list: one, a few, many; the ID 0 left out on request.
    const struct
    {
        std::set<long long> ids;
        bool skipZero;
        const char* sql;
    } lists[] = {
        {{}, false, ""},
        {{0}, true, ""},
        {{4}, false, "=?1"},
        {{0, 4}, true, "=?1"},
        {{4, 9}, false, " IN(?1,?2)"},
    };
    // AppendIdList writes only what follows the column: "=?1" for one ID, " IN(...)" for several,
    // and nothing when the set is empty or holds only a skipped 0. Positions start at ?1 because
    // the vector starts empty.
    for (const auto& c : lists)
    {
        std::vector<DbParameter> parameters;
        std::string sql;
        AppendIdList(c.ids, parameters, sql, c.skipZero);
        EXPECT_EQ(sql, c.sql);
    }
}

// A text the parameter owns outlives the text it was made from, in every copy.
TEST(DbSqlFragments, OwnedTextTravelsWithItsCopies)
{
    std::vector<DbParameter> parameters;
    {
        std::string text = "[1,2]";
        parameters.push_back(DbParameter::FromOwnedText(text));
        // The source is overwritten and then destroyed, and afterwards the originals are cleared,
        // so the copy can only read "[1,2]" from storage that the parameter carries itself.
        text.assign(text.size(), 'X');
    }
    const std::vector<DbParameter> copies = parameters;
    parameters.clear();
    EXPECT_EQ(std::string(copies[0].Text), "[1,2]");
}

// AppendIdParameters writes only the comma-separated placeholders. IDs bind in ascending order, so
// -2 comes before 3, and zeroIsNull drops 0 outright instead of adding an IS NULL test. An empty
// set returns false.
TEST(DbSqlFragments, AppendIdParametersTable)
{
    struct Case
    {
        std::set<long long> ids;
        bool zeroIsNull;
        bool result;
        const char* sql;
    };
    const Case cases[] = {
        {{}, false, false, ""},
        {{3, -2, 0}, false, true, "?1,?2,?3"},
        {{3, -2, 0}, true, true, "?1,?2"},
    };
    for (const Case& c : cases)
    {
        std::vector<DbParameter> parameters;
        std::string sql;
        EXPECT_EQ(AppendIdParameters(c.ids, parameters, sql, c.zeroIsNull), c.result);
        EXPECT_EQ(sql, c.sql);
    }
    std::vector<DbParameter> parameters;
    std::string sql;
    AppendIdParameters({3, -2, 0}, parameters, sql, true);
    EXPECT_EQ(Integers(parameters), (std::vector<long long>{-2, 3}));
}

// Each test gets a fresh in-memory database. TearDown finalizes the statement before closing,
// because sqlite3_close refuses to close while prepared statements remain. Finalizing a null
// statement, when Prepare was never called, does nothing.
class BindParametersTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK); }
    void TearDown() override
    {
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    void Prepare(const char* sql)
    {
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
};

TEST_F(BindParametersTest, EveryKindBindsItsValue)
{
    Prepare("SELECT ?1,?2,?3,?4,?5,typeof(?1),typeof(?3)");
    // The length constructor keeps the zero byte that sits inside the string.
    const std::string text("a\0b", 3);
    // -5000000000 does not fit in 32 bits, so it checks the 64-bit path; 255 is the largest UInt8,
    // and -7 checks that Int32 keeps its sign.
    ASSERT_EQ(BindParameters(statement, {DbParameter::FromNull(), DbParameter::FromInt64(-5000000000LL),
                                         DbParameter::FromText(text), DbParameter::FromUInt8(255),
                                         DbParameter::FromInt32(-7)}),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(statement, 0), SQLITE_NULL);
    EXPECT_EQ(sqlite3_column_int64(statement, 1), -5000000000LL);
    // Bound with its length: a zero byte inside does not cut the text.
    EXPECT_EQ(sqlite3_column_bytes(statement, 2), 3);
    EXPECT_EQ(sqlite3_column_int64(statement, 3), 255);
    EXPECT_EQ(sqlite3_column_int64(statement, 4), -7);
    // Column 6 is typeof(?3): the text containing a zero byte is stored as text.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 6)), "text");
}

TEST_F(BindParametersTest, TextIsCopiedWhenBound)
{
    Prepare("SELECT ?1");
    std::string text = "original";
    ASSERT_EQ(BindParameters(statement, {DbParameter::FromText(text)}), SQLITE_OK);
    // The source is changed between binding and stepping, and the row still reads "original".
    text.assign(text.size(), 'X');
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "original");
}

TEST_F(BindParametersTest, EmptyTextIsTextNotNull)
{
    Prepare("SELECT typeof(?1)");
    // An empty text view is still bound as text, not as NULL.
    ASSERT_EQ(BindParameters(statement, {DbParameter::FromText({})}), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "text");
}

TEST_F(BindParametersTest, Failures)
{
    Prepare("SELECT ?1,?2");
    DbParameter unknown;
    // A kind value that BindParameters does not handle makes it return SQLITE_INTERNAL.
    unknown.Kind = static_cast<DbParameterKind>(5);
    EXPECT_EQ(BindParameters(statement, {DbParameter::FromInt64(1), unknown}), SQLITE_INTERNAL);
    // A third parameter has no place: the bind's own code comes back.
    EXPECT_EQ(BindParameters(statement, {DbParameter::FromInt64(1), DbParameter::FromInt64(2),
                                         DbParameter::FromInt64(3)}),
              SQLITE_RANGE);
}

} // namespace
