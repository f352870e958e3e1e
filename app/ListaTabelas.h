#pragma once
// The one schema list: every area's tables, registered at start-up (and by the template
// generator and the tests) in one call.
namespace app {

// Adds the tables of every area to schema::tables(); safe to call again.
void RegistraTabelas();

}  // namespace app
