#pragma once

namespace db {

enum class Backend { SQLite, PostgreSQL };

}  // namespace db
