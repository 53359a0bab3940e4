#pragma once

#include <memory>

class SqlConnection;

namespace Module1 {

// The one connection to the working database, made at start-up; the guarded statements of
// GuardedSql.h run on it.
extern std::unique_ptr<SqlConnection> myDB;

} // namespace Module1
