#pragma once

#include <string>
#include <vector>

namespace Nelvo
{

// One step of the schema upgrade: what brings a presets file from version Version - 1 to
// Version, as the ordered list of its statements and operations. Steps run in a transaction of
// their own (NelvoDb::UpdateToCurrentDbVersion); this class only describes them.
class NelvoDbUpgradeStep
{
public:
    struct Action
    {
        enum class Kind
        {
            Execute,          // run Sql
            InsertFirstUser,  // NelvoDb::InsertFirstUser, then check that it got ID 1
            InsertVSTUIDInfo, // NelvoDb::InsertVSTUIDAsIntAndAsAscii (keeps its own Context)
        };

        Kind What = Kind::Execute;
        std::string Sql;
        // The error's Context when this action fails, prefix included where it has one.
        std::string Context;
    };

    // The step that ends at version (2 to 11); an empty step for any other number.
    static NelvoDbUpgradeStep ForVersion(int version);

    // "Update to Db version " + version + ": ", put in front of most failure texts of a step.
    static std::string ContextPrefix(int version);

    int Version = 0;
    // Parent tables are dropped and rebuilt: foreign keys are checked at COMMIT only.
    bool DefersForeignKeys = false;
    std::vector<Action> Actions;

private:
    void Add(std::string sql, std::string context, bool prefixed = true);
    // The five statements that replace table by a new form: save, drop, create, copy, drop save.
    // inserts holds each copy statement with its Context (without prefix).
    void Rebuild(const std::string& table, const std::string& createSql,
                 const std::vector<std::pair<std::string, std::string>>& inserts);
    void Rebuild(const std::string& table, const std::string& createSql, const std::string& insert);
    void DropIndexIfExists(const std::string& index);
    void CreateIndex(const std::string& index, bool prefixed = true);
    void DropViewIfExists(const std::string& view);
    void DropView(const std::string& view);
    // Creates view with createSql (CurrentView tells which views keep an older one of the name).
    void CreateView(const std::string& view, const std::string& createSql);
    void CreateCurrentView(const std::string& view);

    void BuildStep4();
    void BuildStep5();
    void BuildStep6();
    void BuildStep7();
    void BuildStep8();
    void BuildStep9();
    void BuildStep10();
    void BuildStep11();
};

} // namespace Nelvo
