/*
 * Keeps one list of registered tables, as pointer and count, and searches it linearly, newest
 * table first and entries in order within a table.
 */
#include "platform/resource_table.h"

#include <cstring>
#include <utility>
#include <vector>

namespace plat {

namespace {
std::vector<std::pair<const ResourceEntry*, size_t>>& Tables()
{
    // Built on the first call and never destroyed, so it is usable during static initialization
    // and at exit.
    static auto& tables = *new std::vector<std::pair<const ResourceEntry*, size_t>>;
    return tables;
}

bool SameText(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}
}  // namespace

void RegisterResources(const ResourceEntry* table, size_t count)
{
    if (table && count) Tables().emplace_back(table, count);
}

void ClearResources()
{
    Tables().clear();
}

const ResourceEntry* FindResourceEntry(const char* type, const char* name, int id)
{
    auto& tables = Tables();
    for (auto t = tables.rbegin(); t != tables.rend(); ++t) {
        for (size_t i = 0; i < t->second; ++i) {
            const ResourceEntry& e = t->first[i];
            if (!SameText(e.type, type)) continue;
            // A given name makes the number irrelevant; without one, named entries are skipped
            // even if their id matches.
            if (name ? SameText(e.name, name) : (!e.name && e.id == id)) return &e;
        }
    }
    return nullptr;
}

}  // namespace plat
