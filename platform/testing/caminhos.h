#pragma once
// Folders of the source and build trees that tests read fixtures, schemas and helper
// programs from. Only this unit's compile line names the clone's folders: a path on
// every test's compile line would keep each clone's compiles out of the compiler cache.
#include <string>
#include <string_view>

namespace testing_support {

// `relativo` under the source tree's root, e.g. CaminhoFonte("fiscal/schemas").
std::string CaminhoFonte(std::string_view relativo);

// `relativo` under the build tree's root, e.g. CaminhoBuild("app/Database").
std::string CaminhoBuild(std::string_view relativo);

}  // namespace testing_support
