#pragma once
// Databases that many tests start from, made once per test server and copied for each
// test: creating a whole schema per test costs more than most tests themselves.
#include <string>
#include <vector>

#include "platform/db/schema.h"
#include "platform/testing/testing.h"

namespace testing_support {

// `tables` applied in order on an empty database, then the `seed` statements run. The
// first test that asks for it on a server makes it there, as a database of its own whose
// name carries `name` (a plain identifier) and a digest of the content, so a changed
// layout is made afresh beside the old one.
struct Template {
  std::string name;
  std::vector<schema::Table> tables;
  std::vector<std::string> seed;
};

// A test's own database holding a copy of the template's tables, rows and triggers.
class TemplateDatabase : public TestDatabase {
 public:
  explicit TemplateDatabase(const Template& layout);
};

}  // namespace testing_support
